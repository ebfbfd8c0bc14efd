// Opening a damaged file in the window: the reader's error, the question to
// repair, the Repair dialog driven with real clicks and keys, the repaired song
// opened as edited, saved in place or reverted to the damaged file.
#include "dialogdriver.h"
#include "listscripts.h"
#include "messages.h"
#include "reader.h"
#include "repairmessages.h"
#include "smfbuilder.h"
#include "uifixture.h"
#include "uimessages.h"
#include "windowscripts.h"

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QPlainTextEdit>
#include <QtTest>

namespace {

// The file is a 14-byte header chunk, 8 bytes of track header and 12 bytes of track data, 34 in
// all. Damaged drops the last 6, so 28 are left: the note on at offsets 22 to 25 is whole, and of
// the note off only its delta time 60 and status 80 remain, at 26 and 27.
const ByteString Good = Song0(1, 96, {Hex("00 90 3C 40 60 80 3C 40 00 FF 2F 00")});
// The second event cut short by the end of the file: a note left on.
const ByteString Damaged(Good.begin(), Good.end() - 6);
// The half event goes together with its delta time of 96 ticks, so the End Of Track lands at tick
// 0, straight after the note on.
const ByteString Repaired = Song0(1, 96, {Hex("00 90 3C 40 00 FF 2F 00")});
// The offsets follow from the layout: the track chunk starts at 14, its data at 22, and the cut
// event 4 bytes later at 26. The length quoted is the declared 12 bytes, of which 6 are there.
const QStringList Report{
    "offset 14, track 1: the track's declared length (12 bytes) runs past the end of the file; the track was read to "
    "the end of the file",
    "offset 26, track 1: the track's last 2 bytes are an incomplete event; they were dropped",
    "offset 26, track 1, tick 0: the track is not closed with an End Of Track; an End Of Track was added at tick 0"};
// Stands in the report only once Check1 is ticked, as a fourth line after the three above.
const QString Closing = "track 1, tick 0: note 60 on channel 1 is still on at the track's end; a Note Off was added at "
                        "tick 0";

QPlainTextEdit* ReportBox(const QDialog& dialog)
{
    return ControlOf<QPlainTextEdit>(dialog, "Text1");
}

void ClickButton(QDialog& dialog, const char* name)
{
    QTest::mouseClick(ControlOf<QAbstractButton>(dialog, name), Qt::LeftButton);
}

// What the dialog showed when it opened.
struct Seen {
    QString Title;
    QString Text;
    QString OpenCaption;
    QString CancelCaption;
};

// The script holds copies of its arguments, so the Seen behind the pointer has to live until the
// dialog has run. The snapshot is taken before Check1 is ticked and so has the report without the
// closing note; the button comes last because it ends the dialog.
Script Clicking(const char* button, Seen* seen = nullptr, bool closeNotes = false)
{
    return [=](QDialog& dialog) {
        if (seen)
            *seen = {dialog.windowTitle(), ReportBox(dialog)->toPlainText(),
                     ControlOf<QAbstractButton>(dialog, "Command1_0")->text(),
                     ControlOf<QAbstractButton>(dialog, "Command1_1")->text()};
        if (closeNotes)
            Click(ControlOf<QAbstractButton>(dialog, "Check1"));
        ClickButton(dialog, button);
    };
}

QString Str(std::string_view text)
{
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

} // namespace

// Opening happens inside Start, and the questions and the dialog come up within it. A test that
// needs them therefore sets Prompter.Answers and Runner.Scripts first and checks the outcome after
// Start returns; values wanted from the open dialog are copied out by the script.
class TestRepairWindow : public QObject {
    Q_OBJECT
private slots:
    void openRepairedThenSave()
    {
        WindowFixture f;
        const QString path = f.Write("damaged.mid", Damaged);
        f.Prompter.Answers = {PromptAnswer::Yes};
        Seen seen;
        f.Runner.Scripts.push_back(Clicking("Command1_0", &seen));
        f.Start(path);
        f.Window->show();

        // The reader's error as it was, then the question.
        QCOMPARE(Said(f), (QStringList{Str(smfmsg::GeneralReadError), Str(uimsg::RepairQuestion)}));
        QCOMPARE(f.Prompter.Calls[1].Icon, PromptIcon::Question);
        QCOMPARE(f.Prompter.Calls[1].Buttons, PromptButtons::YesNo);
        QCOMPARE(seen.Text, Report.join('\n'));
        QCOMPARE(seen.OpenCaption, QString("Open Repaired"));
        QCOMPARE(seen.CancelCaption, QString("Cancel"));
        QCOMPARE(f.Runner.Runs, 1);
        QVERIFY(!f.Runner.LeftOpen);

        // Open as edited; the file is as it was.
        QVERIFY(MarkedEdited(f, path));
        QCOMPARE(f.Lines().size(), 2);
        QCOMPARE(f.Lines().first(), QString("0\tChannel: 1; Note On: C-5; Velocity: 64"));
        // Repairing works on the song in memory: the disk still has the 28 damaged bytes until
        // Save.
        QCOMPARE(ReadBytes(path), ToQByteArray(Damaged));

        // Save writes the repaired song in place, without a question.
        QTest::mouseClick(f.Button("Command8"), Qt::LeftButton);
        // The messages of the opening were taken by the Said above, so a question before saving
        // would show up here as an extra entry.
        QCOMPARE(Said(f), QStringList{Str(smfmsg::Saved)});
        QCOMPARE(ReadBytes(path), ToQByteArray(Repaired));
        QCOMPARE(f.Caption(), Loaded(path));
    }

    void bulkCommandsOnARepairedSongUndoToTheRepair()
    {
        // The undo history begins at the repaired song, which differs from the file:
        // undone back to it, the song is still edited.
        WindowFixture f;
        const QString path = f.Write("damaged.mid", Damaged);
        f.Prompter.Answers = {PromptAnswer::Yes};
        // Ticking Check1 adds a note off, which gives three lines: note on, note off, End Of
        // Track. The first two are then cut, leaving one.
        f.Runner.Scripts.push_back(Clicking("Command1_0", nullptr, true));
        f.Start(path);
        Show(f);
        // Drops the messages of the opening, so the empty list checked at the end speaks for cut,
        // undo and redo alone.
        f.Prompter.Calls.clear();
        const QStringList repaired = f.Lines();
        QCOMPARE(repaired.size(), 3);
        ClickLine(f, 0);
        ClickLine(f, 1, Qt::ShiftModifier);
        ListKey(f, Qt::CTRL | Qt::Key_X);
        QCOMPARE(f.Lines().size(), 1);
        ListKey(f, Qt::CTRL | Qt::Key_Z);
        QCOMPARE(f.Lines(), repaired);
        QCOMPARE(Selected(f), Range(0, 1));
        QVERIFY(MarkedEdited(f, path));
        // Undo is used up here and the song still counts as edited, so the edited mark cannot be
        // worked out from an empty undo history.
        QVERIFY(!f.Find<QAction>(QStringLiteral("UndoAction"))->isEnabled());
        ListKey(f, Qt::CTRL | Qt::Key_Y);
        QCOMPARE(f.Lines().size(), 1);
        ListKey(f, Qt::CTRL | Qt::Key_Z);
        QVERIFY(MarkedEdited(f, path));
        QCOMPARE(Said(f), QStringList{});
        QCOMPARE(ReadBytes(path), ToQByteArray(Damaged));
    }

    void revertReadsTheDamagedFileAgain()
    {
        WindowFixture f;
        const QString path = f.Write("damaged.mid", Damaged);
        f.Prompter.Answers = {PromptAnswer::Yes};
        f.Runner.Scripts.push_back(Clicking("Command1_0"));
        f.Start(path);
        f.Window->show();
        f.TakeTexts();

        // Yes to the revert, then No to the repair that the damaged file leads to again. The
        // dialog count stays at the 1 of the first opening, and no song is left open.
        f.Prompter.Answers = {PromptAnswer::Yes, PromptAnswer::No};
        QTest::mouseClick(f.Button("Command7"), Qt::LeftButton);
        QCOMPARE(Said(f), (QStringList{Str(uimsg::RevertQuestion), Str(smfmsg::GeneralReadError),
                                       Str(uimsg::RepairQuestion)}));
        QCOMPARE(f.Caption(), NoSong);
        QCOMPARE(f.Runner.Runs, 1);
    }

    void declined_data()
    {
        QTest::addColumn<bool>("repair");
        QTest::newRow("No to the question") << false;
        QTest::newRow("Cancel in the dialog") << true;
    }

    void declined()
    {
        QFETCH(bool, repair);
        WindowFixture f;
        const QString path = f.Write("damaged.mid", Damaged);
        f.Prompter.Answers = {repair ? PromptAnswer::Yes : PromptAnswer::No};
        // Queued for both rows; with No to the question the dialog is not run and the script stays
        // unused, which the count of 0 runs confirms.
        f.Runner.Scripts.push_back(Clicking("Command1_1"));
        f.Start(path);
        QCOMPARE(f.Runner.Runs, repair ? 1 : 0);
        QCOMPARE(f.Caption(), NoSong);
        QVERIFY(!Enabled(f, "Command7"));
        QVERIFY(Enabled(f, "Command2"));
        QCOMPARE(ReadBytes(path), ToQByteArray(Damaged));
    }

    void closeNotes()
    {
        WindowFixture f;
        const QString path = f.Write("damaged.mid", Damaged);
        f.Prompter.Answers = {PromptAnswer::Yes};
        QString shown;
        f.Runner.Scripts.push_back([&](QDialog& dialog) {
            auto* box = ControlOf<QCheckBox>(dialog, "Check1");
            QVERIFY(!box->isChecked());
            Click(box);
            // Read while the dialog is still open: ticking the box has to change the report at
            // once, not on Open Repaired.
            shown = ReportBox(dialog)->toPlainText();
            ClickButton(dialog, "Command1_0");
        });
        f.Start(path);
        QCOMPARE(shown, (Report + QStringList{Closing}).join('\n'));
        QCOMPARE(f.Lines().size(), 3);
        QCOMPARE(f.Lines()[1], QString("0\tChannel: 1; Note Off: C-5; Velocity: 0"));
        QVERIFY(MarkedEdited(f, path));
    }

    // The captions fit their controls; the report is read-only plain text, whatever the file held.
    void dialogShowsItsCaptionsWhole()
    {
        WindowFixture f;
        const QString path = f.Write("damaged.mid", Damaged);
        f.Prompter.Answers = {PromptAnswer::Yes};
        // Collects the names of cut-off controls instead of stopping at the first, so a failure
        // lists them all.
        QStringList cut;
        f.Runner.Scripts.push_back([&](QDialog& dialog) {
            for (const char* name : {"Check1", "Label1"})
                if (!CaptionShownWhole(*ControlOf<QWidget>(dialog, name)))
                    cut << name;
            // A button's frame follows its width, so its text is measured instead.
            for (const char* name : {"Command1_0", "Command1_1"}) {
                const auto* button = ControlOf<QAbstractButton>(dialog, name);
                // 12 pixels are allowed beyond the text: a caption 80 wide needs a button of at
                // least 92.
                if (button->fontMetrics().horizontalAdvance(button->text()) + 12 > button->width())
                    cut << name;
            }
            ClickButton(dialog, "Command1_1");
        });
        f.Start(path);
        QCOMPARE(cut.join(","), QString());
    }

    // The report can be selected and copied as text from the keyboard.
    void reportCopies()
    {
        WindowFixture f;
        const QString path = f.Write("damaged.mid", Damaged);
        f.Prompter.Answers = {PromptAnswer::Yes};
        QString copied;
        bool readOnly = false;
        f.Runner.Scripts.push_back([&](QDialog& dialog) {
            QPlainTextEdit* box = ReportBox(dialog);
            readOnly = box->isReadOnly();
            box->setFocus();
            QTest::keyClick(box, Qt::Key_A, Qt::ControlModifier);
            QTest::keyClick(box, Qt::Key_C, Qt::ControlModifier);
            copied = QApplication::clipboard()->text();
            ClickButton(dialog, "Command1_1");
        });
        f.Start(path);
        QVERIFY(readOnly);
        QCOMPARE(copied, Report.join('\n'));
    }

    // Only an error of the reader leads to the question; a warning answered No
    // and a file that cannot be opened do not.
    void onlyReaderErrorsAsk_data()
    {
        QTest::addColumn<ByteString>("file");
        QTest::addColumn<bool>("exists");
        QTest::addColumn<QStringList>("said");
        // The track holds a whole note on but no End Of Track. No answer is queued, so the
        // prompter's default applies, and the song is not opened.
        QTest::newRow("warning answered No") << Song0(1, 96, {Hex("00 90 3C 40")}) << true
                                             << QStringList{Str(WarningText(smfmsg::TrackNotClosed(1)))};
        // Same text as for the damaged file, but no question follows, so the message alone does
        // not tell the two apart. The empty bytes are not written, since exists is false.
        QTest::newRow("missing file") << ByteString() << false << QStringList{Str(smfmsg::GeneralReadError)};
    }

    void onlyReaderErrorsAsk()
    {
        QFETCH(ByteString, file);
        QFETCH(bool, exists);
        QFETCH(QStringList, said);
        WindowFixture f;
        const QString path = exists ? f.Write("song.mid", file) : f.Folder.filePath("missing.mid");
        f.Start(path);
        QCOMPARE(Said(f), said);
        QCOMPARE(f.Runner.Runs, 0);
        QCOMPARE(f.Caption(), NoSong);
    }

    void cannotRepair()
    {
        WindowFixture f;
        const QString path = f.Write("text.mid", BytesOf("no header is here"));
        f.Prompter.Answers = {PromptAnswer::Yes};
        f.Start(path);
        // Yes to the question is followed by a third message, the critical one, in place of the
        // dialog.
        QCOMPARE(f.Prompter.Calls.back().Icon, PromptIcon::Critical);
        QCOMPARE(Said(f), (QStringList{Str(smfmsg::NotMidi), Str(uimsg::RepairQuestion), Str(repairmsg::NoHeader)}));
        QCOMPARE(f.Runner.Runs, 0);
        QCOMPARE(f.Caption(), NoSong);
    }

    // A file the strict reader takes opens as before: no question, unchanged.
    void goodFileAsBefore()
    {
        WindowFixture f;
        const QString path = f.Write("good.mid", Good);
        f.Start(path);
        QCOMPARE(Said(f), QStringList());
        QCOMPARE(f.Caption(), Loaded(path));
        // Command7 reverts, and an unchanged song has nothing to go back to.
        QVERIFY(!Enabled(f, "Command7"));
    }
};

QTEST_MAIN(TestRepairWindow)
#include "tst_repairwindow.moc"
