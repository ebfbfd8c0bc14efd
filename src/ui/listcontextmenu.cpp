#include "listcontextmenu.h"

#include <QMenu>
#include <QWidget>

QMenu* ListContextMenu::Open(QWidget* viewport, QPoint at)
{
    // Qt keeps one accessible interface per action, bound to the menu that first
    // showed it. A menu made at each opening would leave the window's own
    // actions (Undo, Redo) bound to a deleted menu, and a screen reader would
    // no longer see them; kept, the menu stays their owner.
    if (!menu_ || menu_->parentWidget() != viewport) {
        delete menu_;
        menu_ = new QMenu(viewport);
        menu_->setObjectName(QStringLiteral("EventListMenu"));
    }
    // The sections' own entries belong to the menu and go with this.
    menu_->clear();
    for (const Section& section : sections_) {
        if (!menu_->isEmpty())
            menu_->addSeparator();
        section(*menu_, at);
    }
    menu_->popup(viewport->mapToGlobal(at));
    return menu_;
}
