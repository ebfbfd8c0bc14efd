// The common ground of this library's dialogs: a modal window that closes only
// through its own buttons (Escape and the window's close request are ignored,
// and the title bar offers no close button), laid out in pixels at 96 dots per
// inch scaled to the screen's logical resolution.
#pragma once

#include <QDialog>
#include <QRect>

class QCloseEvent;

class ButtonOnlyDialog : public QDialog {
    Q_OBJECT
public:
    explicit ButtonOnlyDialog(QWidget* parent = nullptr);

    // Escape lands here; only the dialog's buttons end it.
    void reject() override {}

protected:
    void closeEvent(QCloseEvent* event) override;

    // A length or rectangle given at 96 dots per inch, in this screen's pixels.
    int Px(int length) const;
    QRect Px(int left, int top, int width, int height) const;
    void SetClientSize(int width, int height);
    // Hides the dialog with the given exec() result (Accepted or Rejected).
    void Finish(int code) { QDialog::done(code); }
};
