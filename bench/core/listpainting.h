// What the window benchmarks share to time painting: a counter of the paint
// events a widget receives, and scrolling a list a page at a time.
#pragma once

#include <QAbstractItemView>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEvent>
#include <QObject>
#include <QScrollBar>

#include <vector>

class PaintCounter final : public QObject {
public:
    int Paints = 0;
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Paint)
            ++Paints;
        return QObject::eventFilter(watched, event);
    }
};

// Scrolls view from its top to its bottom one page at a time, each page painted,
// and appends the milliseconds of every page to times; returns the pages.
inline int ScrollPageByPage(QAbstractItemView& view, std::vector<double>& times)
{
    QScrollBar* bar = view.verticalScrollBar();
    bar->setValue(bar->minimum());
    QCoreApplication::processEvents();
    int pages = 0;
    while (bar->value() < bar->maximum()) {
        QElapsedTimer timer;
        timer.start();
        bar->triggerAction(QAbstractSlider::SliderPageStepAdd);
        view.viewport()->repaint();
        QCoreApplication::processEvents();
        times.push_back(static_cast<double>(timer.nsecsElapsed()) / 1e6);
        ++pages;
    }
    return pages;
}
