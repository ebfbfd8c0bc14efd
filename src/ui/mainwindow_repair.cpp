// Opening a file the strict reader refused: after the reader's error the window
// asks whether to repair it, shows the Repair dialog with every change, and
// opens the repaired song as an edited one. The file stays untouched until the
// user saves.
#include "mainwindow.h"

#include "dialogrunner.h"
#include "prompter.h"
#include "repairdialog.h"
#include "repairreader.h"
#include "songfile.h"
#include "uimessages.h"

namespace {

// Passes every message on and remembers whether the last one was an error.
class ErrorWatch final : public Prompter {
public:
    explicit ErrorWatch(Prompter& inner) : inner_(inner) {}

    PromptAnswer Show(std::string_view text, PromptIcon icon, PromptButtons buttons) override
    {
        lastWasError_ = icon == PromptIcon::Critical;
        return inner_.Show(text, icon, buttons);
    }
    bool LastWasError() const { return lastWasError_; }

private:
    Prompter& inner_;
    bool lastWasError_ = false;
};

QStringList Lines(const std::vector<RepairEntry>& entries)
{
    QStringList lines;
    lines.reserve(static_cast<qsizetype>(entries.size()));
    for (const RepairEntry& entry : entries)
        lines.append(QString::fromStdString(RepairEntryLine(entry)));
    return lines;
}

} // namespace

bool MainWindow::OpenOrRepair(bool revert)
{
    ErrorWatch watch(prompter_);
    const OpenResult result = revert ? document_.Revert(watch) : document_.Open(document_.Path(), watch);
    if (result.Opened())
        return true;
    CloseSong();
    // A warning answered No, or a file that cannot be read at all, is no fault to repair.
    return result.Failure == DocumentFailure::Refused && watch.LastWasError() && OfferRepair();
}

bool MainWindow::OfferRepair()
{
    if (prompter_.Show(uimsg::RepairQuestion, PromptIcon::Question, PromptButtons::YesNo) != PromptAnswer::Yes)
        return false;
    RepairOpen opened = RepairSongFile(document_.Path());
    if (!opened.Result.Repaired) {
        prompter_.ShowError(opened.Result.Failure);
        return false;
    }
    Song& song = *opened.Result.Repaired;
    if (!repairDialog_)
        repairDialog_ = new RepairDialog(this);
    repairDialog_->Prepare(Lines(opened.Result.Entries), Lines(CloseHangingNotes(song, false)));
    runner_.Run(*repairDialog_);
    if (!repairDialog_->Accepted())
        return false;
    if (repairDialog_->CloseNotes())
        CloseHangingNotes(song, true);
    document_.OpenRepaired(std::move(song));
    return true;
}
