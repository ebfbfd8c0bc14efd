// Drives a dialog's controls by their object names the way a user would.
#pragma once

#include "bytestring.h"
#include "smfbuilder.h"

#include <QApplication>
#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QStringList>
#include <QtTest>

#include <optional>

inline ByteString H(const QString& hex) { return Hex(hex.toLatin1().constData()); }
inline QString Shown(const std::optional<ByteString>& data) { return data ? HexText(*data) : QStringLiteral("nothing"); }

template <class Control>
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

// Selects the whole text and types over it; an empty text just deletes it.
inline void Retype(QLineEdit* edit, const QString& text)
{
    edit->selectAll();
    if (text.isEmpty())
        QTest::keyClick(edit, Qt::Key_Delete);
    else
        QTest::keyClicks(edit, text);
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
