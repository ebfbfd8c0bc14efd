// The main window driven through its seams: start-up, the file commands, the
// header labels, saving, and closing the window with and without unsaved changes.
#include "folderlisting.h"
#include "messageboxdriver.h"
#include "messages.h"
#include "nativefile.h"
#include "qtprompter.h"
#include "smfbuilder.h"
#include "uifixture.h"
#include "uimessages.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGroupBox>
#include <QLabel>
#include <QListView>
#include <QListWidget>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalSpy>
#include <QtTest>

#include <csignal>
#include <sys/resource.h>

// Checks the main window by loading small hand-built MIDI files, clicking controls by object name
// and comparing what the user would then see. Slots ending in _data supply rows to the slot of the
// same name, which Qt Test runs once per row with a new window. Most tests go through
// WindowFixture, where prompts are recorded and answers queued beforehand, so a message check is a
// comparison of texts. Two tests use RealBoxesWindow with MessageBoxDriver instead, because they
// check the QMessageBox itself. In either case answers must be in place before the action that
// asks, since the prompt is answered inside that call.
Q_DECLARE_METATYPE(MessageBoxDriver::Answer)

namespace {

// Controls that must all be off when no song is loaded. EnabledOf returns those of them that are
// enabled, in this order, so the expected lists below depend on the order here.
const QStringList ControlsOff = {"Command3", "Command7", "Command8", "Command5", "Command9_0", "Command9_1",
                                 "Command10", "Command11", "Command12", "Command6_0", "Command6_1"};

// The window with the real Qt prompter, its boxes over the window.
struct RealBoxesWindow {
    // Prompter and Runner come before Window because Window is constructed from them. Members are
    // built in declaration order and destroyed in reverse, so both outlive the window.
    QtPrompter Prompter;
    ScriptedDialogRunner Runner;
    MainWindow Window{Prompter, Runner};
    // The owner can be set only in the constructor body, after Window has been built.
    // closingTheFrameAsksOnlyWhenEdited checks that the box really appears over it.
    RealBoxesWindow() { Prompter.SetOwner(&Window); }
};

} // namespace

class TestMainWindow : public QObject {
    Q_OBJECT

private slots:
    // Each row gives the text put before and after the path, so the same file must open whatever
    // quotes or blanks surround its name.
    void commandLineOpensTheFile_data()
    {
        QTest::addColumn<QString>("before");
        QTest::addColumn<QString>("after");
        QTest::newRow("plain") << "" << "";
        QTest::newRow("in double quotes") << "\"" << "\"";
        QTest::newRow("quotes and blanks around") << "  \"" << "\"  ";
        QTest::newRow("blanks around") << "   " << " ";
    }
    void commandLineOpensTheFile()
    {
        QFETCH(QString, before);
        QFETCH(QString, after);
        WindowFixture f;
        // The name holds a blank, so the unquoted rows also prove that a path is not split there.
        // The bytes are a Note On at delta 0 for key 3C (60, shown as C-5) with velocity 40 (64),
        // then a Note Off at delta 60 hex, which is 96 ticks. Body also supplies the End of Track;
        // tracks made with Hex alone have none.
        const QString path = f.Write(QStringLiteral("a b.mid"), Song0(1, 96, {Body("00 90 3C 40 60 80 3C 00")}));
        QVERIFY(f.Start(before + path + after));
        QCOMPARE(f.Prompter.Calls.size(), std::size_t(0));
        QCOMPARE(f.Caption(), Loaded(path));
        QCOMPARE(f.Window->Document().Path(), FilePath::FromText(path));
        // The first column is the running time, not the delta: 0, then 0 + 96, then 96 + 0 for the
        // End of Track.
        QCOMPARE(f.Lines(), QStringList({"0\tChannel: 1; Note On: C-5; Velocity: 64",
                                         "96\tChannel: 1; Note Off: C-5; Velocity: 0",
                                         "96\tMeta Event: 47 (End of Track)"}));
        QCOMPARE(LabelText(f, "Label8"), QStringLiteral("3"));
        // A loaded, unedited song with no line selected enables only five of the eleven. Command7
        // stays off because there is no edit to revert, and Command11 because it needs a selected
        // line.
        QCOMPARE(EnabledOf(f, ControlsOff), QStringList({"Command3", "Command8", "Command5", "Command6_0", "Command6_1"}));
        // Opening is off while a song is loaded; it comes back after a close or a failed load.
        QVERIFY(!Enabled(f, "Command2"));
        QVERIFY(Enabled(f, "List1") && Enabled(f, "Combo1") && Enabled(f, "Option1_1") && Enabled(f, "Check1_9"));
    }

    void emptyCommandLinesLoadNothing_data()
    {
        QTest::addColumn<QString>("commandLine");
        QTest::newRow("empty") << "";
        QTest::newRow("blanks") << "   ";
    }
    void emptyCommandLinesLoadNothing()
    {
        QFETCH(QString, commandLine);
        WindowFixture f;
        // Startup still succeeds without a file; it reports false when the name table cannot be
        // read.
        QVERIFY(f.Start(commandLine));
        QCOMPARE(f.Prompter.Calls.size(), std::size_t(0));
        QCOMPARE(f.Caption(), NoSong);
        QVERIFY(Enabled(f, "Command2"));
    }

    // Quotes make the command line count as a request for a file even when nothing is left inside
    // them. That is the difference from the empty and blank rows above, which load nothing and
    // stay silent.
    void commandLineOfQuotesAloneGetsTheReadError_data()
    {
        QTest::addColumn<QString>("commandLine");
        QTest::newRow("two quotes") << "\"\"";
        QTest::newRow("two quotes and blanks") << "  \"\" ";
        QTest::newRow("a lone quote") << "\"";
        QTest::newRow("quotes around blanks") << "\"  \"";
    }
    void commandLineOfQuotesAloneGetsTheReadError()
    {
        QFETCH(QString, commandLine);
        RealBoxesWindow real;
        real.Window.show();
        MessageBoxDriver driver(&real.Window);
        // The box is modal and opens inside Startup, so its answer has to be queued first or the
        // call would wait for a click.
        driver.Queue(QMessageBox::Ok);
        QVERIFY(real.Window.Startup(commandLine.toUtf8(), QStringLiteral(BRONTAVEL_BIN_DIR)));
        QCOMPARE(driver.Seen.size(), std::size_t(1));
        // The message constant uses CR LF while the box holds plain line feeds, so the expected
        // text is converted before comparing.
        QCOMPARE(driver.Seen[0].Text, QString::fromLatin1(smfmsg::GeneralReadError).replace(QStringLiteral("\r\n"), QStringLiteral("\n")));
        QCOMPARE(driver.Seen[0].Icon, QMessageBox::Critical);
        QCOMPARE(int(driver.Seen[0].Buttons), int(QMessageBox::Ok));
        QCOMPARE(real.Window.windowTitle(), NoSong);
        QVERIFY(real.Window.CurrentSong().IsEmpty());
        // A failed load leaves the window in its no-song state: Command2 can open another file and
        // Command3 has nothing to close.
        QVERIFY(real.Window.findChild<QWidget*>(QStringLiteral("Command2"))->isEnabled());
        QVERIFY(!real.Window.findChild<QWidget*>(QStringLiteral("Command3"))->isEnabled());
    }

    void failedLoadsEndWithoutASong_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<bool>("file");
        QTest::addColumn<Texts>("texts");
        // An error of the reader is followed by the question whether to repair, here answered No.
        QTest::newRow("not a MIDI file") << QByteArray("RIFF....WAVE") << true
                                         << Texts{std::string(smfmsg::NotMidi), std::string(uimsg::RepairQuestion)};
        // A file that cannot be read at all gets one message and no repair question, as there are
        // no bytes to repair.
        QTest::newRow("missing file") << QByteArray() << false << Texts{std::string(smfmsg::GeneralReadError)};
        // Format 3 is only a warning, so the user may go on. The fixture answers No unless
        // DefaultYes is set, and No ends the load here.
        QTest::newRow("warning answered No") << ToQByteArray(Song0(3, 96, {Body("")})) << true
                                             << Texts{WarningText(smfmsg::FormatInvalidWarning)};
    }
    void failedLoadsEndWithoutASong()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(bool, file);
        QFETCH(Texts, texts);
        WindowFixture f;
        const QString path = file ? f.Write(QStringLiteral("x.mid"), ByteString(bytes.begin(), bytes.end()))
                                  : f.Folder.filePath(QStringLiteral("gone.mid"));
        QVERIFY(f.Start(path));
        QCOMPARE(f.TakeTexts(), texts);
        // TakeTexts also empties the record, so this must come after it. Checks on icons or
        // buttons have to read Calls before taking the texts.
        QCOMPARE(f.Prompter.Calls.size(), std::size_t(0));
        QCOMPARE(f.Caption(), NoSong);
        QVERIFY(Enabled(f, "Command2"));
        QCOMPARE(EnabledOf(f, ControlsOff), QStringList());
        // The document keeps the path that was asked for even though no song came from it, so a
        // path alone does not mean that a song is loaded.
        QCOMPARE(f.Window->Document().Path(), FilePath::FromText(path));
        QVERIFY(f.Window->CurrentSong().IsEmpty());
    }

    void errorsUseTheirIcons()
    {
        WindowFixture f;
        // The file ends right after its four-byte chunk name, which gives a reader error and then
        // the repair question, in that order.
        f.Start(f.Write(QStringLiteral("x.mid"), BytesOf("MThd")));
        QCOMPARE(f.Prompter.Calls.size(), std::size_t(2));
        QCOMPARE(f.Prompter.Calls[0].Icon, PromptIcon::Critical);
        QCOMPARE(f.Prompter.Calls[0].Buttons, PromptButtons::Ok);
        QCOMPARE(f.Prompter.Calls[1].Icon, PromptIcon::Question);
        QCOMPARE(f.Prompter.Calls[1].Buttons, PromptButtons::YesNo);
    }

    // A taskbar that does not match the window to its desktop entry shows the
    // window's own icon, at the sizes it asks for.
    void windowHasTheProgramsIcon()
    {
        WindowFixture f;
        const QIcon icon = f.Window->windowIcon();
        QVERIFY(!icon.isNull());
        // Each size must be present in the icon itself; a scaled pixmap would not show up in
        // availableSizes. The message names the size that failed.
        for (const int size : {16, 24, 32, 48, 64})
            QVERIFY2(icon.availableSizes().contains(QSize(size, size)), qPrintable(QString::number(size)));
    }

    void missingNameTableStopsTheStart()
    {
        WindowFixture f;
        QTemporaryDir empty;
        // The second argument is the folder searched for the note name table. An empty one makes
        // Startup return false after a single box that names the file.
        QVERIFY(!f.Window->Startup(QByteArray(), empty.path()));
        QCOMPARE(f.Prompter.Calls.size(), std::size_t(1));
        QCOMPARE(f.Prompter.Calls[0].Icon, PromptIcon::Critical);
        QVERIFY(QString::fromStdString(f.Prompter.Calls[0].Text).contains(QStringLiteral("NoteNames.txt")));
    }

    void headerLabels_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("format");
        QTest::addColumn<QString>("tracks");
        QTest::addColumn<QString>("division");
        QTest::newRow("format 1") << ToQByteArray(Song0(1, 480, {Body(""), Body("")})) << "1" << "2"
                                  << "Standard: 480 ticks per beat";
        QTest::newRow("format 3") << ToQByteArray(Song0(3, 96, {Body("")})) << "3 (invalid)" << "1"
                                  << "Standard: 96 ticks per beat";
        QTest::newRow("format 0") << ToQByteArray(Song0(0, 96, {Body("")})) << "0" << "1"
                                  << "Standard: 96 ticks per beat";
        QTest::newRow("format 2, three tracks") << ToQByteArray(Song0(2, 96, {Body(""), Body(""), Body("")})) << "2"
                                                << "3" << "Standard: 96 ticks per beat";
        QTest::newRow("format 0, two tracks") << ToQByteArray(Song0(0, 96, {Body(""), Body("")})) << "0"
                                              << "2 (invalid)" << "Standard: 96 ticks per beat";
        // The division is 32768 + 7680 + 80 = 40528. The top bit selects frame timing, the next
        // seven bits give 30 frames per second and the low byte gives 80 ticks per frame.
        QTest::newRow("SMPTE") << ToQByteArray(Song0(1, 32768 + 30 * 256 + 80, {Body("")})) << "1" << "1"
                               << "SMTPE: 30 fps, 80 ticks per frame";
    }
    void headerLabels()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, format);
        QFETCH(QString, tracks);
        QFETCH(QString, division);
        WindowFixture f;
        // Rows with an invalid format or track count raise warnings. Answering Yes lets them load,
        // so that their labels can be checked.
        f.Prompter.DefaultYes = true;
        f.Start(f.Write(QStringLiteral("h.mid"), ByteString(bytes.begin(), bytes.end())));
        QCOMPARE(LabelText(f, "Label3"), format);
        QCOMPARE(LabelText(f, "Label4"), tracks);
        QCOMPARE(LabelText(f, "Label5"), division);
        QVERIFY(Enabled(f, "Label3") && Enabled(f, "Label5"));
        auto* combo = f.Find<QComboBox>(QStringLiteral("Combo1"));
        // The first character of the label is the track count, so "2 (invalid)" gives 2. This
        // holds only while each row has fewer than ten tracks.
        QCOMPARE(combo->count(), tracks.left(1).toInt());
        QCOMPARE(combo->itemText(0), QStringLiteral("Track 1"));
        QCOMPARE(combo->currentIndex(), 0);
    }

    void refreshOnlyRedoesTheDisplay()
    {
        WindowFixture f;
        // The two tracks differ: the first holds just the End of Track, the second also a program
        // change. The list therefore shows which track is displayed.
        const QString path = f.Write(QStringLiteral("d.mid"), Song0(1, 96, {Body(""), Body("00 C0 01")}));
        f.Start(path);
        auto* combo = f.Find<QComboBox>(QStringLiteral("Combo1"));
        // Leaving the first track makes the return to index 0 visible after the refresh.
        combo->setCurrentIndex(1);
        f.Window->MarkEdited();
        // The file is gone: a refresh must not read it.
        QVERIFY(QFile::remove(path));
        // Attached after the load, so it counts only resets caused by the refresh. Exactly one is
        // allowed, even though the track combo is refilled and its selection moves.
        QSignalSpy rebuilds(f.ListModel(), &QAbstractItemModel::modelReset);
        f.Window->LoadSong(LoadMode::RefreshOnly);
        QCOMPARE(f.Prompter.Calls.size(), std::size_t(0));
        // The edit mark survives, since a refresh neither saves nor rereads anything.
        QCOMPARE(f.Caption(), Loaded(path, true));
        QCOMPARE(combo->count(), 2);
        QCOMPARE(combo->currentIndex(), 0);
        QCOMPARE(rebuilds.count(), 1);
        QCOMPARE(f.Lines(), QStringList({"0\tMeta Event: 47 (End of Track)"}));
        QCOMPARE(LabelText(f, "Label4"), QStringLiteral("2"));
        QVERIFY(Enabled(f, "Command7") && Enabled(f, "Command3") && !Enabled(f, "Command2"));
    }

    void closeAsksOnlyWhenEdited_data()
    {
        QTest::addColumn<bool>("edited");
        QTest::addColumn<PromptAnswer>("answer");
        QTest::addColumn<bool>("closed");
        // The queued No is never used here. It would keep the song open if the question were asked
        // by mistake.
        QTest::newRow("not edited") << false << PromptAnswer::No << true;
        QTest::newRow("edited, Yes") << true << PromptAnswer::Yes << true;
        QTest::newRow("edited, No") << true << PromptAnswer::No << false;
    }
    void closeAsksOnlyWhenEdited()
    {
        QFETCH(bool, edited);
        QFETCH(PromptAnswer, answer);
        QFETCH(bool, closed);
        WindowFixture f;
        const QString path = LoadMixed(f);
        // Clears one filter box, so that the last loop can tell whether closing keeps the user's
        // filter choice.
        f.Click(QStringLiteral("Check1_4"));
        if (edited)
            f.Window->MarkEdited();
        // A selected line turns on the controls that need one, so a refused close must leave ten
        // of the eleven enabled.
        SelectLine(f, 0);
        f.Prompter.Answers = {answer};
        f.Click(QStringLiteral("Command3"));
        QCOMPARE(f.TakeTexts(), edited ? Texts{std::string(uimsg::CloseEdited)} : Texts{});
        if (!closed) {
            QCOMPARE(f.Caption(), Loaded(path, true));
            QCOMPARE(f.Lines().size(), 9);
            QCOMPARE(EnabledOf(f, ControlsOff).size(), 10);
            return;
        }
        QCOMPARE(f.Caption(), NoSong);
        QCOMPARE(f.Window->Document().State(), EditState::Unchanged);
        QCOMPARE(EnabledOf(f, ControlsOff), QStringList());
        QVERIFY(Enabled(f, "Command2"));
        QCOMPARE(f.Lines(), QStringList());
        for (const char* label : {"Label3", "Label4", "Label5", "Label8"})
            QCOMPARE(LabelText(f, label), QString());
        QVERIFY(!Enabled(f, "Label3") && !Enabled(f, "Label5") && !Enabled(f, "List1") && !Enabled(f, "Option1_0"));
        QCOMPARE(f.Find<QComboBox>(QStringLiteral("Combo1"))->count(), 0);
        for (int i = 0; i < FilterCount; ++i) {
            auto* box = f.Find<QCheckBox>(QStringLiteral("Check1_%1").arg(i));
            QVERIFY(!box->isEnabled());
            // Closing disables the filter boxes but does not reset them: only box 4, cleared
            // above, is still unchecked.
            QCOMPARE(box->isChecked(), i != 4);
        }
    }

    void revertReadsTheFileAgain_data()
    {
        QTest::addColumn<PromptAnswer>("answer");
        QTest::newRow("Yes") << PromptAnswer::Yes;
        QTest::newRow("No") << PromptAnswer::No;
    }
    void revertReadsTheFileAgain()
    {
        QFETCH(PromptAnswer, answer);
        WindowFixture f;
        const QString path = f.Write(QStringLiteral("r.mid"), Song0(1, 96, {Body("00 90 3C 40")}));
        f.Start(path);
        f.Window->MarkEdited();
        QCOMPARE(f.Caption(), Loaded(path, true));
        QVERIFY(Enabled(f, "Command7"));
        // Changes the file behind the window's back from key 3C (C-5) to 3E (D-5). The first list
        // line then shows whether the song came from the disk or from memory.
        f.Write(QStringLiteral("r.mid"), Song0(1, 96, {Body("00 90 3E 40")}));
        f.Prompter.Answers = {answer};
        f.Click(QStringLiteral("Command7"));
        QCOMPARE(f.TakeTexts(), Texts{std::string(uimsg::RevertQuestion)});
        QCOMPARE(f.Prompter.Calls.empty(), true);
        const bool reverted = answer == PromptAnswer::Yes;
        // Yes clears the edit mark and turns Command7 off again; No leaves the caption, the
        // button, the state and the old note as they were.
        QCOMPARE(f.Caption(), Loaded(path, !reverted));
        QCOMPARE(Enabled(f, "Command7"), !reverted);
        QCOMPARE(f.Window->Document().State(), reverted ? EditState::Unchanged : EditState::Changed);
        QCOMPARE(f.Lines().front(), reverted ? QStringLiteral("0\tChannel: 1; Note On: D-5; Velocity: 64")
                                              : QStringLiteral("0\tChannel: 1; Note On: C-5; Velocity: 64"));
    }

    void exitAsksOnlyWhenEdited_data()
    {
        QTest::addColumn<bool>("edited");
        QTest::addColumn<PromptAnswer>("answer");
        QTest::addColumn<bool>("ends");
        QTest::newRow("not edited") << false << PromptAnswer::No << true;
        QTest::newRow("edited, Yes") << true << PromptAnswer::Yes << true;
        QTest::newRow("edited, No") << true << PromptAnswer::No << false;
    }
    void exitAsksOnlyWhenEdited()
    {
        QFETCH(bool, edited);
        QFETCH(PromptAnswer, answer);
        QFETCH(bool, ends);
        WindowFixture f;
        LoadMixed(f);
        if (edited)
            f.Window->MarkEdited();
        // Visibility is how this test sees the window end, so it has to be shown first. A hidden
        // window would look closed in every row.
        f.Window->show();
        f.Prompter.Answers = {answer};
        f.Click(QStringLiteral("Command4"));
        QCOMPARE(f.TakeTexts(), edited ? Texts{std::string(uimsg::ExitEdited)} : Texts{});
        QCOMPARE(f.Window->isVisible(), !ends);
    }

    void closingTheFrameAsksOnlyWhenEdited_data()
    {
        QTest::addColumn<bool>("edited");
        // The answer is either a button or a way of dismissing the box. Q_DECLARE_METATYPE near
        // the top lets this type travel through a test data column.
        QTest::addColumn<MessageBoxDriver::Answer>("answer");
        QTest::addColumn<bool>("ends");
        using A = MessageBoxDriver::Answer;
        // Qt Test requires the streamed value to have exactly the column's type, so the plain
        // button is converted to A first.
        QTest::newRow("not edited") << false << A(QMessageBox::No) << true;
        QTest::newRow("edited, Yes") << true << A(QMessageBox::Yes) << true;
        QTest::newRow("edited, No") << true << A(QMessageBox::No) << false;
        // Escape counts as No: the window stays open and the edits are kept.
        QTest::newRow("edited, the question dismissed") << true << A(MessageBoxDriver::Dismissal::Escape) << false;
    }
    void closingTheFrameAsksOnlyWhenEdited()
    {
        QFETCH(bool, edited);
        QFETCH(MessageBoxDriver::Answer, answer);
        QFETCH(bool, ends);
        QTemporaryDir folder;
        const QString path = folder.filePath(QStringLiteral("song.mid"));
        QFile file(path);
        const ByteString bytes = Song0(1, 96, {Body("00 90 3C 40")});
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(reinterpret_cast<const char*>(bytes.data()), qint64(bytes.size()));
        // Closing flushes the bytes, so Startup finds the whole file. The folder is declared
        // before the window and therefore outlives it.
        file.close();
        RealBoxesWindow real;
        MainWindow& window = real.Window;
        QVERIFY(window.Startup(path.toUtf8(), QStringLiteral(BRONTAVEL_BIN_DIR)));
        window.show();
        if (edited)
            window.MarkEdited();
        MessageBoxDriver driver(&window);
        if (edited)
            driver.Queue(answer);
        // What the window system sends for the close box, the window menu's Close and Alt+F4.
        QCloseEvent close;
        // The event goes to the native window handle rather than to the widget, so it takes Qt's
        // normal closing path. The handle exists only once the window has been shown, which is why
        // show comes earlier.
        QApplication::sendEvent(window.windowHandle(), &close);
        QCOMPARE(close.isAccepted(), ends);
        QCOMPARE(window.isVisible(), !ends);
        QCOMPARE(driver.Seen.size(), std::size_t(edited ? 1 : 0));
        if (edited) {
            QCOMPARE(driver.Seen[0].Text, QStringLiteral("The file currently open has been edited, but not saved.\n"
                                                         "Are you sure you want to quit now?"));
            QCOMPARE(driver.Seen[0].Icon, QMessageBox::Question);
            QCOMPARE(int(driver.Seen[0].Buttons), int(QMessageBox::Yes | QMessageBox::No));
            QVERIFY(driver.Seen[0].ShownOverOwner);
        }
        // Answering Yes quits without saving, so the document still reports its unsaved changes
        // afterwards.
        QCOMPARE(window.Document().HasUnsavedChanges(), edited);
    }

    void aboutShowsTheCredits()
    {
        WindowFixture f;
        f.Start(QString());
        f.Click(QStringLiteral("Command1"));
        QCOMPARE(f.Prompter.Calls.size(), std::size_t(1));
        // The recorded text still has CR LF, because it is taken as handed to the prompter and not
        // from a message box.
        QCOMPARE(f.Prompter.Calls[0].Text, std::string("Brontavel v0.3\r\nProgrammed by Pelloran.\r\n"
                                                       "Special thanks to Dunmarrow for being awesome."));
        QCOMPARE(f.Prompter.Calls[0].Icon, PromptIcon::Information);
        QCOMPARE(f.Prompter.Calls[0].Buttons, PromptButtons::RetryCancel);
    }

    void openRunsTheChooser_data()
    {
        QTest::addColumn<QString>("pick");   // file to select, empty for none
        QTest::addColumn<QString>("button"); // the chooser button clicked
        QTest::addColumn<bool>("loads");
        QTest::addColumn<Texts>("texts");
        QTest::newRow("Ok on a file") << "b.MID" << "Command1" << true << Texts{};
        // With no file selected the chosen path is the folder followed by a slash. Reading that
        // fails, so the general read error appears.
        QTest::newRow("Ok with no file") << "" << "Command1" << false << Texts{std::string(smfmsg::GeneralReadError)};
        QTest::newRow("Cancel") << "b.MID" << "Command2" << false << Texts{};
    }
    void openRunsTheChooser()
    {
        QFETCH(QString, pick);
        QFETCH(QString, button);
        QFETCH(bool, loads);
        QFETCH(Texts, texts);
        WindowFixture f;
        const QString path = f.Write(QStringLiteral("b.MID"), Song0(1, 96, {Body("")}));
        const QString before = QDir::currentPath();
        // The chooser starts in the current folder, so the test file is listed without navigating.
        // The old folder is restored right after the click, before any check can return early.
        QDir::setCurrent(f.Folder.path());
        f.Start(QString());
        // The script runs while the click on Command2 is still in progress, so it must be queued
        // first. For the same reason it may capture the locals by reference.
        f.Runner.Scripts.push_back([&](QDialog& dialog) {
            // A failing check in here leaves only the lambda; the test body carries on, though the
            // failure is still recorded.
            QCOMPARE(dialog.objectName(), QStringLiteral("Form2"));
            auto* files = dialog.findChild<QListWidget*>(QStringLiteral("File1"));
            if (!pick.isEmpty())
                files->setCurrentItem(files->findItems(pick, Qt::MatchExactly).value(0));
            // These names belong to the chooser's own buttons: Command1 accepts and Command2
            // cancels, unlike the main window's controls of the same names.
            dialog.findChild<QPushButton*>(button)->click();
        });
        f.Click(QStringLiteral("Command2"));
        QDir::setCurrent(before);
        QCOMPARE(f.Runner.Runs, 1);
        QVERIFY(!f.Runner.LeftOpen);
        QCOMPARE(f.TakeTexts(), texts);
        QCOMPARE(f.Caption(), loads ? Loaded(path) : NoSong);
        // Cancel must leave the document's path empty, as if the chooser had never been opened.
        if (button == QLatin1String("Command2"))
            QCOMPARE(f.Window->Document().Path(), FilePath());
        if (pick.isEmpty())
            QCOMPARE(f.Window->Document().Path(), FilePath::FromText(f.Folder.path() + QLatin1Char('/')));
    }

    // The command line's bytes name the file: one that is not UTF-8 opens, shows
    // with U+FFFD in the caption and is saved under its own name, while the file
    // named with U+FFFD stays as it was.
    void opensAndSavesTheNameGiven_data()
    {
        QTest::addColumn<QByteArray>("name");
        // None of these names is valid UTF-8: E9 starts a sequence that the dot breaks off, 80 is
        // a continuation byte with no lead, and FE never occurs in UTF-8.
        QTest::newRow("latin-1") << QByteArray("s\xe9.mid");
        QTest::newRow("lone continuation") << QByteArray("\x80\x80.mid");
        QTest::newRow("quoted") << QByteArray("q\xfe.mid");
    }
    void opensAndSavesTheNameGiven()
    {
        QFETCH(QByteArray, name);
        WindowFixture f;
        f.Prompter.DefaultYes = true;
        const QByteArray folder = QFile::encodeName(f.Folder.path());
        const NativeFile song(folder, name);
        QVERIFY(song.Write(Song0(1, 96, {Hex("00 90 3C 40 60 80 3C 00")})));
        const QString shown = QString::fromUtf8(song.Path);
        // Decoding puts U+FFFD where the bad bytes were, and this second file really bears that
        // name. If the window turned the path into text and back, it would open or overwrite this
        // one instead.
        const QString twin = f.Write(QFileInfo(shown).fileName(), Hex("4D 54"));
        const bool quoted = QTest::currentDataTag() == QByteArrayLiteral("quoted");
        QVERIFY(f.StartWithBytes(quoted ? "  \"" + song.Path + "\" " : song.Path));
        f.Window->show();
        // The save below is a real mouse click, which needs the window to be on screen.
        QVERIFY(QTest::qWaitForWindowExposed(f.Window.get()));
        QCOMPARE(f.Window->Document().Path().Native(), song.Path);
        QCOMPARE(f.Caption(), Loaded(shown));
        // Drops whatever the load asked, so the next comparison covers the save alone.
        f.TakeTexts();
        f.Window->MarkEdited();
        QTest::mouseClick(f.Button(QStringLiteral("Command8")), Qt::LeftButton);
        QCOMPARE(f.TakeTexts(), Texts({smfmsg::AddEndOfTrack(1), std::string(smfmsg::Saved)}));
        QCOMPARE(song.Read(), ToQByteArray(Song0(1, 96, {Hex("00 90 3C 40 60 80 3C 00 00 FF 2F 00")})));
        QCOMPARE(ReadBytes(twin), QByteArray("\x4D\x54"));
        // The song and its twin are all that may remain: a third entry would mean a stray
        // temporary file or a save under another name.
        QCOMPARE(ListFolder(FilePath::FromNative(folder))->Files.size(), std::size_t(2));
        QCOMPARE(f.Caption(), Loaded(shown));
    }

    void saveWritesTheImageAndAddsEndOfTrack_data()
    {
        QTest::addColumn<bool>("hideMeta");
        QTest::newRow("all shown") << false;
        QTest::newRow("meta hidden") << true;
    }
    void saveWritesTheImageAndAddsEndOfTrack()
    {
        QFETCH(bool, hideMeta);
        WindowFixture f;
        f.Prompter.DefaultYes = true;
        // Hex adds nothing to the bytes, so this track has no End of Track and the save has to
        // supply one.
        const QString path = f.Write(QStringLiteral("s.mid"), Song0(1, 96, {Hex("00 90 3C 40 60 80 3C 00")}));
        f.Start(path);
        f.TakeTexts();
        if (hideMeta)
            f.Click(QStringLiteral("Check1_8"));
        f.Window->MarkEdited();
        f.Click(QStringLiteral("Command8"));
        QCOMPARE(f.TakeTexts(), Texts({smfmsg::AddEndOfTrack(1), std::string(smfmsg::Saved)}));
        // The save appends 00 FF 2F 00, an End of Track at delta 0, even when the filter hides
        // meta events. Filtering affects the list and not the file.
        QCOMPARE(ReadBytes(path), ToQByteArray(Song0(1, 96, {Hex("00 90 3C 40 60 80 3C 00 00 FF 2F 00")})));
        QCOMPARE(f.Caption(), Loaded(path));
        QCOMPARE(f.Window->Document().State(), EditState::Unchanged);
        QVERIFY(!Enabled(f, "Command7"));
        const int lines = hideMeta ? 2 : 3;
        QCOMPARE(f.Lines().size(), lines);
        // The last visible line ends up selected: index 2 with everything shown, or 1 when the new
        // End of Track is hidden.
        QCOMPARE(f.Window->SelectedLine(), lines - 1);
        // The label gives the total first and the visible count after it. The added event counts
        // towards the 3 even when only 2 lines are shown.
        QCOMPARE(LabelText(f, "Label8"), hideMeta ? QStringLiteral("3 (filtered: 2)") : QStringLiteral("3"));
        QVERIFY(Enabled(f, "Command11"));

        f.Click(QStringLiteral("Command8"));
        // The End of Track is now part of the song in memory, so a second save reports only
        // success. It also shows that saving works without an edit.
        QCOMPARE(f.TakeTexts(), Texts({std::string(smfmsg::Saved)}));
    }

    void saveFailureKeepsTheOldFile_data()
    {
        QTest::addColumn<QString>("how");
        QTest::newRow("folder gone") << "gone";
        QTest::newRow("parent is a file") << "file";
        QTest::newRow("disk full") << "full";
    }
    void saveFailureKeepsTheOldFile()
    {
        QFETCH(QString, how);
        WindowFixture f;
        // The song sits in a subfolder so that the folder can be moved away or replaced while the
        // window still holds the old path.
        QDir(f.Folder.path()).mkdir(QStringLiteral("songs"));
        const ByteString bytes = Song0(1, 96, {Body("00 90 3C 40 60 80 3C 00")});
        const QString path = f.Write(QStringLiteral("songs/s.mid"), bytes);
        f.Start(path);
        f.Window->MarkEdited();
        const QString folder = f.Folder.filePath(QStringLiteral("songs"));
        const QString moved = f.Folder.filePath(QStringLiteral("moved"));
        rlimit old{};
        if (how == QLatin1String("gone") || how == QLatin1String("file")) {
            QVERIFY(QDir().rename(folder, moved));
            if (how == QLatin1String("file"))
                f.Write(QStringLiteral("songs"), BytesOf("not a folder"));
        } else {
            // A file-size limit makes every write past it fail, whoever runs the test.
            std::signal(SIGXFSZ, SIG_IGN);
            getrlimit(RLIMIT_FSIZE, &old);
            rlimit small = old;
            // Eight bytes is less than the 14-byte MIDI header chunk, so no complete song fits.
            // Only the soft limit is lowered, which is what allows it to be raised again.
            small.rlim_cur = 8;
            setrlimit(RLIMIT_FSIZE, &small);
        }
        f.Click(QStringLiteral("Command8"));
        // The limit covers the whole process. It is lifted before the checks, since a failing one
        // returns at once and would leave it in force for later tests and their output.
        if (how == QLatin1String("full"))
            setrlimit(RLIMIT_FSIZE, &old);
        QVERIFY(!f.Prompter.Calls.empty());
        QCOMPARE(f.Prompter.Calls[0].Icon, PromptIcon::Critical);
        QCOMPARE(f.TakeTexts(), Texts{std::string(smfmsg::DiskError)});
        QCOMPARE(f.Caption(), Loaded(path, true));
        QVERIFY(Enabled(f, "Command7"));
        QCOMPARE(f.Window->Document().State(), EditState::Changed);
        // In the two folder cases the untouched original went along with the renamed folder; with
        // a full disk it is still at its own path.
        const QString kept = how == QLatin1String("full") ? path : moved + QStringLiteral("/s.mid");
        QCOMPARE(ReadBytes(kept), ToQByteArray(bytes));
        // A failed save must not leave a partial or temporary file next to the song.
        QCOMPARE(QDir(QFileInfo(kept).path()).entryList(QDir::Files), QStringList({"s.mid"}));
    }

    void saveProcessingErrorTouchesNothing()
    {
        WindowFixture f;
        f.Prompter.DefaultYes = true;
        // The first track has no bytes at all, not even an End of Track. The load accepts this
        // with Yes answers, but saving stops with the processing error.
        const ByteString bytes = Song0(1, 96, {Hex(""), Body("")});
        const QString path = f.Write(QStringLiteral("e.mid"), bytes);
        f.Start(path);
        // Clears the prompts of the load so that the count of one below belongs to the save.
        f.TakeTexts();
        f.Click(QStringLiteral("Command8"));
        QCOMPARE(f.Prompter.Calls.size(), std::size_t(1));
        QCOMPARE(f.Prompter.Calls[0].Text, std::string(smfmsg::ProcessingError));
        QCOMPARE(f.Prompter.Calls[0].Icon, PromptIcon::Exclamation);
        // The error comes before the file is touched, so its bytes are the same as before the
        // save.
        QCOMPARE(ReadBytes(path), ToQByteArray(bytes));
        QCOMPARE(f.Caption(), Loaded(path));
    }
};

// Supplies main with a QApplication, which widgets need, and runs the slots above. The generated
// moc file is included below because a Q_OBJECT class defined in a .cpp file needs its meta-object
// code in the same unit.
QTEST_MAIN(TestMainWindow)
#include "tst_mainwindow.moc"
