// A dialog that is left only through its own buttons.
//
// On systems with a window menu the program removes that menu's Close entry
// from every dialog. Here there is no such menu, so this class stands in for
// that removal: the frame gets no close button, a close request from the
// window manager (or Alt+F4) is ignored, and Escape does not reject. The
// dialog's buttons end it with Finish().
#pragma once

#include <QDialog>

class ButtonOnlyDialog : public QDialog {
    Q_OBJECT
public:
    explicit ButtonOnlyDialog(QWidget* parent);

    // Escape and the frame reach QDialog through reject(); neither may close it.
    void reject() override {}

protected:
    void Finish(int result) { done(result); }

    void closeEvent(QCloseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
};
