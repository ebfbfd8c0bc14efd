// Driving a dialog as a user would: finding its controls by name, typing into
// text boxes and clicking buttons with the mouse.
#pragma once

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QString>
#include <QStringList>
#include <QWidget>
#include <QtTest>

#include <string>

template <typename Control>
Control* Find(const QWidget& dialog, const QString& name)
{
    auto* control = dialog.findChild<Control*>(name);
    if (!control)
        qFatal("no control %s", qPrintable(name));
    return control;
}

inline QPushButton* Button(const QWidget& dialog, const QString& name) { return Find<QPushButton>(dialog, name); }
inline QComboBox* List(const QWidget& dialog, const QString& name) { return Find<QComboBox>(dialog, name); }

// A left click on the button, as the user does it: refused while it is disabled.
inline void Click(const QWidget& dialog, const QString& name)
{
    QTest::mouseClick(Button(dialog, name), Qt::LeftButton);
}

// A click near the left edge, where check boxes and option buttons have their mark.
inline void Click(QAbstractButton* button)
{
    QTest::mouseClick(button, Qt::LeftButton, Qt::NoModifier, QPoint(8, button->height() / 2));
}

// Selects the whole text and types over it; an empty text just deletes it.
inline void Retype(QLineEdit* edit, const QString& text)
{
    edit->selectAll();
    if (text.isEmpty())
        QTest::keyClick(edit, Qt::Key_Delete);
    else
        QTest::keyClicks(edit, text);
}

// Replaces the whole text the way a user does: select all, then type (or delete).
inline void Type(QLineEdit* box, const QString& text)
{
    box->setFocus();
    QTest::keyClick(box, Qt::Key_A, Qt::ControlModifier);
    if (text.isEmpty())
        QTest::keyClick(box, Qt::Key_Backspace);
    else
        QTest::keyClicks(box, text);
}

// Types each character as a key press carrying its text, as a keyboard layout or an
// input method delivers it; QTest::keyClicks takes ASCII only.
inline void TypeText(QWidget* widget, const QString& text)
{
    for (const QChar c : text) {
        QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(c));
        QApplication::sendEvent(widget, &press);
        QKeyEvent release(QEvent::KeyRelease, Qt::Key_unknown, Qt::NoModifier, QString(c));
        QApplication::sendEvent(widget, &release);
    }
}

inline QStringList Items(const QComboBox* list)
{
    QStringList items;
    for (int i = 0; i < list->count(); ++i)
        items.append(list->itemText(i));
    return items;
}

inline QString ToQString(const std::string& text)
{
    return QString::fromStdString(text);
}

// A rectangle given at 96 dots per inch, in the dialog's pixels.
inline QRect Scaled(const QWidget& dialog, const QRect& at96)
{
    const double scale = dialog.logicalDpiX() / 96.0;
    const auto px = [scale](int v) { return qRound(v * scale); };
    return QRect(px(at96.left()), px(at96.top()), px(at96.width()), px(at96.height()));
}

// Whether a control shows its caption whole: drawn at its own size and drawn far
// wider, the part it has looks the same, so nothing of the caption was cut.
bool CaptionShownWhole(QWidget& control);

// The columns of a table of controls: name, caption (title of a frame, text of a
// button or label; empty: not compared) and geometry at 96 dots per inch.
void AddControlColumns();
// The dialog's title and client size, and the current row's control.
void CheckControlRow(const QWidget& dialog, const QString& title, const QSize& client96);

// The names a screen reader reads for the dialog's text boxes and drop-downs,
// each once; a box it finds no name for is named by its object name in unnamed.
QStringList AccessibleBoxNames(const QWidget& dialog, QStringList& unnamed);
