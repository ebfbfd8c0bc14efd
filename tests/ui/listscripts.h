// What the tests of the event list's selection share: the window shown and
// active, clicks on shown lines with modifiers held, keys on the list, the
// selection as the list holds it, and the list's right-click menu.
#pragma once

#include "uifixture.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QItemSelectionModel>
#include <QListView>
#include <QMenu>
#include <QtTest>

#include <algorithm>

inline QListView* List(const WindowFixture& f)
{
    return f.Find<QListView>(QStringLiteral("List1"));
}

inline void Show(WindowFixture& f)
{
    f.Window->show();
    f.Window->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(f.Window.get()));
}

// A click on the shown line with the keyboard modifiers held.
inline void ClickLine(WindowFixture& f, int row, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
{
    QListView* list = List(f);
    list->scrollTo(list->model()->index(row, 0));
    QTest::mouseClick(list->viewport(), Qt::LeftButton, modifiers,
                      list->visualRect(list->model()->index(row, 0)).center());
}

// A key pressed with the focus on the list.
inline void ListKey(WindowFixture& f, QKeyCombination key)
{
    List(f)->setFocus();
    QTest::keyClick(List(f), key.key(), key.keyboardModifiers());
}

// The selected lines as the list's selection model holds them.
inline QList<int> Selected(const WindowFixture& f)
{
    QList<int> rows;
    for (const QModelIndex& index : List(f)->selectionModel()->selectedIndexes())
        rows.append(index.row());
    std::sort(rows.begin(), rows.end());
    return rows;
}

inline QList<int> Range(int first, int last)
{
    QList<int> rows;
    for (int row = first; row <= last; ++row)
        rows.append(row);
    return rows;
}

// Right-clicks the list at a point of its viewport and returns the menu that opened, or null.
inline QMenu* OpenListMenu(WindowFixture& f, QPoint at = QPoint(20, 5))
{
    // The press, then the context menu event the platform brings with it.
    QWidget* viewport = List(f)->viewport();
    QTest::mousePress(viewport, Qt::RightButton, Qt::NoModifier, at);
    QContextMenuEvent event(QContextMenuEvent::Mouse, at, viewport->mapToGlobal(at));
    QApplication::sendEvent(viewport, &event);
    QTest::mouseRelease(viewport, Qt::RightButton, Qt::NoModifier, at);
    return qobject_cast<QMenu*>(QApplication::activePopupWidget());
}
