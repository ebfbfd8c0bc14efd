// How the window reads the song: the time unit of the list's first column and
// the encoding of its texts (two drop-downs remembered between runs), the time
// that plays, Go To (Ctrl+G), and a file dropped on the window.
#include "mainwindow.h"

#include "createeventdialog.h"
#include "changetimedialog.h"
#include "dataviewer.h"
#include "dialogrunner.h"
#include "eventlistmodel.h"
#include "gotodialog.h"
#include "songplayer.h"
#include "texteventdialog.h"

#include <QComboBox>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileInfo>
#include <QGroupBox>
#include <QLabel>
#include <QListView>
#include <QMimeData>
#include <QSettings>
#include <QShortcut>
#include <QUrl>

#include <cmath>

namespace {

const QString TimeKey = QStringLiteral("view/time");
const QString TextKey = QStringLiteral("view/text");

// The user's settings of this program, where the platform keeps them.
QSettings ViewSettings()
{
    return QSettings(QSettings::NativeFormat, QSettings::UserScope, QStringLiteral("brontavel"),
                     QStringLiteral("brontavel"));
}

constexpr TimeUnit TimeUnits[] = {TimeUnit::Ticks, TimeUnit::Bars, TimeUnit::Clock};
const char* const TimeCaptions[] = {"Ticks", "Bars:Beats:Ticks", "Minutes:Seconds"};

// The one local file a drop carries, as the bytes of its path; nothing for
// several, for a folder and for anything that is not a file.
std::optional<QByteArray> DroppedFile(const QMimeData* mime)
{
    if (!mime || !mime->hasUrls() || mime->urls().size() != 1)
        return std::nullopt;
    const QUrl url = mime->urls().front();
    if (!url.isLocalFile())
        return std::nullopt;
    // The path's bytes as the URL encodes them, so a name that is not UTF-8 stays as it is.
    const QByteArray path = QByteArray::fromPercentEncoding(url.path(QUrl::FullyEncoded).toLatin1());
    if (path.isEmpty() || QFileInfo(QFile::decodeName(path)).isDir())
        return std::nullopt;
    return path;
}

QString LatinText(const std::string& text)
{
    return QString::fromLatin1(text.data(), static_cast<qsizetype>(text.size()));
}

} // namespace

void MainWindow::BuildViewControls()
{
    view_.Combo2 = MakeControl<QComboBox>(ui_.Frame1, QStringLiteral("Combo2"));
    for (std::size_t i = 0; i < std::size(TimeUnits); ++i)
        view_.Combo2->addItem(QString::fromLatin1(TimeCaptions[i]), static_cast<int>(TimeUnits[i]));
    view_.Combo2->setToolTip(QStringLiteral("Time"));
    view_.Combo2->setAccessibleName(QStringLiteral("Time"));
    view_.Combo3 = MakeControl<QComboBox>(ui_.Frame1, QStringLiteral("Combo3"));
    for (const TextEncoding encoding : TextEncodings)
        view_.Combo3->addItem(EncodingCaption(encoding), static_cast<int>(encoding));
    view_.Combo3->setToolTip(QStringLiteral("Text"));
    view_.Combo3->setAccessibleName(QStringLiteral("Text"));
    view_.Label9 = MakeControl<QLabel>(ui_.Frame1, QStringLiteral("Label9"));
    view_.Label9->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    view_.Label9->setAccessibleName(QStringLiteral("Played time"));
    // The label lies over the format's; a right click there still reaches it.
    view_.Label9->setAttribute(Qt::WA_TransparentForMouseEvents);

    connect(view_.Combo2, &QComboBox::currentIndexChanged, this, &MainWindow::Combo2_Click);
    connect(view_.Combo3, &QComboBox::currentIndexChanged, this, &MainWindow::Combo3_Click);
    connect(player_, &SongPlayer::PlayedTickChanged, this, &MainWindow::ShowPlayedTime);
    auto* goTo = new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_G), this);
    connect(goTo, &QShortcut::activated, this, &MainWindow::GoTo_Click);
    setAcceptDrops(true);
}

void MainWindow::PlaceViewControls()
{
    const double scale = logicalDpiX() / 96.0;
    const auto px = [scale](int v) { return static_cast<int>(std::lround(v * scale)); };
    // In the header frame, right of the format and track count, whose values
    // are short; nothing of the designed layout moves.
    view_.Combo2->setGeometry(px(203), px(20), px(114), px(21));
    view_.Combo3->setGeometry(px(203), px(44), px(114), px(21));
    view_.Label9->setGeometry(px(146), px(20), px(54), px(21));
}

void MainWindow::LoadViewSettings()
{
    const QSettings settings = ViewSettings();
    const auto unit = TimeUnitFromName(settings.value(TimeKey).toString().toStdString());
    const auto encoding = EncodingFromOptionName(settings.value(TextKey).toString().toStdString());
    timeUnit_ = unit.value_or(TimeUnit::Ticks);
    textEncoding_ = encoding.value_or(TextEncoding::Latin1);
    const QSignalBlocker quietTime(view_.Combo2);
    const QSignalBlocker quietText(view_.Combo3);
    view_.Combo2->setCurrentIndex(view_.Combo2->findData(static_cast<int>(timeUnit_)));
    view_.Combo3->setCurrentIndex(view_.Combo3->findData(static_cast<int>(textEncoding_)));
}

void MainWindow::SaveViewSettings()
{
    // Written at the end of the run, not at each choice: a write of the
    // settings file costs more than the list's rebuild.
    if (!viewChosen_)
        return;
    QSettings settings = ViewSettings();
    settings.setValue(TimeKey, QString::fromLatin1(TimeUnitName(timeUnit_).data()));
    settings.setValue(TextKey, QString::fromLatin1(EncodingOptionName(textEncoding_).data()));
}

void MainWindow::Combo2_Click()
{
    timeUnit_ = static_cast<TimeUnit>(view_.Combo2->currentData().toInt());
    viewChosen_ = true;
    RebuildKeepingSelection();
}

void MainWindow::Combo3_Click()
{
    textEncoding_ = static_cast<TextEncoding>(view_.Combo3->currentData().toInt());
    viewChosen_ = true;
    RebuildKeepingSelection();
}

void MainWindow::RebuildKeepingSelection()
{
    // The same lines stay shown, only written otherwise, so every selected one
    // stays selected: unlike a track or filter change, nothing left the list.
    const std::vector<int> events = SelectedEvents();
    RefreshEventList(-1);
    SelectEvents(events);
}

void MainWindow::PrepareListView()
{
    model_->SetTimeUnit(timeUnit_);
    model_->SetEncoding(ResolvedEncoding(song_, textEncoding_));
}

TimeReader MainWindow::ListTimeReader() const
{
    const int t = CurrentTrack();
    if (t == 0 || model_->ShownUnit() == TimeUnit::Ticks)
        return {};
    auto time = std::make_shared<const SongTime>(song_, t);
    return [time](std::string_view text) { return ParseTypedTime(text, *time); };
}

void MainWindow::PrepareTextDialogs(int t, int eventIndex)
{
    if (t < 1 || t > song_.TrackCount() || eventIndex < 1 || eventIndex > song_.EventCount(t))
        return;
    const TrackEvent& event = song_.Event(t, eventIndex);
    if (event.Kind != EventKind::System)
        return;
    const TextEncoding resolved = ResolvedEncoding(song_, textEncoding_);
    const DataRecord* record = song_.RecordOf(event);
    if (event.IsMeta() && record && IsTextMeta(record->MetaType))
        dialogs_.TextEvent().SetEncoding(resolved, &prompter_);
    else
        dialogs_.Viewer().SetEncoding(resolved);
}

void MainWindow::ShowPlayedTime(qint64 tick)
{
    const int t = CurrentTrack();
    if (tick < 0 || t == 0) {
        playedTime_.reset();
        view_.Label9->clear();
        return;
    }
    // Playback stops at any change of the song, so its maps hold until then.
    if (!playedTime_)
        playedTime_ = std::make_unique<SongTime>(song_, t);
    view_.Label9->setText(LatinText(TimeText(*playedTime_, playedTime_->Shown(timeUnit_), tick)));
}

void MainWindow::GoTo_Click()
{
    const int t = CurrentTrack();
    if (t == 0)
        return;
    if (!goTo_)
        goTo_ = new GoToDialog(this);
    goTo_->Prepare();
    runner_.Run(*goTo_);
    if (!goTo_->Accepted())
        return;
    const TypedTime typed = ParseTypedTime(goTo_->TimeText().toStdString(), SongTime(song_, t));
    if (!typed.Tick) {
        prompter_.Show(typed.Error, PromptIcon::Information, PromptButtons::Ok);
        return;
    }
    const int row = *typed.Tick <= 0 ? 0 : model_->RowSoundingAt(*typed.Tick - 1) + 1;
    if (row >= model_->rowCount()) {
        prompter_.Show(GoToPastEnd(*typed.Tick), PromptIcon::Information, PromptButtons::Ok);
        return;
    }
    SelectLine(row);
}

void MainWindow::dragEnterEvent(QDragEnterEvent* event)
{
    if (DroppedFile(event->mimeData()))
        event->acceptProposedAction();
    else
        event->ignore();
}

void MainWindow::dropEvent(QDropEvent* event)
{
    const std::optional<QByteArray> path = DroppedFile(event->mimeData());
    if (!path) {
        event->ignore();
        return;
    }
    event->acceptProposedAction();
    // As Open: the song that is shown is closed first, with its question.
    if (!CloseSong())
        return;
    document_.SetPath(FilePath::FromNative(*path));
    LoadSong(LoadMode::ReadFile);
}
