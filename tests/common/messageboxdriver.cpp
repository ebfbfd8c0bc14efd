/*
 * Answers message boxes from zero timers, which also fire inside the event loop a modal box runs,
 * so an answer has to be queued before the box opens. Queue starts the watch, Poll handles one box
 * and then watches for the next, and watching_ keeps a single timer pending.
 */
#include "messageboxdriver.h"

#include <QAbstractButton>
#include <QApplication>
#include <QTimer>
#include <QtTest>

namespace {

// Zero timers a box may take to appear before the driver gives up on it.
constexpr int PollLimit = 1000;

} // namespace

void MessageBoxDriver::Queue(Answer answer)
{
    answers_.push_back(answer);
    Watch();
}

void MessageBoxDriver::Watch()
{
    if (watching_)
        return;
    watching_ = true;
    polls_ = 0;
    QTimer::singleShot(0, this, &MessageBoxDriver::Poll);
}

void MessageBoxDriver::Poll()
{
    watching_ = false;
    if (answers_.empty())
        return;
    auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
    // A box already answered may still be on its way out.
    if (!box || box == last_ || !box->isVisible()) {
        // Only Watch resets the count, so it covers the wait for one box. After the limit the
        // answer stays queued, and a later Queue starts watching again.
        if (++polls_ < PollLimit) {
            watching_ = true;
            QTimer::singleShot(0, this, &MessageBoxDriver::Poll);
        }
        return;
    }
    last_ = box;
    Seen.push_back({box->windowTitle(), box->text(), box->icon(), box->standardButtons(), box->textFormat(),
                    owner_ && box->parentWidget() == owner_ && box->windowModality() != Qt::NonModal});
    const Answer answer = answers_.front();
    answers_.pop_front();
    if (const auto* button = std::get_if<QMessageBox::StandardButton>(&answer)) {
        if (QAbstractButton* shown = box->button(*button))
            QTest::mouseClick(shown, Qt::LeftButton);
        else
            QTest::keyClick(box, Qt::Key_Escape);
    } else if (std::get<Dismissal>(answer) == Dismissal::Escape) {
        QTest::keyClick(box, Qt::Key_Escape);
    } else {
        box->close();
    }
    Watch();
}
