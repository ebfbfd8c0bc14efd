#include "listcontextmenu.h"

#include <QMenu>
#include <QWidget>

QMenu* ListContextMenu::Open(QWidget* viewport, QPoint at) const
{
    auto* menu = new QMenu(viewport);
    menu->setObjectName(QStringLiteral("EventListMenu"));
    menu->setAttribute(Qt::WA_DeleteOnClose);
    for (const Section& section : sections_) {
        if (!menu->isEmpty())
            menu->addSeparator();
        section(*menu, at);
    }
    menu->popup(viewport->mapToGlobal(at));
    return menu;
}
