// The document's road from a path to a song and back: what each failure leaves
// behind, the edited state through open, revert and save, and the file on disk.
#include "fakeprompter.h"
#include "filesource.h"
#include "messages.h"
#include "smfbuilder.h"
#include "songdocument.h"
#include "songfile.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

// Writes small MIDI files into a temporary folder, takes them through a SongDocument and checks
// the song, the path, the edit state and the messages after each step. Write and Read reach the
// disk without the document, so a save is judged by the bytes it left there. A FakePrompter
// supplies the answers, and its Texts give the messages in the order they were shown. The last
// test leaves the document out and repairs a FileSource directly. The macros here let test columns
// hold these types.
Q_DECLARE_METATYPE(ByteString)
Q_DECLARE_METATYPE(DocumentFailure)

namespace {

using Texts = std::vector<std::string>;

// One track with three events. OtherSong has two events and a different first key, 0x3E, which is
// how the revert test tells the file on disk from the song read earlier.
const ByteString NoteSong = Song0(0, 96, {Hex("00 90 3C 40 60 80 3C 00 00 FF 2F 00")});
const ByteString OtherSong = Song0(0, 96, {Hex("00 90 3E 40 00 FF 2F 00")});
// Without End Of Track: the save asks to add one.
const ByteString OpenEnded = Song0(0, 96, {Hex("00 90 3C 40")});

// Truncate matters when a name is written twice: a shorter song must not keep the tail of the
// longer one. The path is returned whether or not the file could be opened.
QString Write(const QTemporaryDir& dir, const QString& name, const ByteString& bytes)
{
    const QString path = dir.filePath(name);
    QFile file(path);
    if (file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        file.write(reinterpret_cast<const char*>(bytes.data()), static_cast<qint64>(bytes.size()));
    return path;
}

// A file that cannot be opened gives a marker text instead of an empty string, so a comparison
// with song bytes fails and shows the reason.
ByteString Read(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return BytesOf("<unreadable>");
    const QByteArray bytes = file.readAll();
    return ByteString(bytes.begin(), bytes.end());
}

} // namespace

class TestSongDocument : public QObject {
    Q_OBJECT
private slots:
    void openReportsWhyItFailed_data()
    {
        QTest::addColumn<ByteString>("bytes"); // empty: no file at all
        QTest::addColumn<bool>("answerYes");
        QTest::addColumn<DocumentFailure>("failure");
        QTest::addColumn<Texts>("texts");
        QTest::addColumn<int>("events"); // of track 1 once opened
        QTest::newRow("a good file") << NoteSong << false << DocumentFailure::None << Texts{} << 3;
        QTest::newRow("no file") << ByteString() << false << DocumentFailure::Unreadable
                                 << Texts{std::string(smfmsg::GeneralReadError)} << 0;
        // The file can be read but is no MIDI file, so the failure is Refused and not Unreadable.
        QTest::newRow("not a MIDI file") << BytesOf("RIFF....WAVE") << false << DocumentFailure::Refused
                                         << Texts{std::string(smfmsg::NotMidi)} << 0;
        // Format 3 lies outside the 0 to 2 that MIDI files define. This row and the next share the
        // same bytes and the same warning, and only the answer decides whether the song opens.
        QTest::newRow("warning answered No") << Song0(3, 96, {Hex("00 FF 2F 00")}) << false << DocumentFailure::Refused
                                             << Texts{WarningText(smfmsg::FormatInvalidWarning)} << 0;
        QTest::newRow("warning answered Yes") << Song0(3, 96, {Hex("00 FF 2F 00")}) << true << DocumentFailure::None
                                              << Texts{WarningText(smfmsg::FormatInvalidWarning)} << 1;
    }
    void openReportsWhyItFailed()
    {
        QFETCH(ByteString, bytes);
        QFETCH(bool, answerYes);
        QFETCH(DocumentFailure, failure);
        QFETCH(Texts, texts);
        QFETCH(int, events);
        QTemporaryDir dir;
        // The name of the file that is written holds a space, so such paths are covered as well.
        const QString path = bytes.empty() ? dir.filePath(QStringLiteral("gone.mid"))
                                           : Write(dir, QStringLiteral("a b.mid"), bytes);
        FakePrompter prompter;
        prompter.DefaultYes = answerYes;
        SongDocument document;
        const OpenResult result = document.Open(FilePath::FromText(path), prompter);
        QCOMPARE(result.Failure, failure);
        QCOMPARE(result.Opened(), failure == DocumentFailure::None);
        QCOMPARE(prompter.Texts(), texts);
        // The path is taken over even when the open fails, so it names the file that was tried.
        QCOMPARE(document.Path(), FilePath::FromText(path));
        QCOMPARE(document.State(), EditState::Unchanged);
        QCOMPARE(document.CurrentSong().IsEmpty(), !result.Opened());
        // Track 1 is looked at only after a successful open, since otherwise the song is empty.
        if (result.Opened())
            QCOMPARE(document.CurrentSong().EventCount(1), events);
    }

    void failedOpenLeavesTheSongAsItWas()
    {
        QTemporaryDir dir;
        FakePrompter prompter;
        SongDocument document;
        QVERIFY(document.Open(FilePath::FromText(Write(dir, QStringLiteral("a.mid"), NoteSong)), prompter).Opened());
        // Tracks and events count from 1. The value is written straight into the song, and
        // MarkChanged then tells the document about it.
        document.EditableSong().Event(1, 1).Data2 = 99;
        document.MarkChanged();
        // Only the four letters that start a MIDI file, with nothing of the header behind them:
        // the file is readable, but no song can be made of it.
        const QString bad = Write(dir, QStringLiteral("bad.mid"), BytesOf("MThd"));
        QCOMPARE(document.Open(FilePath::FromText(bad), prompter).Failure, DocumentFailure::Refused);
        // The caller decides about the changed song; the failed file is named.
        QCOMPARE(document.State(), EditState::Changed);
        QCOMPARE(document.CurrentSong().Event(1, 1).Data2, 99);
        QCOMPARE(document.Path(), FilePath::FromText(bad));
    }

    void revertReadsTheFileAgain_data()
    {
        QTest::addColumn<bool>("fileKept");
        QTest::newRow("file changed on disk") << true;
        QTest::newRow("file gone") << false;
    }
    void revertReadsTheFileAgain()
    {
        QFETCH(bool, fileKept);
        QTemporaryDir dir;
        FakePrompter prompter;
        SongDocument document;
        const QString path = Write(dir, QStringLiteral("r.mid"), NoteSong);
        QVERIFY(document.Open(FilePath::FromText(path), prompter).Opened());
        document.EditableSong().Event(1, 1).Data1 = 1;
        document.MarkChanged();
        // Either way the song in memory no longer matches the disk, so what Revert leaves must
        // come from the file and not from a kept copy.
        if (fileKept)
            Write(dir, QStringLiteral("r.mid"), OtherSong);
        else
            QVERIFY(QFile::remove(path));
        const OpenResult result = document.Revert(prompter);
        QCOMPARE(result.Opened(), fileKept);
        // Unchanged even when the file is gone, because the edit was dropped together with the
        // song.
        QCOMPARE(document.State(), EditState::Unchanged);
        QCOMPARE(document.Path(), FilePath::FromText(path));
        if (fileKept) {
            QCOMPARE(prompter.Texts(), Texts{});
            QCOMPARE(document.CurrentSong().EventCount(1), 2);
            QCOMPARE(document.CurrentSong().Event(1, 1).Data1, 0x3E);
        } else {
            QCOMPARE(prompter.Texts(), Texts{std::string(smfmsg::GeneralReadError)});
            // Unlike a failed Open, which keeps the old song, a failed Revert leaves an empty one.
            QVERIFY(document.CurrentSong().IsEmpty());
        }
    }

    // Follows one document from Unchanged to Changed, to Reverting and back to Unchanged. The
    // order of calls is the point of the test: DiscardChanges comes while a change is pending, and
    // Close comes after it.
    void editedStateNamesEachStep()
    {
        QTemporaryDir dir;
        FakePrompter prompter;
        SongDocument document;
        QCOMPARE(document.State(), EditState::Unchanged);
        QVERIFY(document.Open(FilePath::FromText(Write(dir, QStringLiteral("e.mid"), NoteSong)), prompter).Opened());
        QVERIFY(!document.HasUnsavedChanges());
        document.MarkChanged();
        QCOMPARE(document.State(), EditState::Changed);
        QVERIFY(document.HasUnsavedChanges());
        // A discarded change still shows as a change, but closing asks nothing.
        document.DiscardChanges();
        QCOMPARE(document.State(), EditState::Reverting);
        QVERIFY(!document.HasUnsavedChanges());
        // Only the address is kept, to be compared after Close and again after the next Open. A
        // document that replaced its song object instead of refilling it would fail there.
        const Song* before = &document.CurrentSong();
        document.Close();
        QCOMPARE(document.State(), EditState::Unchanged);
        QVERIFY(document.CurrentSong().IsEmpty());
        // Close empties the song but keeps the path, which the next Open uses to read the same
        // file again.
        QCOMPARE(document.Path(), FilePath::FromText(dir.filePath(QStringLiteral("e.mid"))));
        // Views hold on to the song: it stays where it was.
        QCOMPARE(&document.CurrentSong(), before);
        QVERIFY(document.Open(document.Path(), prompter).Opened());
        QCOMPARE(&document.CurrentSong(), before);
    }

    void saveReplacesTheFile_data()
    {
        QTest::addColumn<ByteString>("bytes");
        QTest::addColumn<bool>("answerYes");
        QTest::addColumn<Texts>("texts");
        QTest::addColumn<ByteString>("written");
        QTest::addColumn<std::vector<int>>("given");
        // The track is already closed, so nothing is asked and the file comes out byte for byte as
        // it was.
        QTest::newRow("closed track") << NoteSong << false << Texts{std::string(smfmsg::Saved)} << NoteSong
                                      << std::vector<int>{};
        // The question comes before the success message. After Yes the written file is four bytes
        // longer in its track, and track 1 is reported as changed by the save.
        QTest::newRow("End Of Track added") << OpenEnded << true
                                            << Texts{smfmsg::AddEndOfTrack(1), std::string(smfmsg::Saved)}
                                            << Song0(0, 96, {Hex("00 90 3C 40 00 FF 2F 00")}) << std::vector<int>{1};
        // No declines only the addition, not the save: the file is written with its track still
        // open and no track is reported.
        QTest::newRow("End Of Track refused") << OpenEnded << false
                                              << Texts{smfmsg::AddEndOfTrack(1), std::string(smfmsg::Saved)}
                                              << OpenEnded << std::vector<int>{};
    }
    void saveReplacesTheFile()
    {
        QFETCH(ByteString, bytes);
        QFETCH(bool, answerYes);
        QFETCH(Texts, texts);
        QFETCH(ByteString, written);
        QFETCH(std::vector<int>, given);
        QTemporaryDir dir;
        FakePrompter prompter;
        prompter.DefaultYes = true; // the load's own warnings
        SongDocument document;
        const QString path = Write(dir, QStringLiteral("s.mid"), bytes);
        QVERIFY(document.Open(FilePath::FromText(path), prompter).Opened());
        // Removes what the load showed, so the texts compared below are the save's alone.
        prompter.Calls.clear();
        prompter.DefaultYes = answerYes;
        // Without this the state would be Unchanged before the save too, and the check after it
        // would prove nothing.
        document.MarkChanged();
        const SaveOutcome outcome = document.Save(prompter);
        QVERIFY(outcome.Saved());
        // Lists the tracks by number, counted from 1, so that a caller can tell which ones gained
        // an event.
        QCOMPARE(outcome.TracksGivenEndOfTrack, given);
        QCOMPARE(outcome.WriteError, QString());
        QCOMPARE(prompter.Texts(), texts);
        QCOMPARE(Read(path), written);
        QCOMPARE(document.State(), EditState::Unchanged);
        // The song must be the only file left in the folder: a temporary file used for writing may
        // not stay behind.
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files), QStringList({"s.mid"}));
    }

    void saveAsNamesTheNewFileOnlyWhenItWorked_data()
    {
        QTest::addColumn<QString>("target"); // relative to the scratch folder
        QTest::addColumn<bool>("processable");
        QTest::addColumn<DocumentFailure>("failure");
        QTest::addColumn<Texts>("texts");
        QTest::newRow("a new file") << "copy.mid" << true << DocumentFailure::None << Texts{std::string(smfmsg::Saved)};
        // The test creates this folder first, so the target exists but cannot be replaced by a
        // file.
        QTest::newRow("a folder") << "sub" << true << DocumentFailure::NotWritten
                                  << Texts{std::string(smfmsg::DiskError)};
        // The folder none is not created, neither by the test nor by the save.
        QTest::newRow("a missing folder") << "none/x.mid" << true << DocumentFailure::NotWritten
                                          << Texts{std::string(smfmsg::DiskError)};
        QTest::newRow("a song the header cannot hold") << "copy.mid" << false << DocumentFailure::NotProcessed
                                                       << Texts{std::string(smfmsg::ProcessingError)};
    }
    void saveAsNamesTheNewFileOnlyWhenItWorked()
    {
        QFETCH(QString, target);
        QFETCH(bool, processable);
        QFETCH(DocumentFailure, failure);
        QFETCH(Texts, texts);
        QTemporaryDir dir;
        QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("sub")));
        FakePrompter prompter;
        SongDocument document;
        const QString path = Write(dir, QStringLiteral("s.mid"), NoteSong);
        QVERIFY(document.Open(FilePath::FromText(path), prompter).Opened());
        // 0x10000 is 65536, one more than the 16 bits of the header's division field can hold.
        if (!processable)
            document.EditableSong().TimeDivision = 0x10000;
        document.MarkChanged();
        const QString out = dir.filePath(target);
        const SaveOutcome outcome = document.SaveAs(FilePath::FromText(out), prompter);
        QCOMPARE(outcome.Failure, failure);
        QCOMPARE(prompter.Texts(), texts);
        // Only a failed write carries a reason from the system. A song that could not be turned
        // into bytes has a failure but no write error.
        QCOMPARE(outcome.WriteError.isEmpty(), failure != DocumentFailure::NotWritten);
        // Saving under another name must leave the file that was opened alone, whether it works or
        // not.
        QCOMPARE(Read(path), NoteSong);
        if (outcome.Saved()) {
            QCOMPARE(document.Path(), FilePath::FromText(out));
            QCOMPARE(document.State(), EditState::Unchanged);
            QCOMPARE(Read(out), NoteSong);
        } else {
            // After a failure the document still belongs to its old file and still counts as
            // changed, so the user can try another name without losing the edit.
            QCOMPARE(document.Path(), FilePath::FromText(path));
            QCOMPARE(document.State(), EditState::Changed);
            // Tests for a file and not for mere existence, because in one row the target is a
            // folder that rightly remains.
            QVERIFY(!QFileInfo(out).isFile());
        }
    }

    // A file too large to be read whole for its repair, cut short by another
    // hand after it was opened: the repair reaches bytes that are gone, and
    // ends with the read error instead of a song made of them.
    void repairOfAFileThatShrinksAfterItIsOpened_data()
    {
        QTest::addColumn<qint64>("left"); // the bytes the file keeps
        // The rows place the new end in four different regions, so that reads at different stages
        // of the repair run past it.
        QTest::newRow("to nothing") << qint64(0);
        QTest::newRow("inside the header") << qint64(10);
        QTest::newRow("after the song, before the bytes that follow it") << qint64(NoteSong.size() + 100);
        QTest::newRow("within the bytes that follow the song") << qint64(RepairReadWhole / 2);
    }
    void repairOfAFileThatShrinksAfterItIsOpened()
    {
        QFETCH(qint64, left);
        QTemporaryDir dir;
        const QString path = Write(dir, "large.mid", NoteSong);
        QFile file(path);
        // One MiB above the limit, so the repair has to read the file in parts.
        QVERIFY(file.resize(qint64(RepairReadWhole) + (1 << 20))); // sparse: the zeros take no room
        // The source must be opened while the file still has its full size. Cutting the file first
        // would only give a small file to repair and no missing bytes.
        const std::unique_ptr<FileSource> source = FileSource::Open(path);
        QVERIFY(source);
        QVERIFY(file.resize(left));
        const RepairResult result = RepairSongSource(*source);
        QVERIFY(!result.Repaired);
        QVERIFY(result.ReadFailed);
        // No repair entries may be listed either, since they would describe a song that was never
        // fully read.
        QCOMPARE(result.Entries.size(), std::size_t(0));
        QCOMPARE(result.Failure, std::string(smfmsg::GeneralReadError));
    }
};

QTEST_GUILESS_MAIN(TestSongDocument)
#include "tst_songdocument.moc"
