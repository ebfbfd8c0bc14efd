/*
 * Checks a dialog's controls against rows of a test data table and inspects how they draw and what
 * accessibility reports for them. AddControlColumns declares the columns that CheckControlRow
 * fetches by the same names, so it has to run in the data function first. Sizes are given at 96
 * dots per inch and pass through Scaled before they are compared.
 */
#include "dialogdriver.h"

#include <QAccessible>
#include <QComboBox>
#include <QGroupBox>
#include <QImage>
#include <QLabel>
#include <QLineEdit>

void AddControlColumns()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QRect>("geometry");
}

// QCOMPARE and QFAIL return from this function only; a calling test goes on after a failure.
void CheckControlRow(const QWidget& dialog, const QString& title, const QSize& client96)
{
    QFETCH(QString, name);
    QFETCH(QString, caption);
    QFETCH(QRect, geometry);
    QCOMPARE(dialog.windowTitle(), title);
    QCOMPARE(dialog.size(), Scaled(dialog, QRect(QPoint(0, 0), client96)).size());
    auto* control = Find<QWidget>(dialog, name);
    QCOMPARE(control->geometry(), Scaled(dialog, geometry));
    if (caption.isEmpty())
        return;
    if (auto* button = qobject_cast<QAbstractButton*>(control))
        QCOMPARE(button->text(), caption);
    else if (auto* label = qobject_cast<QLabel*>(control))
        QCOMPARE(label->text(), caption);
    else if (auto* frame = qobject_cast<QGroupBox*>(control))
        QCOMPARE(frame->title(), caption);
    else
        QFAIL("a caption for a control that has none");
}

bool CaptionShownWhole(QWidget& control)
{
    const QSize size = control.size();
    const QImage shown = control.grab().toImage();
    control.resize(size.width() + 200, size.height());
    const QImage wide = control.grab().toImage();
    // Restored before the comparisons, so the early returns also leave the control at its own
    // size.
    control.resize(size);
    if (wide.copy(QRect(QPoint(0, 0), shown.size())) != shown)
        return false;
    // Nothing of the caption reaches past the control's own width.
    const QRgb background = wide.pixel(wide.width() - 1, 0);
    // At one image pixel per unit, a control 100 wide is checked in columns 100 to 299.
    for (int y = 0; y < wide.height(); ++y)
        for (int x = shown.width(); x < wide.width(); ++x)
            if (wide.pixel(x, y) != background)
                return false;
    return true;
}

QStringList AccessibleBoxNames(const QWidget& dialog, QStringList& unnamed)
{
    QStringList names;
    // The search is recursive, so the line edit inside an editable combo box counts as well.
    for (QWidget* box : dialog.findChildren<QWidget*>()) {
        if (!qobject_cast<QLineEdit*>(box) && !qobject_cast<QComboBox*>(box))
            continue;
        const QString name = QAccessible::queryAccessibleInterface(box)->text(QAccessible::Name);
        if (name.isEmpty())
            unnamed << box->objectName();
        else
            names << name;
    }
    names.removeDuplicates();
    return names;
}
