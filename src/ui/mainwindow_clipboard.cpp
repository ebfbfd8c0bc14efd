// The main window's Cut, Copy and Paste of events through the system
// clipboard: the selected events go there with their lines as text, and a
// paste puts them into the shown track at the selected line's time.
#include "mainwindow.h"

#include "clipboard.h"
#include "eventlistmodel.h"
#include "uimessages.h"

namespace {

// The lines of the rows as the list shows them, one a line.
QString LinesOf(const EventListModel& model, const std::vector<int>& rows)
{
    QString lines;
    for (const int row : rows) {
        lines += ShownOnOneLine(model.LineText(row));
        lines += QLatin1Char('\n');
    }
    return lines;
}

} // namespace

void MainWindow::CopySelection()
{
    const int t = CurrentTrack();
    const std::vector<int> rows = SelectedRows();
    if (t == 0 || rows.empty())
        return;
    PutEventsOnClipboard(::CopyEvents(song_, t, SelectedEvents()), LinesOf(*model_, rows));
}

void MainWindow::CutSelection()
{
    const int t = CurrentTrack();
    const std::vector<int> rows = SelectedRows();
    if (t == 0 || rows.empty())
        return;
    const std::vector<int> events = SelectedEvents();
    // Taken before the events go; the clipboard gets them only once they went.
    const EventClip clip = ::CopyEvents(song_, t, events);
    const QString lines = LinesOf(*model_, rows);
    const BulkOutcome outcome = document_.DeleteEvents(t, events, SongDocument::RemovalStyle::Cut, prompter_);
    if (outcome.Status != BulkStatus::Changed)
        return;
    PutEventsOnClipboard(clip, lines);
    ShowBulkOutcome(t, outcome);
}

void MainWindow::PasteClipboard()
{
    const int t = CurrentTrack();
    if (t == 0)
        return;
    const ClipboardContents contents = EventsOnClipboard();
    if (contents.State != ClipboardEvents::Held) {
        prompter_.Show(contents.State == ClipboardEvents::Damaged ? uimsg::PasteDamaged : uimsg::PasteNothing,
                       PromptIcon::Information, PromptButtons::Ok);
        return;
    }
    const int line = SelectedLine();
    const std::int32_t time = line >= 0 ? song_.Event(t, model_->EventAt(line)).Time : 0;
    ShowBulkOutcome(t, document_.PasteEvents(t, time, contents.Clip, prompter_, SelectedEvents()));
}
