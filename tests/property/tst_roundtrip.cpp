// Random valid files, built together with the song they must load to: every
// event kind, running status wherever the reader allows it, data and delta times
// of every variable-length class. Load, save, load again: nothing may change.
#include "fakeprompter.h"
#include "reader.h"
#include "smfbuilder.h"
#include "songcheck.h"
#include "writer.h"

#include <QtTest>

#include <random>

namespace {

// Builds random song files from a seed and checks that loading and saving them loses nothing.
// SongMaker puts an event down twice, as bytes in the track body and as an entry of the expected
// song, so the reader's result is compared with an answer the reader had no part in. Its calls
// must come as Header, then BeginTrack, events and EndTrack per track, because track pointer,
// running time and last status are shared between them. MakeRandomSong drives it with the
// generator it also draws from, and CheckRoundTrip takes the loaded song through the writer twice.
constexpr std::uint32_t VarLenClassStart[] = {0, 128, 16384, 2097152, 268435456};

class Rng {
public:
    explicit Rng(std::uint32_t seed) : gen_(seed) {}
    // Uniform enough for tests and the same on every standard library.
    std::uint32_t Below(std::uint32_t n) { return static_cast<std::uint32_t>(gen_() % n); }
    // Both ends are included. The range must stay short of all 32 bits, or the count wraps to 0
    // and Below would divide by it.
    std::uint32_t Between(std::uint32_t low, std::uint32_t high) { return low + Below(high - low + 1); }
    bool OneIn(std::uint32_t n) { return Below(n) == 0; }
    // A number whose variable-length form has `bytes` bytes (1..4).
    std::uint32_t OfClass(int bytes)
    {
        // A class ends just below the start of the next one: two bytes give 128 to 16383. The
        // fifth entry serves only to end class 4 at 268435455.
        return Between(VarLenClassStart[bytes - 1], VarLenClassStart[bytes] - 1);
    }

private:
    std::mt19937 gen_;
};

// Writes a file and, beside it, the song the reader must make of it.
class SongMaker {
public:
    explicit SongMaker(Rng& rng) : rng_(rng) {}

    Song expected;
    ByteString file;
    bool allClosed = true;
    int runningStatusUses = 0;

    void Header(int format, int tracks, int division)
    {
        expected.Format = static_cast<std::uint8_t>(format);
        expected.TimeDivision = division;
        // The format is also the index of the slot holding the tracks. Sizing it before any track
        // begins keeps the pointer taken in BeginTrack valid.
        expected.Slots[static_cast<std::size_t>(format)].resize(static_cast<std::size_t>(tracks));
        file = smf({"MThd", u32(6), u16(static_cast<std::uint32_t>(format)), u16(static_cast<std::uint32_t>(tracks)),
                    u16(static_cast<std::uint32_t>(division))});
    }

    void BeginTrack(int t)
    {
        track_ = &expected.Slots[expected.Format][static_cast<std::size_t>(t - 1)];
        body_.clear();
        time_ = 0;
        // No status equals -1, so the first event of a track has its status byte written: running
        // status does not carry over from the track before.
        previous_ = -1;
    }
    void EndTrack()
    {
        // The chunk can be made only now, as its length comes from the finished body.
        const ByteString chunk = Chunk("MTrk", body_);
        file.insert(file.end(), chunk.begin(), chunk.end());
    }

    void Channel(std::uint32_t delta, int kind, int channel, std::uint8_t d1, std::uint8_t d2)
    {
        TrackEvent event = Start(delta, kind, channel);
        // Program change (12) and channel pressure (13) carry one data byte; the expected Data2 is
        // then 0, whatever was passed as d2.
        const bool twoBytes = kind != 12 && kind != 13;
        event.Data1 = d1;
        event.Data2 = twoBytes ? d2 : 0;
        // d1 must be below 128: it is the next byte when the status is left out.
        Status(event, true);
        body_.push_back(d1);
        if (twoBytes)
            body_.push_back(d2);
        track_->Events.push_back(event);
    }

    // Meta (channel 15) or system exclusive and other Fx events.
    void Data(std::uint32_t delta, int channel, std::uint8_t metaType, ByteString data)
    {
        TrackEvent event = Start(delta, 15, channel);
        const ByteString length = EncodeVarLen(static_cast<std::uint32_t>(data.size()));
        // The byte right after the status decides whether the status may be left out. For a system
        // event that is the start of the length: 5 data bytes give 05, which can follow directly,
        // but 128 give 81 00, and 81 would be taken for a status.
        const std::uint8_t firstByte = channel == 15 ? metaType : length.front();
        Status(event, firstByte < 128);
        if (channel == 15)
            body_.push_back(metaType);
        body_.insert(body_.end(), length.begin(), length.end());
        body_.insert(body_.end(), data.begin(), data.end());
        const auto index = expected.AppendRecord();
        QVERIFY(index);
        // The data is moved away here, so it must already have been copied into the body.
        expected.Record(*index) = {channel == 15 ? metaType : std::uint8_t(0), std::move(data)};
        event.SetDataIndex(*index);
        track_->Events.push_back(event);
    }

    void RandomEvent(std::uint32_t delta)
    {
        switch (rng_.Below(4)) {
        case 0:
        case 1: {
            const int kind = static_cast<int>(rng_.Between(8, 14));
            // Repeat the last status often, so that running status is common.
            const bool repeat = previous_ >= 0x80 && previous_ < 0xF0 && rng_.OneIn(2);
            // The last status splits back into its halves: 0x93 gives kind 9 and channel 3.
            Channel(delta, repeat ? previous_ >> 4 : kind, repeat ? previous_ & 15 : static_cast<int>(rng_.Below(16)),
                    static_cast<std::uint8_t>(rng_.Below(128)), static_cast<std::uint8_t>(rng_.Below(128)));
            break;
        }
        case 2: {
            // Meta types below 128 can follow a meta event under running status.
            const auto type = static_cast<std::uint8_t>(rng_.OneIn(8) ? rng_.Between(128, 255) : rng_.Below(128));
            Data(delta, 15, type, RandomData());
            break;
        }
        default: {
            // F0, F7, and the other Fx statuses, which the reader takes as length and data.
            const int channel = rng_.OneIn(3) ? static_cast<int>(rng_.Below(15)) : (rng_.OneIn(2) ? 0 : 7);
            Data(delta, channel, 0, RandomData());
            break;
        }
        }
    }

    void EndOfTrack(std::uint32_t delta) { Data(delta, 15, 0x2F, {}); }

    ByteString Bytes(std::size_t count)
    {
        ByteString data(count);
        for (auto& b : data)
            b = static_cast<std::uint8_t>(rng_.Below(256));
        return data;
    }

private:
    TrackEvent Start(std::uint32_t delta, int kind, int channel)
    {
        // The delta time comes first in the file, so Start must run before Status and before any
        // data byte is added.
        AppendVarLen(body_, delta);
        time_ += delta;
        TrackEvent event;
        event.Time = static_cast<std::int32_t>(time_);
        event.Kind = static_cast<std::uint8_t>(kind);
        event.Channel = static_cast<std::uint8_t>(channel);
        return event;
    }

    // The status byte; mostly left out under running status when the next byte allows it.
    void Status(const TrackEvent& event, bool nextIsData)
    {
        const int status = event.Status();
        // Three of four possible chances are taken, so files also hold repeated statuses that are
        // written out.
        const bool running = status == previous_ && nextIsData && !rng_.OneIn(4);
        if (running)
            ++runningStatusUses;
        else
            body_.push_back(static_cast<std::uint8_t>(status));
        // Set for meta and system events too, so these can be followed by running status as well.
        previous_ = status;
    }

    ByteString RandomData()
    {
        // Mostly short; lengths of two and three varlen bytes now and then.
        const std::uint32_t pick = rng_.Below(40);
        // The largest class is scaled down to 16640 to 49151 bytes, which still needs a three-byte
        // length but keeps the files small.
        const std::size_t size = pick == 0 ? rng_.OfClass(3) / 64 + 16384 : pick < 4 ? rng_.Between(128, 600)
                                                                         : pick < 8 ? 0 : rng_.Below(128);
        return Bytes(size);
    }

    Rng& rng_;
    Track* track_ = nullptr;
    ByteString body_;
    std::int64_t time_ = 0;
    int previous_ = -1;
};

std::uint32_t RandomDelta(Rng& rng)
{
    const std::uint32_t pick = rng.Below(100);
    if (pick < 40)
        return 0;
    if (pick < 85)
        return rng.OfClass(1);
    if (pick < 97)
        return rng.OfClass(2);
    if (pick < 99)
        return rng.OfClass(3);
    // The result lies between 131072 and 16777215. A track has at most 120 events, and 120 times
    // 16777215 is 2013265800, still below 2147483647. Most results keep a four-byte form.
    return rng.OfClass(4) / 16; // keeps the running time within 32 bits
}

void MakeRandomSong(SongMaker& maker, Rng& rng)
{
    const int format = static_cast<int>(rng.OneIn(10) ? rng.Between(3, 255) : rng.Below(3));
    const int tracks = format == 0 && !rng.OneIn(10) ? 1 : static_cast<int>(rng.Between(1, 6));
    // Neither kind of division may draw a warning, since randomSongs predicts when the reader
    // stays silent. Setting the lowest bit keeps the ticks per frame of an SMPTE division from
    // being 0: 0x1200 becomes 0x9201.
    const int division = static_cast<int>(rng.OneIn(5) ? 0x8000 | rng.Between(0x0001, 0x7FFF) | 1
                                                       : rng.Between(1, 0x7FFF));
    maker.Header(format, tracks, division);
    for (int t = 1; t <= tracks; ++t) {
        maker.BeginTrack(t);
        const int events = static_cast<int>(rng.Below(120));
        for (int e = 0; e < events; ++e)
            maker.RandomEvent(RandomDelta(rng));
        // A track without events is closed in every case, because an empty track has a message of
        // its own, which allClosed does not account for.
        if (events == 0 || !rng.OneIn(8))
            maker.EndOfTrack(RandomDelta(rng));
        else
            maker.allClosed = false;
        maker.EndTrack();
    }
}

// Loads a file with every warning answered Yes.
std::optional<Song> Load(const ByteString& file, std::vector<std::string>* texts = nullptr)
{
    FakePrompter prompter;
    prompter.DefaultYes = true;
    auto song = ReadSong(file, prompter);
    if (texts)
        *texts = prompter.Texts();
    return song;
}

// Load → save → load, and the saved image a fixed point of the writer.
void CheckRoundTrip(const Song& loaded, bool writerYes)
{
    // BuildImage works on a copy, and the reloaded song is compared with that copy as the writer
    // left it, not with the song passed in.
    Song saved = loaded;
    FakePrompter writePrompter;
    writePrompter.DefaultYes = writerYes;
    const ImageResult first = BuildImage(saved, writePrompter);
    QVERIFY(first.Image);
    const std::optional<Song> reloaded = Load(*first.Image);
    QVERIFY(reloaded);
    QCOMPARE(QString::fromStdString(SongDifference(*reloaded, saved)), QString());
    // Exact equality is asked for only when the writer added no end of track; otherwise the
    // comparison above has to do.
    if (first.TracksGivenEndOfTrack.empty())
        QVERIFY(*reloaded == saved);
    Song again = *reloaded;
    const ImageResult second = BuildImage(again, writePrompter);
    QVERIFY(second.Image);
    QVERIFY2(*second.Image == *first.Image, "the writer's output is no fixed point");
    // With Yes as the answer, the first save must have closed the open tracks, so the second finds
    // none to close.
    QVERIFY(second.TracksGivenEndOfTrack.empty() || !writerYes);
}

} // namespace

class TestRoundTrip : public QObject {
    Q_OBJECT
    int runningStatusUses_ = 0;

private slots:
    void randomSongs_data()
    {
        QTest::addColumn<uint>("seed");
        for (uint seed = 1; seed <= 400; ++seed)
            QTest::newRow(qPrintable(QString("seed %1").arg(seed))) << seed;
    }
    void randomSongs()
    {
        QFETCH(uint, seed);
        Rng rng(seed);
        SongMaker maker(rng);
        MakeRandomSong(maker, rng);

        std::vector<std::string> texts;
        const std::optional<Song> loaded = Load(maker.file, &texts);
        QVERIFY(loaded);
        QCOMPARE(QString::fromStdString(SongDifference(*loaded, maker.expected)), QString());
        QVERIFY(*loaded == maker.expected);
        // Silence is expected exactly when every track was closed, the format is 0 to 2, and a
        // file of format 0 has a single track. A needless warning fails here just as a lost one
        // does.
        QCOMPARE(texts.empty(), maker.allClosed && loaded->Format <= 2
                                    && (loaded->Format != 0 || loaded->TrackCount() == 1));
        CheckRoundTrip(*loaded, true);
        CheckRoundTrip(*loaded, false);
        // Summed over all seeds, as the rows run on one test object. A seed that fails earlier
        // adds nothing.
        runningStatusUses_ += maker.runningStatusUses;
    }
    // Reads the sum left by randomSongs, so it must stay declared after it. It guards the
    // generator: without enough running status the random songs would pass while testing little of
    // it.
    void randomSongsUseRunningStatus() { QVERIFY(runningStatusUses_ > 1000); }

    // Data at both ends of every variable-length class, and the largest delta.
    void lengthClassBoundaries()
    {
        Rng rng(7);
        SongMaker maker(rng);
        maker.Header(1, 1, 96);
        maker.BeginTrack(1);
        // Each size is used for a meta event, an F0 and an F7. Only the F0 has a delta, of 1, so
        // the eight sizes bring the time to 8.
        for (const std::uint32_t size : {0u, 1u, 127u, 128u, 16383u, 16384u, 2097151u, 2097152u}) {
            maker.Data(0, 15, 0x01, maker.Bytes(size));
            maker.Data(1, 0, 0, maker.Bytes(size));
            maker.Data(0, 7, 0, maker.Bytes(size));
        }
        for (const std::uint32_t delta : {127u, 128u, 16383u, 16384u, 2097151u, 2097152u, 268435455u})
            maker.Channel(delta, 9, 3, 60, 64);
        maker.EndOfTrack(0);
        maker.EndTrack();

        const std::optional<Song> loaded = Load(maker.file);
        QVERIFY(loaded);
        QVERIFY(*loaded == maker.expected);
        // The end of track has delta 0 and so carries the whole sum: the seven deltas plus the 8
        // ticks from the data events, 272662788.
        QCOMPARE(loaded->TrackAt(1).Events.back().Time, 268435455 + 2097152 + 2097151 + 16384 + 16383 + 128 + 127 + 8);
        CheckRoundTrip(*loaded, true);
    }
};

int RunFuzzCaseTests(int argc, char** argv);

int main(int argc, char** argv)
{
    TestRoundTrip roundTrip;
    // The two results are joined by OR, so a failure in either run leaves the exit status other
    // than 0, and the second runs even after the first has failed.
    int status = QTest::qExec(&roundTrip, argc, argv);
    status |= RunFuzzCaseTests(argc, argv);
    return status;
}
#include "tst_roundtrip.moc"
