// The public test files: the reader's exact outcome for each, a lossless round
// trip for each that loads, and the same events as an independent reader (mido).
#include "fakeprompter.h"
#include "fileio.h"
#include "messages.h"
#include "reader.h"
#include "songcheck.h"
#include "writer.h"

#include <QDir>
#include <QProcess>
#include <QtTest>

#include <map>

namespace {

QString S(std::string_view text)
{
    return QString::fromLatin1(text.data(), qsizetype(text.size()));
}
QString W(std::string_view text)
{
    return QString::fromStdString(WarningText(text));
}

struct Outcome {
    QStringList No;       // messages with every warning answered No
    bool LoadsOnNo = true;
    QStringList Yes;      // messages with every warning answered Yes
    bool LoadsOnYes = true;
};

// Files not named here load without a single message.
std::map<QString, Outcome> ListedOutcomes()
{
    const QStringList general{S(smfmsg::GeneralReadError)};
    const QStringList notMidi{S(smfmsg::NotMidi)};
    const Outcome refused{general, false, general, false};
    std::map<QString, Outcome> outcomes{
        {"test-2-tracks-type-0.mid", {{W(smfmsg::Format0ManyTracks)}, false, {W(smfmsg::Format0ManyTracks)}, true}},
        // The last note's data byte is missing, so the End Of Track reaches past the file.
        {"test-corrupt-file-missing-byte.mid", refused},
        {"test-empty-file.mid", {notMidi, false, notMidi, false}},
        {"test-not-a-midi-file.mid", {notMidi, false, notMidi, false}},
        {"test-syx-7e-06-01-id-request.syx", {notMidi, false, notMidi, false}},
        {"test-non-midi-track.mid",
         {{S(smfmsg::TrackNotValid(1))}, false, {S(smfmsg::TrackNotValid(1))}, false}},
        // A meta event's status is repeated for a following data byte, which then
        // reads as a meta type with a length reaching past the file. This is where
        // mido differs by design: it reads the byte under the last channel status,
        // so it is no file to compare with.
        {"test-running-status-metaevent.mid", refused},
        // The same for a system-exclusive status (mido refuses this one too).
        {"test-running-status-sysex.mid", refused},
    };
    // Fx status bytes other than F0, F7 and FF are read as a length and data,
    // which in these files reach past the end.
    for (const char* name : {"all", "f1-xx", "f2-xx-xx", "f3-xx", "f4", "f5", "f6", "f8", "f9", "fa", "fb", "fc",
                             "fd", "fe"})
        outcomes[QString("test-illegal-message-%1.mid").arg(name)] = refused;
    return outcomes;
}

QStringList CorpusFiles()
{
    return QDir(BRONTAVEL_CORPUS_DIR).entryList({"*.mid", "*.syx"}, QDir::Files, QDir::Name);
}

ByteString Load(const QString& name)
{
    const auto bytes = ReadWholeFile(QString(BRONTAVEL_CORPUS_DIR "/") + name);
    return bytes ? *bytes : ByteString{};
}

std::optional<Song> Read(const ByteString& file, bool yes, QStringList* texts = nullptr)
{
    FakePrompter prompter;
    prompter.DefaultYes = yes;
    auto song = ReadSong(file, prompter);
    if (texts)
        for (const auto& call : prompter.Calls)
            *texts << QString::fromStdString(call.Text);
    return song;
}

QString Hex(const std::uint8_t* bytes, std::size_t count)
{
    QString text;
    for (std::size_t i = 0; i < count; ++i)
        text += QString::asprintf(i ? " %02X" : "%02X", bytes[i]);
    return text;
}

// The song in the line form that midoevents.py prints.
QStringList EventLines(const Song& song)
{
    QStringList lines{QString("format %1").arg(song.Format), QString("division %1").arg(song.TimeDivision)};
    for (int t = 1; t <= song.TrackCount(); ++t) {
        lines << QString("track %1").arg(t);
        for (const TrackEvent& event : song.TrackAt(t).Events) {
            ByteString bytes;
            if (event.Kind != 15) {
                bytes.push_back(event.Status());
                bytes.push_back(event.Data1);
                if (event.Kind != 12 && event.Kind != 13)
                    bytes.push_back(event.Data2);
            } else if (const DataRecord* record = song.RecordOf(event); event.IsMeta()) {
                bytes = {0xFF, record->MetaType};
                AppendVarLen(bytes, static_cast<std::uint32_t>(record->Data.size()));
                bytes.insert(bytes.end(), record->Data.begin(), record->Data.end());
            } else {
                // mido keeps neither the F0/F7 distinction nor the framing bytes of the data.
                auto first = record->Data.begin();
                auto last = record->Data.end();
                if (first != last && *first == 0xF0)
                    ++first;
                if (first != last && *(last - 1) == 0xF7)
                    --last;
                bytes.push_back(0xF0);
                bytes.insert(bytes.end(), first, last);
                bytes.push_back(0xF7);
            }
            lines << QString("%1 %2").arg(event.Time).arg(Hex(bytes.data(), bytes.size()));
        }
    }
    return lines;
}

void AddLoadingRows()
{
    QTest::addColumn<QString>("name");
    for (const QString& name : CorpusFiles())
        if (Read(Load(name), true))
            QTest::newRow(name.toUtf8().constData()) << name;
}

} // namespace

class TestCorpus : public QObject {
    Q_OBJECT
private slots:
    void everyFileHasItsOutcomeListed()
    {
        const QStringList files = CorpusFiles();
        QVERIFY2(!files.isEmpty(), BRONTAVEL_CORPUS_DIR);
        for (const auto& [name, outcome] : ListedOutcomes())
            QVERIFY2(files.contains(name), qPrintable(name + " is listed but missing"));
    }

    void outcomes_data()
    {
        QTest::addColumn<QString>("name");
        for (const QString& name : CorpusFiles())
            QTest::newRow(name.toUtf8().constData()) << name;
    }
    void outcomes()
    {
        QFETCH(QString, name);
        const auto listed = ListedOutcomes();
        const auto it = listed.find(name);
        const Outcome expected = it == listed.end() ? Outcome{} : it->second;
        const ByteString file = Load(name);
        QVERIFY(!file.empty() || name == "test-empty-file.mid");
        QStringList no;
        QStringList yes;
        QCOMPARE(Read(file, false, &no).has_value(), expected.LoadsOnNo);
        QCOMPARE(no, expected.No);
        QCOMPARE(Read(file, true, &yes).has_value(), expected.LoadsOnYes);
        QCOMPARE(yes, expected.Yes);
    }

    void roundTrip_data() { AddLoadingRows(); }
    void roundTrip()
    {
        QFETCH(QString, name);
        const std::optional<Song> loaded = Read(Load(name), true);
        QVERIFY(loaded);
        for (const bool writerYes : {true, false}) {
            Song saved = *loaded;
            FakePrompter writePrompter;
            writePrompter.DefaultYes = writerYes;
            const ImageResult first = BuildImage(saved, writePrompter);
            QVERIFY(first.Image);
            const std::optional<Song> reloaded = Read(*first.Image, true);
            QVERIFY(reloaded);
            QCOMPARE(QString::fromStdString(SongDifference(*reloaded, saved)), QString());
            Song again = *reloaded;
            const ImageResult second = BuildImage(again, writePrompter);
            QVERIFY(second.Image);
            QVERIFY2(*second.Image == *first.Image, "saving the reloaded song gives other bytes");
        }
    }

    void sameEventsAsMido_data() { AddLoadingRows(); }
    void sameEventsAsMido()
    {
        QFETCH(QString, name);
        const std::optional<Song> song = Read(Load(name), true);
        QVERIFY(song);

        QProcess mido;
        mido.start("/usr/bin/python3", {BRONTAVEL_MIDO_SCRIPT, QString(BRONTAVEL_CORPUS_DIR "/") + name});
        QVERIFY2(mido.waitForFinished(60000), "mido did not finish");
        const QString output = QString::fromUtf8(mido.readAllStandardOutput());
        QVERIFY2(mido.exitCode() == 0, qPrintable(output + QString::fromUtf8(mido.readAllStandardError())));
        const QStringList theirs = output.split('\n', Qt::SkipEmptyParts);
        const QStringList ours = EventLines(*song);
        for (qsizetype i = 0; i < std::min(ours.size(), theirs.size()); ++i)
            QCOMPARE(ours[i], theirs[i]);
        QCOMPARE(ours.size(), theirs.size());
    }
};

QTEST_GUILESS_MAIN(TestCorpus)
#include "tst_corpus.moc"
