// The repairing reader. A file the strict reader takes without a fault (its
// warnings about what the song can hold aside) is the strict reader's song; any
// other is read here, chunk by chunk and event by event, mending what it meets
// and saying so. Every search goes forward from where the reading stands and
// every look ahead is bounded, so no input makes it slow or large.
#include "repairreader.h"

#include "bytecursor.h"
#include "messages.h"
#include "parallel.h"
#include "reader.h"
#include "repairmessages.h"
#include "trackrepair.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <limits>
#include <memory>
#include <string_view>

using namespace repairbytes;

namespace {

// Threads pay off only once a file holds real work to share.
constexpr std::size_t ParallelFrom = 1 << 20;

template <class View>
std::uint32_t Big32(const View& f, std::size_t pos)
{
    return std::uint32_t(f[pos]) << 24 | std::uint32_t(f[pos + 1]) << 16 | std::uint32_t(f[pos + 2]) << 8 | f[pos + 3];
}

template <class View>
std::uint32_t Little32(const View& f, std::size_t pos)
{
    return std::uint32_t(f[pos + 3]) << 24 | std::uint32_t(f[pos + 2]) << 16 | std::uint32_t(f[pos + 1]) << 8 | f[pos];
}

template <class View>
bool AsciiTag(const View& f, std::size_t pos)
{
    for (std::size_t i = 0; i < 4; ++i)
        if (f[pos + i] < 0x20 || f[pos + i] > 0x7E)
            return false;
    return true;
}

template <class View>
std::string TagOf(const View& f, std::size_t pos)
{
    std::string tag(4, ' ');
    for (std::size_t i = 0; i < 4; ++i)
        tag[i] = static_cast<char>(f[pos + i]);
    return tag;
}


template <class View>
class Repairer {
public:
    explicit Repairer(const View& file) : whole_(file), f_(file) {}

    RepairResult Run()
    {
        RepairResult result;
        if (auto strict = StrictSong())
            result = {std::move(strict), {}, {}};
        else if (!ReadAll())
            result = {std::nullopt, {}, std::move(failure_)};
        else
            result = {std::move(song_), std::move(entries_), {}};
        // Bytes that could not be read were read as zeros: whatever came of
        // them is not the file's.
        if (whole_.ReadFailed())
            return {std::nullopt, {}, std::string(smfmsg::GeneralReadError), true};
        return result;
    }

private:
    // The strict reader's song when it needs nothing mended: no message but the
    // warnings about what a song may hold, and nothing after the last track.
    std::optional<Song> StrictSong() const
    {
        class Quiet final : public Prompter {
        public:
            bool Mended = false;
            PromptAnswer Show(std::string_view text, PromptIcon, PromptButtons buttons) override
            {
                if (!Kept(text))
                    Mended = true;
                return buttons == PromptButtons::YesNo ? PromptAnswer::Yes : PromptAnswer::Ok;
            }

        private:
            static bool Kept(std::string_view text)
            {
                for (const std::string_view kept : {smfmsg::FormatInvalidWarning, smfmsg::Format0ManyTracks,
                                                    smfmsg::ZeroTicksPerBeat, smfmsg::ZeroTicksPerFrame})
                    if (text == WarningText(kept))
                        return true;
                const std::string invalidEnd = WarningText(smfmsg::TrackEndInvalid(1));
                const std::string_view tail = std::string_view(invalidEnd).substr(invalidEnd.find(" is closed"));
                return text.starts_with("Warning: track ") && text.ends_with(tail);
            }
        };
        // Lengths that do not end at the file's end need mending: no strict reading then.
        if (DeclaredEnd() != whole_.size())
            return std::nullopt;
        Quiet quiet;
        std::optional<Song> song = whole_.ReadStrictly(quiet);
        if (!song || quiet.Mended)
            return std::nullopt;
        return song;
    }

    // Where the header's lengths and track count say the file ends.
    std::size_t DeclaredEnd() const
    {
        if (whole_.size() < 14)
            return None;
        std::uint64_t pos = 8 + std::uint64_t(Big32(whole_, 4));
        const int tracks = whole_[10] << 8 | whole_[11];
        for (int n = 0; n < tracks; ++n) {
            if (pos + 8 > whole_.size())
                return None;
            pos += 8 + std::uint64_t(Big32(whole_, static_cast<std::size_t>(pos) + 4));
        }
        return pos <= whole_.size() ? static_cast<std::size_t>(pos) : None;
    }

    std::int64_t Offset(std::size_t pos) const { return static_cast<std::int64_t>(base_ + pos); }

    // An entry about byte pos of the song's bytes.
    void Add(std::size_t pos, std::optional<std::int32_t> tick, std::string fault, std::string action)
    {
        entries_.push_back({Offset(pos), trackNumber_, tick, std::move(fault), std::move(action), 0});
    }

    bool Fail(std::string_view why)
    {
        failure_ = why;
        return false;
    }

    bool ReadAll()
    {
        Unwrap();
        std::size_t header = 0;
        if (!TagAt(f_, 0, "MThd")) {
            header = FindTag(f_, 0, "MThd");
            if (header == None)
                return Fail(repairmsg::NoHeader);
            Add(0, std::nullopt, repairmsg::fault::BytesBeforeHeader(static_cast<std::int64_t>(header)),
                repairmsg::action::Skipped(static_cast<std::int64_t>(header)));
            f_ = f_.Sub(header, f_.size() - header);
            base_ += header;
        }
        if (f_.size() < 14)
            return Fail(repairmsg::HeaderCut);

        const std::uint32_t headerLength = Big32(f_, 4);
        const int format = f_[8] << 8 | f_[9];
        const int declaredTracks = f_[10] << 8 | f_[11];
        const std::int32_t division = f_[12] << 8 | f_[13];
        std::size_t first = 14;
        if (headerLength != 6) {
            const std::uint64_t declared = 8 + std::uint64_t(headerLength);
            const std::size_t declaredAt = static_cast<std::size_t>(std::min<std::uint64_t>(declared, None - 1));
            if (headerLength > 6 && TagAt(f_, declaredAt, "MTrk")) {
                first = static_cast<std::size_t>(declared);
                Add(4, std::nullopt, repairmsg::fault::HeaderLength(headerLength),
                    repairmsg::action::HeaderExtraSkipped(headerLength - 6));
            } else {
                Add(4, std::nullopt, repairmsg::fault::HeaderLength(headerLength), repairmsg::action::HeaderSix());
            }
        }
        const std::size_t headerEntries = entries_.size();

        if (!ReadChunks(first) || !ReadDeferred() || !FillPool())
            return false;
        if (tracks_.empty())
            return Fail(repairmsg::NoTracks);
        const int present = static_cast<int>(tracks_.size());

        std::vector<RepairEntry> fields;
        trackNumber_ = 0;
        std::swap(fields, entries_);
        if (format >= 256)
            Add(8, std::nullopt, repairmsg::fault::HeaderFormat(format),
                repairmsg::action::FormatSet(present > 1 ? 1 : 0));
        if (declaredTracks != present)
            Add(10, std::nullopt, repairmsg::fault::TrackCount(declaredTracks, present),
                repairmsg::action::TracksPresent(present));
        std::swap(fields, entries_);
        entries_.insert(entries_.begin() + static_cast<std::ptrdiff_t>(headerEntries), fields.begin(), fields.end());

        song_.Format = static_cast<std::uint8_t>(format >= 256 ? (present > 1 ? 1 : 0) : format);
        song_.TimeDivision = division;
        song_.Slots[song_.Format] = std::move(tracks_);
        // In the order of the file: the tracks read side by side, the header's fields.
        std::stable_sort(entries_.begin(), entries_.end(),
                         [](const RepairEntry& a, const RepairEntry& b) { return a.Offset < b.Offset; });
        return true;
    }

    // The tracks whose lengths hold, each read on its own (side by side when the
    // file is large) by a reader of its own.
    bool ReadDeferred()
    {
        std::vector<std::vector<RepairEntry>> entries(deferred_.size());
        std::vector<std::string> failures(deferred_.size());
        ForEachIndex(deferred_.size(), f_.size() >= ParallelFrom, [&](std::size_t i) {
            const Deferred& chunk = deferred_[i];
            TrackRepairer<View> track(f_, base_, static_cast<int>(chunk.Index) + 1);
            // Read into vectors of this thread's own: the tracks' vectors lie side
            // by side, and growing them there would share their cache lines.
            Track events;
            std::vector<DataRecord> records;
            if (track.Read(chunk.Begin, chunk.End, true, events, records) != TrackStop::Cut || track.Failure().empty())
                track.Close(events, records, chunk.Begin);
            tracks_[chunk.Index] = std::move(events);
            records_[chunk.Index] = std::move(records);
            entries[i] = std::move(track.Entries());
            failures[i] = track.Failure();
        });
        for (std::size_t i = 0; i < deferred_.size(); ++i) {
            if (!failures[i].empty())
                return Fail(failures[i]);
            entries_.insert(entries_.end(), entries[i].begin(), entries[i].end());
        }
        return true;
    }

    // Moves every track's records into the pool, in the order of the tracks.
    bool FillPool()
    {
        for (std::size_t t = 0; t < tracks_.size(); ++t)
            for (TrackEvent& event : tracks_[t].Events) {
                if (event.Kind != EventKind::System)
                    continue;
                if (song_.DataCount() >= MaxDataRecords)
                    return Fail(repairmsg::TooManyRecords);
                song_.DataPool.push_back(std::move(records_[t][static_cast<std::size_t>(event.DataIndex() - 1)]));
                event.SetDataIndex(song_.DataCount());
            }
        return true;
    }

    // A RIFF RMID file holds the song in its "data" chunk; the chunks are word-aligned.
    void Unwrap()
    {
        if (whole_.size() < 12 || !TagAt(whole_, 0, "RIFF") || !TagAt(whole_, 8, "RMID"))
            return;
        std::size_t pos = 12;
        while (whole_.size() - pos >= 8) {
            const std::uint64_t length = Little32(whole_, pos + 4);
            if (TagAt(whole_, pos, "data")) {
                const std::size_t begin = pos + 8;
                const std::size_t size =
                    static_cast<std::size_t>(std::min<std::uint64_t>(length, whole_.size() - begin));
                f_ = whole_.Sub(begin, size);
                base_ = begin;
                Add(0, std::nullopt, repairmsg::fault::Riff(),
                    repairmsg::action::RiffData(static_cast<std::int64_t>(size),
                                                static_cast<std::int64_t>(whole_.size() - size)));
                entries_.back().Offset = static_cast<std::int64_t>(pos);
                return;
            }
            pos += 8 + static_cast<std::size_t>(std::min<std::uint64_t>(length + (length & 1), whole_.size()));
            if (pos > whole_.size())
                return;
        }
    }

    // The chunks from pos on: tracks, chunks of other types, and bytes that are none.
    bool ReadChunks(std::size_t pos)
    {
        const std::size_t size = f_.size();
        while (pos < size) {
            trackNumber_ = 0;
            const std::size_t left = size - pos;
            if (left < 8) {
                Add(pos, std::nullopt, repairmsg::fault::TrailingBytes(static_cast<std::int64_t>(left)),
                    repairmsg::action::Dropped(static_cast<std::int64_t>(left)));
                break;
            }
            const std::uint64_t length = Big32(f_, pos + 4);
            const std::uint64_t end = pos + 8 + length;
            if (TagAt(f_, pos, "MTrk")) {
                if (!ReadChunk(pos, length, false, pos))
                    return false;
                pos = next_;
                continue;
            }
            const bool fits = end <= size;
            const bool endsAtEnd =
                fits && length >= 4 && f_[end - 3] == 0xFF && f_[end - 2] == 0x2F && f_[end - 1] == 0;
            const bool beforeTag = fits && (end == size || TagAt(f_, static_cast<std::size_t>(end), "MTrk"));
            if (fits && (endsAtEnd || beforeTag) && StartsLikeTrack(pos + 8, static_cast<std::size_t>(end))
                && (!AsciiTag(f_, pos) || NearlyTrackTag(pos))) {
                if (!ReadChunk(pos, length, true, pos))
                    return false;
                pos = next_;
                continue;
            }
            if (fits && AsciiTag(f_, pos)) {
                Add(pos, std::nullopt, repairmsg::fault::AlienChunk(TagOf(f_, pos), static_cast<std::int64_t>(length)),
                    repairmsg::action::LeftOut());
                pos = static_cast<std::size_t>(end);
                continue;
            }
            const std::size_t tag = FindTag(f_, pos + 1, "MTrk");
            if (tag == None) {
                Add(pos, std::nullopt, repairmsg::fault::TrailingBytes(static_cast<std::int64_t>(left)),
                    repairmsg::action::Dropped(static_cast<std::int64_t>(left)));
                break;
            }
            Add(pos, std::nullopt, repairmsg::fault::NoChunk(static_cast<std::int64_t>(tag - pos)),
                repairmsg::action::SkippedToTag(Offset(tag)));
            pos = tag;
        }
        return true;
    }

    bool NearlyTrackTag(std::size_t pos) const
    {
        int same = 0;
        for (std::size_t i = 0; i < 4; ++i)
            same += f_[pos + i] == static_cast<std::uint8_t>("MTrk"[i]);
        return same >= 2;
    }

    // A delta time and a status byte.
    bool StartsLikeTrack(std::size_t begin, std::size_t end) const
    {
        auto in = f_.CursorAt(end, begin, Reach::Glance);
        const auto delta = in.VarLen();
        std::uint8_t status = 0;
        return delta && *delta >= 0 && in.Peek(status) && status >= 0x80;
    }

    // One track chunk at pos with its declared length; next_ is where the next chunk may begin.
    bool ReadChunk(std::size_t pos, std::uint64_t length, bool damagedTag, std::size_t tagAt)
    {
        if (tracks_.size() >= static_cast<std::size_t>(MaxTracks))
            return Fail(repairmsg::TooManyTracks);
        trackNumber_ = static_cast<int>(tracks_.size()) + 1;
        const std::size_t size = f_.size();
        const std::size_t begin = pos + 8;
        const std::uint64_t end = begin + length;
        // The length holds when the next chunk, or the end of the file, is where
        // it points, or when it ends with an End Of Track.
        const bool holds = end <= size
            && (end == size || TagAt(f_, static_cast<std::size_t>(end), "MTrk")
                || (size - end >= 8 && AsciiTag(f_, static_cast<std::size_t>(end)))
                || (length >= 4 && f_[end - 3] == 0xFF && f_[end - 2] == 0x2F && f_[end - 1] == 0));
        if (damagedTag)
            Add(tagAt, std::nullopt, repairmsg::fault::DamagedTag(TagOf(f_, tagAt)), repairmsg::action::ReadAsTrack());
        if (holds) {
            deferred_.push_back({tracks_.size(), begin, static_cast<std::size_t>(end)});
            tracks_.emplace_back();
            records_.emplace_back();
            next_ = static_cast<std::size_t>(end);
            return true;
        }
        Track track;
        std::vector<DataRecord> records;
        TrackRepairer<View> reader(f_, base_, trackNumber_);
        // An untrusted track never reads into the next "MTrk" tag: an event that reaches it is incomplete.
        const TrackStop stop = reader.Read(begin, reader.TrackEndFrom(begin), false, track, records);
        if ((stop == TrackStop::Cut && !reader.Failure().empty()) || !reader.Close(track, records, begin))
            return Fail(reader.Failure());
        next_ = reader.Next();
        std::string action;
        switch (stop) {
        case TrackStop::EndOfTrack: action = repairmsg::action::EndedAtEndOfTrack(Offset(reader.LastEventAt())); break;
        case TrackStop::Tag: action = repairmsg::action::EndedAtNextTag(Offset(next_)); break;
        case TrackStop::Limit:
        case TrackStop::Cut: action = next_ >= size ? repairmsg::action::EndedAtFileEnd()
                                                    : repairmsg::action::EndedAtNextTag(Offset(next_)); break;
        }
        const std::int64_t declared = static_cast<std::int64_t>(length);
        Add(pos, std::nullopt,
            end > size ? repairmsg::fault::LengthPastEnd(declared) : repairmsg::fault::LengthMisplaced(declared),
            std::move(action));
        entries_.insert(entries_.end(), reader.Entries().begin(), reader.Entries().end());
        tracks_.push_back(std::move(track));
        records_.push_back(std::move(records));
        return true;
    }

    struct Deferred {
        std::size_t Index; // in tracks_
        std::size_t Begin, End;
    };

    View whole_;
    View f_;               // the song's bytes: from the "MThd" on, within a RIFF wrapper's "data" chunk
    std::size_t base_ = 0; // where f_ begins in the file
    Song song_;
    SongSlot tracks_;
    std::vector<std::vector<DataRecord>> records_; // each track's, until they join the pool
    std::vector<Deferred> deferred_;
    std::vector<RepairEntry> entries_;
    std::string failure_;
    int trackNumber_ = 0;  // the track an entry is about; 0 for the header and the file
    std::size_t next_ = 0; // where the chunk just read ends
};

} // namespace

RepairResult RepairSong(std::span<const std::uint8_t> file)
{
    return Repairer<MemoryBytes>(MemoryBytes(file)).Run();
}

RepairResult RepairSong(const ByteSource& file, std::size_t readWholeUpTo)
{
    const std::size_t size = file.Size();
    if (size > readWholeUpTo)
        return Repairer<SourceBytes>(SourceBytes(file)).Run();
    const auto image = std::make_unique_for_overwrite<std::uint8_t[]>(size);
    std::size_t done = 0;
    while (done < size) {
        const std::size_t got = file.ReadAt(done, {image.get() + done, size - done});
        if (got == 0)
            return {std::nullopt, {}, std::string(smfmsg::GeneralReadError), true};
        done += got;
    }
    return RepairSong(std::span<const std::uint8_t>(image.get(), size));
}

std::string RepairEntryLine(const RepairEntry& entry)
{
    std::string line;
    const auto part = [&](std::string text) {
        line += line.empty() ? "" : ", ";
        line += text;
    };
    if (entry.Offset >= 0)
        part("offset " + repairmsg::Grouped(entry.Offset));
    if (entry.Track > 0)
        part("track " + repairmsg::Grouped(entry.Track));
    if (entry.Tick)
        part("tick " + repairmsg::Grouped(*entry.Tick));
    line += line.empty() ? "" : ": ";
    line += entry.Fault + "; " + entry.Action;
    if (entry.More > 0)
        line += repairmsg::MoreLikeIt(entry.More, entry.Track);
    return line;
}
