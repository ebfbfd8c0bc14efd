// How the editor shows a dialog modally. The main window never runs a dialog's
// event loop itself: it hands the dialog to a runner, so tests can put a script
// in place of the user.
#pragma once

#include <QDialog>

class DialogRunner {
public:
    virtual ~DialogRunner() = default;
    // Shows dialog modally over its owner; returns its result code once it has been hidden.
    virtual int Run(QDialog& dialog) = 0;
};

class ExecDialogRunner final : public DialogRunner {
public:
    int Run(QDialog& dialog) override { return dialog.exec(); }
};
