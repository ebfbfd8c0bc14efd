// The event list's context menu, made of sections that features add on their
// own (playback, the undo history): each fills its part when the menu opens,
// and a separator stands between the parts.
#pragma once

#include <QPoint>
#include <QPointer>

#include <functional>
#include <vector>

class QMenu;
class QWidget;

class ListContextMenu {
public:
    // Adds the section's actions to the menu, which is about to open at the given
    // point of the list's viewport.
    using Section = std::function<void(QMenu& menu, QPoint at)>;

    void AddSection(Section section) { sections_.push_back(std::move(section)); }
    // Opens the menu at the viewport's point without waiting for a choice. It is
    // the same menu at every opening, filled anew.
    QMenu* Open(QWidget* viewport, QPoint at);

private:
    std::vector<Section> sections_;
    QPointer<QMenu> menu_;
};
