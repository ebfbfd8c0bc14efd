#include "dialogdriver.h"

#include <QGroupBox>
#include <QLabel>

void AddControlColumns()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QRect>("geometry");
}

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
