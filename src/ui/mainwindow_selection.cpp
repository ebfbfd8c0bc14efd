// The event list's selection of many lines and the commands on it: reading it
// as runs of rows, selecting a set of rows or events in one step, the Delete
// key, Find with Find Next and Find Previous, Change Events, and the moves and
// deletions of "T&ime" and "De&l" with several lines selected.
#include "mainwindow.h"

#include "editmessages.h"

#include "changeeventsdialog.h"
#include "clipboard.h"
#include "dialogrunner.h"
#include "eventlistmodel.h"
#include "finddialog.h"
#include "listcontextmenu.h"
#include "movedialog.h"
#include "trackedit.h"
#include "uimessages.h"

#include <QAction>
#include <QItemSelectionModel>
#include <QListView>
#include <QMenu>
#include <QPushButton>

#include <algorithm>

namespace {

// The selection as ascending, disjoint runs of rows [first, last].
std::vector<std::pair<int, int>> Runs(const QItemSelection& selection)
{
    std::vector<std::pair<int, int>> runs;
    runs.reserve(static_cast<std::size_t>(selection.size()));
    for (const QItemSelectionRange& range : selection)
        if (range.isValid())
            runs.emplace_back(range.top(), range.bottom());
    std::sort(runs.begin(), runs.end());
    // Ranges the selection model keeps do not overlap, but nothing here depends on it.
    std::vector<std::pair<int, int>> merged;
    merged.reserve(runs.size());
    for (const auto& run : runs) {
        if (!merged.empty() && run.first <= merged.back().second + 1)
            merged.back().second = std::max(merged.back().second, run.second);
        else
            merged.push_back(run);
    }
    return merged;
}

} // namespace

int MainWindow::SelectedCount() const
{
    int count = 0;
    for (const auto& [first, last] : Runs(ui_.List1->selectionModel()->selection()))
        count += last - first + 1;
    return count;
}

std::vector<int> MainWindow::SelectedRows() const
{
    std::vector<int> rows;
    for (const auto& [first, last] : Runs(ui_.List1->selectionModel()->selection()))
        for (int row = first; row <= last; ++row)
            rows.push_back(row);
    return rows;
}

void MainWindow::SelectRows(const std::vector<int>& rows)
{
    if (rows.size() <= 1) {
        SelectLine(rows.empty() ? -1 : rows.front());
        return;
    }
    QItemSelectionModel& selection = *ui_.List1->selectionModel();
    const QItemSelection ranges = model_->RangesOf(rows);
    if (ranges.isEmpty()) {
        selection.clear();
        return;
    }
    const QModelIndex first = ranges.front().topLeft();
    // The current line first, so that one change of the selection runs the selection handler once.
    AnchorAt(first);
    selection.select(ranges, QItemSelectionModel::ClearAndSelect);
    ui_.List1->scrollTo(first);
}

std::vector<int> MainWindow::SelectedEvents() const
{
    std::vector<int> events = SelectedRows();
    for (int& row : events)
        row = model_->EventAt(row);
    return events;
}

void MainWindow::SelectEvents(const std::vector<int>& events)
{
    const std::vector<int> rows = model_->RowsOf(events);
    if (rows.empty() && !events.empty()) {
        SelectNearestEventLine(events.front());
        return;
    }
    SelectRows(rows);
    // The selection may be the one there was: the buttons follow it all the same.
    List1_Click();
}

void MainWindow::BuildSelectionCommands()
{
    SelectionCommands& c = selection_;
    // The keys work wherever the focus is in the window.
    const auto command = [this](const char* name, const char* text, QList<QKeySequence> keys, auto handler) {
        auto* action = new QAction(QString::fromLatin1(text), this);
        action->setObjectName(QString::fromLatin1(name));
        action->setShortcuts(keys);
        action->setShortcutContext(Qt::WindowShortcut);
        addAction(action);
        connect(action, &QAction::triggered, this, handler);
        return action;
    };
    c.Find = command("FindAction", "Find...", {QKeySequence(Qt::CTRL | Qt::Key_F)}, [this] { FindEvents(); });
    c.FindNext = command("FindNextAction", "Find Next", {QKeySequence(Qt::Key_F3)},
                         [this] { FindAgain(FindAction::Next); });
    c.FindPrevious = command("FindPreviousAction", "Find Previous", {QKeySequence(Qt::SHIFT | Qt::Key_F3)},
                             [this] { FindAgain(FindAction::Previous); });
    c.Change = command("ChangeEventsAction", "Change Events...", {QKeySequence(Qt::CTRL | Qt::Key_E)},
                       [this] { ChangeSelectedEvents(); });
    c.Cut = command("CutAction", "Cut", {QKeySequence(Qt::CTRL | Qt::Key_X)}, [this] { CutSelection(); });
    c.Copy = command("CopyAction", "Copy", {QKeySequence(Qt::CTRL | Qt::Key_C)}, [this] { CopySelection(); });
    c.Paste = command("PasteAction", "Paste", {QKeySequence(Qt::CTRL | Qt::Key_V)}, [this] { PasteClipboard(); });

    // Delete on the list does what "De&l" does, only while it could be pressed.
    c.DeleteKey = new QAction(ui_.List1);
    c.DeleteKey->setObjectName(QStringLiteral("DeleteKeyAction"));
    c.DeleteKey->setShortcut(QKeySequence(Qt::Key_Delete));
    c.DeleteKey->setShortcutContext(Qt::WidgetShortcut);
    ui_.List1->addAction(c.DeleteKey);
    connect(c.DeleteKey, &QAction::triggered, this, [this] {
        if (ui_.Command12->isEnabled())
            Command12_Click();
    });

    listMenu_->AddSection([this](QMenu& menu, QPoint) { AddClipboardEntries(menu); });
    listMenu_->AddSection([this](QMenu& menu, QPoint) { AddSelectionEntries(menu); });
}

namespace {

// An entry of this opening of the menu for a window command: the menu owns it,
// so that each opening shows (and offers to assistive technology) entries of
// its own, with the command's keys beside them.
void AddEntry(QMenu& menu, QAction* command, bool enabled)
{
    QAction* entry = menu.addAction(command->text());
    entry->setObjectName(command->objectName() + QStringLiteral("Entry"));
    entry->setShortcuts(command->shortcuts());
    // The keys belong to the window's command; the entry only shows them.
    entry->setShortcutContext(Qt::WidgetShortcut);
    entry->setEnabled(enabled);
    QObject::connect(entry, &QAction::triggered, command, &QAction::trigger);
}

} // namespace

void MainWindow::AddClipboardEntries(QMenu& menu)
{
    const bool selected = CurrentTrack() != 0 && SelectedLine() >= 0;
    AddEntry(menu, selection_.Cut, selected);
    AddEntry(menu, selection_.Copy, selected);
    AddEntry(menu, selection_.Paste, CurrentTrack() != 0 && ClipboardOffersEvents());
}

void MainWindow::AddSelectionEntries(QMenu& menu)
{
    const bool loaded = CurrentTrack() != 0;
    AddEntry(menu, selection_.Find, loaded);
    AddEntry(menu, selection_.FindNext, loaded);
    AddEntry(menu, selection_.FindPrevious, loaded);
    AddEntry(menu, selection_.Change, loaded && SelectedLine() >= 0);
}

void MainWindow::ShowBulkOutcome(int t, const BulkOutcome& outcome)
{
    if (outcome.Status != BulkStatus::Changed)
        return;
    RefreshEventList(-1);
    // A full track has room again, or none any more.
    ui_.Command5->setEnabled(CanAddEvent(song_.TrackAt(t)));
    SelectEvents(outcome.Selection);
    ShowEditedMark();
    // What the command did beyond what was asked is said, once the list shows it.
    if (outcome.Held > 0)
        prompter_.Show(editmsg::VelocitiesHeld(outcome.Held), PromptIcon::Information, PromptButtons::Ok);
    if (outcome.EndOfTrackMoved)
        prompter_.Show(editmsg::EndOfTrackMoved(t, song_.TrackAt(t).Events.back().Time), PromptIcon::Information,
                       PromptButtons::Ok);
    if (outcome.EndOfTrackLeftOut > 0)
        prompter_.Show(editmsg::EndOfTrackLeftOut(outcome.EndOfTrackLeftOut), PromptIcon::Information,
                       PromptButtons::Ok);
}

void MainWindow::DeleteSelectedEvents(SongDocument::RemovalStyle style)
{
    const int t = CurrentTrack();
    const std::vector<int> events = SelectedEvents();
    if (t == 0 || events.empty())
        return;
    ShowBulkOutcome(t, document_.DeleteEvents(t, events, style, prompter_));
}

void MainWindow::MoveSelectedEvents()
{
    const int t = CurrentTrack();
    const std::vector<int> events = SelectedEvents();
    if (t == 0 || events.empty())
        return;
    // The events ascend in time: the first is the earliest, the last the latest.
    const std::int64_t earliest = song_.Event(t, events.front()).Time;
    const std::int64_t latest = song_.Event(t, events.back()).Time;
    if (!selection_.MoveWindow)
        selection_.MoveWindow = new MoveDialog(this);
    MoveDialog& dialog = *selection_.MoveWindow;
    dialog.Prepare(static_cast<int>(events.size()), SignedBounds{-earliest, LargestTime - latest});
    runner_.Run(dialog);
    if (!dialog.Accepted())
        return;
    ShowBulkOutcome(t, document_.MoveEvents(t, events, dialog.Ticks(), prompter_));
}

void MainWindow::ChangeSelectedEvents()
{
    const int t = CurrentTrack();
    const std::vector<int> events = SelectedEvents();
    if (t == 0 || events.empty())
        return;
    if (!selection_.ChangeWindow)
        selection_.ChangeWindow = new ChangeEventsDialog(this);
    ChangeEventsDialog& dialog = *selection_.ChangeWindow;
    dialog.Prepare();
    runner_.Run(dialog);
    const std::optional<EventChange> change = dialog.Change();
    if (!dialog.Accepted() || !change)
        return;
    ShowBulkOutcome(t, document_.ChangeEvents(t, events, *change, prompter_));
}

void MainWindow::FindEvents()
{
    if (CurrentTrack() == 0)
        return;
    if (!selection_.FindWindow)
        selection_.FindWindow = new FindDialog(this);
    FindDialog& dialog = *selection_.FindWindow;
    dialog.Prepare(model_->Encoding(), ListTimeReader());
    runner_.Run(dialog);
    if (dialog.Action() == FindAction::None || !dialog.CriteriaValid())
        return;
    selection_.LastFind = dialog.Criteria();
    selection_.LastFindEncoding = model_->Encoding();
    ApplyFind(dialog.Action(), *selection_.LastFind);
}

void MainWindow::FindAgain(FindAction action)
{
    if (CurrentTrack() == 0)
        return;
    // Nothing to look for again yet: the user says what first.
    if (!selection_.LastFind) {
        FindEvents();
        return;
    }
    EventCriteria criteria = *selection_.LastFind;
    // The text was typed as the list showed it then; the same characters are
    // looked for as the list shows them now.
    const TextEncoding shown = model_->Encoding();
    if (!criteria.TextContains.empty() && shown != selection_.LastFindEncoding) {
        const QString typed = DecodeText(criteria.TextContains, selection_.LastFindEncoding);
        const EncodedText encoded = EncodeText(typed, shown);
        if (!encoded.Bytes) {
            prompter_.Show(action == FindAction::Next ? uimsg::FindNoNext : uimsg::FindNoPrevious,
                           PromptIcon::Information, PromptButtons::Ok);
            return;
        }
        criteria.TextContains = *encoded.Bytes;
    }
    ApplyFind(action, criteria);
}

void MainWindow::ApplyFind(FindAction action, const EventCriteria& criteria)
{
    const int t = CurrentTrack();
    if (t == 0)
        return;
    const int rows = model_->rowCount();
    // In an encoding of more than a byte a character, bytes can match across
    // two characters: a match must also be seen in the text as the list shows it.
    const TextEncoding shown = model_->Encoding();
    const QString text = criteria.TextContains.empty() || shown == TextEncoding::Latin1
                             ? QString()
                             : DecodeText(criteria.TextContains, shown);
    const auto matches = [&](int row) {
        const TrackEvent& event = song_.Event(t, model_->EventAt(row));
        if (!Matches(criteria, song_, event))
            return false;
        const DataRecord* record = text.isEmpty() ? nullptr : song_.RecordOf(event);
        return !record || ShownTextContains(record->Data, text, shown, criteria.TextIgnoresCase);
    };
    const auto nothing = [this](std::string_view text) {
        prompter_.Show(text, PromptIcon::Information, PromptButtons::Ok);
    };
    if (action == FindAction::SelectAll) {
        std::vector<int> found;
        for (int row = 0; row < rows; ++row)
            if (matches(row))
                found.push_back(row);
        if (found.empty())
            return nothing(uimsg::FindNothing);
        SelectRows(found);
        List1_Click();
        return;
    }
    const std::vector<int> selected = SelectedRows();
    const bool next = action == FindAction::Next;
    const int step = next ? 1 : -1;
    int row = selected.empty() ? (next ? 0 : rows - 1) : (next ? selected.back() + 1 : selected.front() - 1);
    for (; row >= 0 && row < rows; row += step)
        if (matches(row)) {
            SelectLine(row);
            List1_Click();
            return;
        }
    nothing(next ? uimsg::FindNoNext : uimsg::FindNoPrevious);
}
