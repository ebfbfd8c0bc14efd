// The main window's start-up and file commands: Open, Close, Revert, Save,
// Exit, About, and the display refresh after a load. The document does the
// reading and writing; these show its outcome.
#include "mainwindow.h"

#include "dialogrunner.h"
#include "eventlistmodel.h"
#include "filechooser.h"
#include "headertext.h"
#include "listcontextmenu.h"
#include "nametablefiles.h"
#include "prompter.h"
#include "songplayer.h"
#include "uimessages.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QFile>
#include <QGuiApplication>
#include <QIcon>
#include <QLabel>
#include <QListView>
#include <QMetaObject>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QSignalBlocker>
#include <QStringList>

#include <algorithm>

namespace {

constexpr int ProgramIconSizes[] = {16, 24, 32, 48, 64};

QString Text(const std::string& text)
{
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

// The program's icon from the PNGs built into the module: the window sets it
// itself, since a taskbar that does not match the window to its desktop entry
// shows only what the window gives. QIcon decodes each file as it is added, so
// only the sizes of taskbars and window lists are taken (1.6 ms of the start-up,
// median of six; all eight sizes the package installs would take 3.5 ms).
QIcon ProgramIcon()
{
    QIcon icon;
    for (const int size : ProgramIconSizes)
        icon.addFile(QStringLiteral(":/icons/hicolor/%1x%1/apps/brontavel.png").arg(size), QSize(size, size));
    return icon;
}

} // namespace

MainWindow::MainWindow(Prompter& prompter, DialogRunner& runner, QWidget* parent)
    : QWidget(parent), prompter_(prompter), runner_(runner)
{
    setWindowIcon(ProgramIcon());
    model_ = new EventListModel(song_, this);
    listMenu_ = std::make_unique<ListContextMenu>();
    BuildControls();
    ConnectControls();
    BuildHistoryCommands();
    BuildPlayback();
    BuildViewControls();
    PlaceViewControls();
    BuildSelectionCommands();
}

MainWindow::~MainWindow() = default;

bool MainWindow::Startup(const QByteArray& commandLine, const QString& programFolder)
{
    // The application title every message box shows is Title; the prompter puts it.
    setWindowTitle(Text(std::string(Title)));
    {
        const QSignalBlocker quiet(ui_.Combo1);
        ui_.Combo1->clear();
    }
    NameTablesResult tables = LoadNameTables(QFile::encodeName(programFolder).toStdString());
    if (!tables.Tables) {
        prompter_.ShowError(tables.Error);
        return false;
    }
    names_ = std::move(tables.Tables);
    model_->SetNames(&*names_);
    LoadViewSettings();
    // There is no window menu here to take the first entry from.
    // Making the Edit Event dialog fills its channel and parameter lists.
    dialogs_.EditEvent();

    QByteArray path = commandLine.trimmed();
    if (path.isEmpty()) {
        UpdateCaption();
        return true;
    }
    // Quotes around the path are removed; what is left, even nothing, is loaded,
    // so that a command line of quotes alone gets the read error. A lone quote is
    // both the first and the last character, with nothing between.
    if (path.front() == '"' && path.back() == '"')
        path = path.size() >= 2 ? path.mid(1, path.size() - 2) : QByteArray();
    document_.SetPath(FilePath::FromNative(path));
    LoadSong(LoadMode::ReadFile);
    return true;
}

void MainWindow::ShowCentred()
{
    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        QRect frame = frameGeometry();
        frame.moveCenter(screen->availableGeometry().center());
        move(frame.topLeft());
    }
    show();
}

int MainWindow::CurrentTrack() const
{
    return song_.IsEmpty() ? 0 : ui_.Combo1->currentIndex() + 1;
}

void MainWindow::UpdateCaption()
{
    // A window title takes "[*]" for the place of its modified mark and shows a
    // doubled one once; doubling each keeps a path that holds one as it is.
    QString caption = Text(WindowCaption(!song_.IsEmpty(), document_.Path().Display().toStdString(),
                                         document_.State() != EditState::Unchanged));
    caption.replace(QStringLiteral("[*]"), QStringLiteral("[*][*]"));
    setWindowTitle(caption);
}

void MainWindow::MarkEdited()
{
    // Playback sounds a copy; once the song differs from it, it stops.
    StopPlayback();
    document_.MarkChanged();
    ShowEditedMark();
}

void MainWindow::ShowEditedMark()
{
    UpdateCaption();
    ui_.Command7->setEnabled(document_.HasUnsavedChanges());
}

void MainWindow::LoadSong(LoadMode mode)
{
    StopPlayback();
    if (mode == LoadMode::ReadFile && !OpenOrRepair(false))
        return;

    Controls& c = ui_;
    c.Label3->setEnabled(true);
    c.Label3->setText(Text(FormatLabelText(song_.Format)));
    c.Label4->setText(Text(TracksLabelText(song_.Format, song_.TrackCount())));
    c.Label5->setEnabled(true);
    c.Label5->setText(Text(TimeDivisionText(song_.TimeDivision)));
    ShowEditedMark();

    QStringList entries;
    entries.reserve(song_.TrackCount());
    for (int t = 1; t <= song_.TrackCount(); ++t)
        entries.append(Text(TrackEntryText(t)));
    {
        const QSignalBlocker quiet(c.Combo1);
        c.Combo1->clear();
        c.Combo1->addItems(entries);
        c.Combo1->setCurrentIndex(0);
    }
    c.Combo1->setEnabled(true);
    Combo1_Click();
    SetSongControls(true);
    // The sound font loads in the background once the song shows, so that the
    // first Space need not wait for it.
    if (mode == LoadMode::ReadFile)
        QMetaObject::invokeMethod(player_, &SongPlayer::Preload, Qt::QueuedConnection);
}

void MainWindow::SetSongControls(bool loaded)
{
    Controls& c = ui_;
    c.Command2->setEnabled(!loaded);
    for (QWidget* control : std::initializer_list<QWidget*>{c.Command3, c.Command6[0], c.Command6[1], c.Command8,
                                                              c.Option1[0], c.Option1[1]})
        control->setEnabled(loaded);
    for (QCheckBox* box : c.Check1)
        box->setEnabled(loaded);
}

void MainWindow::Command2_Click()
{
    if (!chooser_)
        chooser_ = new FileChooser(prompter_, this);
    chooser_->Tag = FilePath();
    runner_.Run(*chooser_);
    document_.SetPath(chooser_->Tag);
    if (!document_.Path().IsEmpty())
        LoadSong(LoadMode::ReadFile);
}

void MainWindow::Command3_Click()
{
    CloseSong();
}

bool MainWindow::CloseSong()
{
    if (document_.HasUnsavedChanges()
        && prompter_.Show(uimsg::CloseEdited, PromptIcon::Question, PromptButtons::YesNo) != PromptAnswer::Yes)
        return false;

    Controls& c = ui_;
    StopPlayback();
    document_.Close();
    UpdateCaption();
    c.Combo1->setEnabled(false);
    {
        const QSignalBlocker quiet(c.Combo1);
        c.Combo1->clear();
    }
    SetSongControls(false);
    c.Command7->setEnabled(false);
    c.Command5->setEnabled(false);
    SetPerEventButtons(false);
    for (QLabel* label : {c.Label3, c.Label4, c.Label5, c.Label8})
        label->clear();
    c.Label3->setEnabled(false);
    c.Label5->setEnabled(false);
    c.List1->setEnabled(false);
    model_->Clear();
    dialogs_.SongClosed();
    return true;
}

void MainWindow::Command7_Click()
{
    if (prompter_.Show(uimsg::RevertQuestion, PromptIcon::Question, PromptButtons::YesNo) != PromptAnswer::Yes)
        return;
    // The window is emptied first and shows no song while the file is read again.
    document_.DiscardChanges();
    CloseSong();
    if (!OpenOrRepair(true))
        return;
    LoadSong(LoadMode::RefreshOnly);
}

void MainWindow::Command8_Click()
{
    SaveSong();
}

void MainWindow::SaveSong()
{
    const SaveOutcome result = document_.Save(prompter_);
    const int t = CurrentTrack();
    const auto& added = result.TracksGivenEndOfTrack;
    if (!added.empty())
        StopPlayback();
    if (t != 0 && std::find(added.begin(), added.end(), t) != added.end()) {
        RefreshEventList(-1);
        ui_.Command5->setEnabled(song_.EventCount(t) < MaxEvents);
        SelectLine(model_->rowCount() - 1);
    }
    // A successful save is the saved state; End Of Track events it added are a change of their own.
    ShowEditedMark();
}

void MainWindow::Command4_Click()
{
    close();
}

void MainWindow::closeEvent(QCloseEvent* event)
{
    // Exit and the window's frame (close box, window menu, keyboard) end the
    // program the same way: a song with unsaved changes is not lost without a question.
    if (document_.HasUnsavedChanges()
        && prompter_.Show(uimsg::ExitEdited, PromptIcon::Question, PromptButtons::YesNo) != PromptAnswer::Yes) {
        event->ignore();
        return;
    }
    StopPlayback();
    SaveViewSettings();
    event->accept();
}

void MainWindow::Command1_Click()
{
    prompter_.Show(uimsg::AboutText(), PromptIcon::Information, PromptButtons::RetryCancel);
}
