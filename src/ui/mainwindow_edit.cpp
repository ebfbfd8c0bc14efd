// The main window's event commands: Edit (and the double click), Add, Delete,
// Up/Dn and Time. Each fills its dialog, calls the core routine that does the
// work, then refreshes the list, selects and marks the song as that routine says.
#include "mainwindow.h"

#include "changetimedialog.h"
#include "createeventdialog.h"
#include "dialogeventeditors.h"
#include "dialogrunner.h"
#include "editdispatch.h"
#include "eventlistmodel.h"
#include "trackedit.h"

#include <QListView>
#include <QPushButton>

// Serves both an existing event, from Command11_Click, and one just inserted by Command5_Click;
// origin tells the core routine which. eventIndex is the event's number in the track, not its line
// in the list.
void MainWindow::EditEvent(EditOrigin origin, int eventIndex)
{
    const int t = CurrentTrack();
    if (t == 0)
        return;
    PrepareTextDialogs(t, eventIndex);
    DialogEventEditors editors(dialogs_, runner_, song_, t, eventIndex);
    const EditOutcome outcome = document_.EditEvent(t, eventIndex, origin, prompter_, editors);
    // The refresh and the edited mark are separate answers, so the list is updated even when no
    // mark is asked for.
    ApplyListRefresh(outcome.Refresh);
    if (outcome.MarkEdited)
        ShowEditedMark();
}

// Line redraws whatever is selected, so the changed event must be the selected one. With no
// selection SelectedLine gives -1, which RefreshEventList takes as a rebuild of the whole list.
void MainWindow::ApplyListRefresh(ListRefresh refresh)
{
    switch (refresh) {
    case ListRefresh::None:
        return;
    case ListRefresh::Line:
        RefreshEventList(SelectedLine());
        return;
    case ListRefresh::WholeList:
        RefreshEventList(-1);
        return;
    }
}

void MainWindow::SelectEventLine(int eventIndex)
{
    int line = -1;
    for (int row = 0; row < model_->rowCount(); ++row)
        if (model_->EventAt(row) == eventIndex) {
            line = row;
            break;
        }
    SelectLine(line);
    // Selecting the line that is already selected emits no selectionChanged, so the handler is
    // called directly.
    List1_Click();
}

void MainWindow::Command11_Click()
{
    const int line = SelectedLine();
    if (line >= 0)
        EditEvent(EditOrigin::Existing, model_->EventAt(line));
}

void MainWindow::List1_DblClick()
{
    Command11_Click();
}

void MainWindow::Command12_Click()
{
    const int line = SelectedLine();
    const int t = CurrentTrack();
    if (line < 0 || t == 0)
        return;
    const DeleteResult result = document_.DeleteEvent(t, model_->EventAt(line), line, model_->rowCount(), prompter_);
    if (!result.Deleted)
        return;
    // The rebuild comes first because SelectPosition is a line of the list without the deleted
    // event.
    RefreshEventList(-1);
    // A full track has room again.
    ui_.Command5->setEnabled(CanAddEvent(song_.TrackAt(t)));
    SelectLine(result.SelectPosition);
    ShowEditedMark();
}

void MainWindow::Command9_Click(int index)
{
    const int line = SelectedLine();
    const int t = CurrentTrack();
    const int neighbour = index == 0 ? line - 1 : line + 1;
    if (line < 0 || t == 0 || neighbour < 0 || neighbour >= model_->rowCount())
        return;
    const ReorderResult result = document_.ReorderEvents(t, model_->EventAt(line), model_->EventAt(neighbour), line,
                                                         index == 0 ? ReorderDirection::Up : ReorderDirection::Down);
    if (!result.Exchanged)
        return;
    // Each line keeps its event number and builds its text from the song, so
    // redrawing the two lines exchanges their texts.
    model_->RedrawRow(line);
    model_->RedrawRow(neighbour);
    SelectLine(result.SelectPosition);
    ShowEditedMark();
}

void MainWindow::Command5_Click()
{
    const int t = CurrentTrack();
    if (t == 0)
        return;
    const Track& track = song_.TrackAt(t);
    const int line = SelectedLine();
    CreateEventDialog& dialog = dialogs_.CreateEvent();
    dialog.SetTimeReader(ListTimeReader(), &prompter_);
    // Without a selected line, 0 is passed in place of an event number.
    dialog.Prepare(AddUpperBound(track), AddInitialTimeText(track, line >= 0 ? model_->EventAt(line) : 0));
    runner_.Run(dialog);
    const std::optional<NewEventChoice> choice = dialog.Choice();
    if (!choice)
        return;
    const AddResult result = document_.AddEvent(t, dialog.Time(), dialog.TimePlacement(), *choice, prompter_);
    // Command12_Click enables the button again once a deletion makes room.
    if (!result.AddEnabled)
        ui_.Command5->setEnabled(false);
    // The list is not refreshed here; that is left to the outcome of EditEvent.
    if (result.Added)
        EditEvent(EditOrigin::JustAdded, result.EventIndex);
}

void MainWindow::Command10_Click()
{
    const int line = SelectedLine();
    const int t = CurrentTrack();
    if (line < 0 || t == 0)
        return;
    const Track& track = song_.TrackAt(t);
    const int i = model_->EventAt(line);
    ChangeTimeDialog& dialog = dialogs_.ChangeTime();
    dialog.SetTimeReader(ListTimeReader(), &prompter_);
    dialog.Prepare(ChangeTimeBounds(track, i), song_.Event(t, i).Time);
    runner_.Run(dialog);
    if (!dialog.Accepted())
        return;
    const MoveResult result = document_.MoveEvent(t, i, dialog.Time(), dialog.TimePlacement());
    if (!result.Changed)
        return;
    ApplyListRefresh(result.Refresh);
    // Selected by event number after the refresh, since a new time can move the event to another
    // line.
    SelectEventLine(result.NewIndex);
    ShowEditedMark();
}
