// The Repair dialog: every change the repairing reader made to a damaged file,
// one line each in a read-only text box that scrolls and copies, the choice to
// close the notes still on at the tracks' ends, and "Open Repaired" or "Cancel".
// The caller repairs the file before and opens the song after.
#pragma once

#include "fixeddialog.h"

#include <QStringList>

class QCheckBox;
class QLabel;
class QPlainTextEdit;

class RepairDialog final : public FixedDialog {
    Q_OBJECT
public:
    explicit RepairDialog(QWidget* parent = nullptr);

    // The report's lines, and those that closing the hanging notes adds; the
    // check box starts unchecked at every showing.
    void Prepare(const QStringList& report, const QStringList& closing);
    bool CloseNotes() const;

private:
    void ShowReport();

    QStringList report_;
    QStringList closing_;
    QLabel* label_ = nullptr;
    QPlainTextEdit* text_ = nullptr;
    QCheckBox* closeNotes_ = nullptr;
};
