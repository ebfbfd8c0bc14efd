// The main window's whole-song commands, on right clicks: the format label
// converts between formats 0 and 1, the time-division label changes the
// division, the "Note Off" and "Note Off*" boxes convert every Note Off.
#include "mainwindow.h"

#include "dialogrunner.h"
#include "formatconversion.h"
#include "headertext.h"
#include "noteoffconverterdialog.h"
#include "noteoffs.h"
#include "timedivision.h"
#include "timedivisiondialog.h"

#include <QLabel>

void MainWindow::Label3_MouseDown()
{
    if (song_.IsEmpty())
        return;
    // Any outcome but Changed leaves the song as it was shown, so neither the edited mark nor the
    // window is touched.
    if (document_.OfferFormatConversion(prompter_) != TransformOutcome::Changed)
        return;
    ShowEditedMark();
    LoadSong(LoadMode::RefreshOnly);
}

void MainWindow::Label5_MouseDown()
{
    if (song_.IsEmpty())
        return;
    TimeDivisionDialog& dialog = dialogs_.TimeDivision();
    dialog.Prepare(song_.TimeDivision);
    runner_.Run(dialog);
    // Runs after the dialog closes however it was closed; the returned outcome alone decides
    // whether the window is updated.
    const DivisionChange change = document_.ApplyTimeDivision(prompter_, dialog.ChosenDivision(),
                                                               dialog.RescaleRequested());
    if (change.Outcome != TransformOutcome::Changed)
        return;
    ShowEditedMark();
    ShowDivisionChange(change.Rescaled);
}

// Without a rescale only the label is rewritten, and the list keeps its rows and selection.
void MainWindow::ShowDivisionChange(bool retimed)
{
    if (retimed) {
        // Read before Combo1_Click, whose rebuild also disables the per-event buttons; the same
        // row numbers are selected again afterwards.
        const std::vector<int> rows = SelectedRows();
        Combo1_Click();
        SelectRows(rows);
    }
    const std::string label = TimeDivisionText(song_.TimeDivision);
    ui_.Label5->setText(QString::fromUtf8(label.data(), static_cast<qsizetype>(label.size())));
}

void MainWindow::Check1_MouseDown(int index)
{
    // A right click on a box other than 1 and 2 does nothing.
    if ((index != 1 && index != 2) || song_.IsEmpty())
        return;
    NoteOffConverterDialog& dialog = dialogs_.NoteOffConverter();
    dialog.Prepare();
    runner_.Run(dialog);
    const auto direction = dialog.Direction();
    if (!direction)
        return;
    document_.ConvertNoteOffs(*direction);
    // The conversion can touch many events, so -1 rebuilds the whole list instead of redrawing one
    // row.
    RefreshEventList(-1);
    ShowEditedMark();
}
