// Answering the real message boxes of the Qt prompter as a user does. Each box
// that opens is found from a zero timer as the application's active modal
// widget, recorded as it looked, and given the next queued answer: a mouse
// click on one of its buttons, the Escape key, or its window closed.
#pragma once

#include <QMessageBox>
#include <QObject>
#include <QPointer>
#include <QString>

#include <deque>
#include <variant>
#include <vector>

class MessageBoxDriver final : public QObject {
    Q_OBJECT
public:
    enum class Dismissal { Escape, Close };
    using Answer = std::variant<QMessageBox::StandardButton, Dismissal>;

    struct SeenBox {
        QString Title;
        QString Text;
        QMessageBox::Icon Icon = QMessageBox::NoIcon;
        QMessageBox::StandardButtons Buttons;
        Qt::TextFormat Format = Qt::AutoText;
        bool ShownOverOwner = false; // modal to the owner window given to the driver, where there is one
    };

    explicit MessageBoxDriver(QWidget* owner = nullptr) : owner_(owner) {}

    // Queues an answer for the next box and watches for it.
    void Queue(Answer answer);
    // Every box answered so far, in order.
    std::vector<SeenBox> Seen;
    // Answers still queued (a box the test expected never opened).
    std::size_t Pending() const { return answers_.size(); }

private:
    void Watch();
    void Poll();

    QWidget* owner_;
    std::deque<Answer> answers_;
    QPointer<QMessageBox> last_;
    bool watching_ = false;
    int polls_ = 0;
};
