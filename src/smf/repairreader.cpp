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

#include <algorithm>
#include <array>
#include <cstring>
#include <limits>
#include <memory>
#include <string_view>

namespace {

using Bytes = std::span<const std::uint8_t>;
constexpr std::size_t None = std::numeric_limits<std::size_t>::max();

// Threads pay off only once a file holds real work to share.
constexpr std::size_t ParallelFrom = 1 << 20;

// How many events a look ahead reads before it calls a reading good; once a
// track's look aheads have read ProbeShare events for each event it holds
// (and a start), they read ProbeShort each, so that a track of nothing but
// faults still costs time in step with its length.
constexpr int ProbeEvents = 256;
constexpr int ProbeShort = 8;
constexpr std::int64_t ProbeShare = 64;
constexpr std::int64_t ProbeFirst = 4096;

bool TagAt(Bytes f, std::size_t pos, std::string_view tag)
{
    return pos <= f.size() && f.size() - pos >= 4 && std::memcmp(f.data() + pos, tag.data(), 4) == 0;
}

std::size_t FindTag(Bytes f, std::size_t from, std::string_view tag)
{
    if (from >= f.size())
        return None;
    const auto found = std::search(f.begin() + static_cast<std::ptrdiff_t>(from), f.end(), tag.begin(), tag.end());
    return found == f.end() ? None : static_cast<std::size_t>(found - f.begin());
}

std::uint32_t Big32(Bytes f, std::size_t pos)
{
    return std::uint32_t(f[pos]) << 24 | std::uint32_t(f[pos + 1]) << 16 | std::uint32_t(f[pos + 2]) << 8 | f[pos + 3];
}

std::uint32_t Little32(Bytes f, std::size_t pos)
{
    return std::uint32_t(f[pos + 3]) << 24 | std::uint32_t(f[pos + 2]) << 16 | std::uint32_t(f[pos + 1]) << 8 | f[pos];
}

bool AsciiTag(Bytes f, std::size_t pos)
{
    for (std::size_t i = 0; i < 4; ++i)
        if (f[pos + i] < 0x20 || f[pos + i] > 0x7E)
            return false;
    return true;
}

std::string_view TagOf(Bytes f, std::size_t pos)
{
    return {reinterpret_cast<const char*>(f.data() + pos), 4};
}

bool IsChannelStatus(std::uint8_t status)
{
    return IsChannelKind(static_cast<std::uint8_t>(status >> 4));
}

int DataBytes(std::uint8_t status)
{
    return HasOneDataByte(static_cast<std::uint8_t>(status >> 4)) ? 1 : 2;
}

// The data bytes of a system common or real-time status; none for F0, F7 and FF.
std::optional<int> FixedDataBytes(std::uint8_t status)
{
    switch (status) {
    case 0xF1:
    case 0xF3: return 1;
    case 0xF2: return 2;
    case 0xF0:
    case 0xF7:
    case 0xFF: return std::nullopt;
    default: return 0;
    }
}

// A strict reading from a point on, as far as it goes cleanly.
enum class ProbeStart {
    Event,  // an event begins at the position: its delta time first
    Status, // a status byte, which begins an event without a delta time
    Body,   // the data of an event whose status is given
};

// A reading that ends with End Of Track where the track ends, or is still
// clean after ProbeEvents events (the look ahead cannot tell those apart),
// ranks above one that reaches the end without End Of Track; a reading that
// fails ranks by how far it got.
constexpr std::int64_t Clean = std::numeric_limits<std::int64_t>::max();
constexpr std::int64_t Survived = Clean;
constexpr std::int64_t ReachedEnd = Clean - 1;

// Grouped faults: each kind is reported once per track, with a count of the rest.
enum class Group { None, RunningContinued, RunningSkipped, MessageDropped, BitFlipped, SystemMessage, Count };

enum class TrackStop { Limit, EndOfTrack, Tag, Cut };

class Repairer {
public:
    explicit Repairer(Bytes file) : whole_(file), f_(file) {}

    RepairResult Run()
    {
        if (auto strict = StrictSong())
            return {std::move(strict), {}, {}};
        if (!ReadAll())
            return {std::nullopt, {}, std::move(failure_)};
        return {std::move(song_), std::move(entries_), {}};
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
        std::optional<Song> song = ReadSong(whole_, quiet);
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
    void Add(std::size_t pos, std::optional<std::int32_t> tick, std::string fault, std::string action,
             Group group = Group::None)
    {
        if (group != Group::None) {
            std::size_t& first = groups_[static_cast<std::size_t>(group)];
            if (first != None) {
                ++entries_[first].More;
                return;
            }
            first = entries_.size();
        }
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
            f_ = f_.subspan(header);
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
            if (headerLength > 6 && TagAt(f_, static_cast<std::size_t>(std::min<std::uint64_t>(declared, None - 1)), "MTrk")) {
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
            Repairer track(f_, base_, static_cast<int>(chunk.Index) + 1);
            // Read into vectors of this thread's own: the tracks' vectors lie side
            // by side, and growing them there would share their cache lines.
            Track events;
            std::vector<DataRecord> records;
            if (track.ReadEvents(chunk.Begin, chunk.End, true, events, records) != TrackStop::Cut
                || track.failure_.empty())
                track.Close(events, records, chunk.Begin);
            tracks_[chunk.Index] = std::move(events);
            records_[chunk.Index] = std::move(records);
            entries[i] = std::move(track.entries_);
            failures[i] = std::move(track.failure_);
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
                const std::size_t size = static_cast<std::size_t>(std::min<std::uint64_t>(length, whole_.size() - begin));
                f_ = whole_.subspan(begin, size);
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
            const bool endsAtEnd = fits && length >= 4 && f_[end - 3] == 0xFF && f_[end - 2] == 0x2F && f_[end - 1] == 0;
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
        ByteCursor in(f_.first(end), begin);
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
        groups_.fill(None);
        const std::size_t size = f_.size();
        const std::size_t begin = pos + 8;
        const std::uint64_t end = begin + length;
        // The length holds when the next chunk, or the end of the file, is where
        // it points, or when it ends with an End Of Track.
        const bool holds = end <= size
            && (end == size || TagAt(f_, static_cast<std::size_t>(end), "MTrk")
                || (size - end >= 8 && AsciiTag(f_, static_cast<std::size_t>(end)))
                || (length >= 4 && f_[end - 3] == 0xFF && f_[end - 2] == 0x2F && f_[end - 1] == 0));
        const std::size_t chunkEntry = entries_.size();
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
        {
            const TrackStop stop = ReadEvents(begin, size, false, track, records);
            if (stop == TrackStop::Cut && failure_.size())
                return false;
            std::string action;
            switch (stop) {
            case TrackStop::EndOfTrack: action = repairmsg::action::EndedAtEndOfTrack(Offset(lastEventAt_)); break;
            case TrackStop::Tag: action = repairmsg::action::EndedAtNextTag(Offset(next_)); break;
            case TrackStop::Limit:
            case TrackStop::Cut: action = next_ >= size ? repairmsg::action::EndedAtFileEnd()
                                                        : repairmsg::action::EndedAtNextTag(Offset(next_)); break;
            }
            const std::int64_t declared = static_cast<std::int64_t>(length);
            RepairEntry entry{Offset(pos), trackNumber_, std::nullopt,
                              end > size ? repairmsg::fault::LengthPastEnd(declared)
                                         : repairmsg::fault::LengthMisplaced(declared),
                              std::move(action), 0};
            entries_.insert(entries_.begin() + static_cast<std::ptrdiff_t>(chunkEntry + (damagedTag ? 1 : 0)),
                            std::move(entry));
            for (std::size_t& first : groups_)
                if (first != None && first >= chunkEntry)
                    ++first;
        }
        if (!Close(track, records, begin))
            return false;
        tracks_.push_back(std::move(track));
        records_.push_back(std::move(records));
        return true;
    }

    // Ends the track with an End Of Track.
    bool Close(Track& track, std::vector<DataRecord>& records, std::size_t begin)
    {
        std::vector<TrackEvent>& events = track.Events;
        const bool closed = !events.empty() && events.back().IsMeta()
            && records[static_cast<std::size_t>(events.back().DataIndex() - 1)].MetaType == MetaType::EndOfTrack;
        if (!closed) {
            if (events.size() >= static_cast<std::size_t>(MaxEvents))
                return Fail(repairmsg::TooManyEvents(trackNumber_));
            const std::int32_t tick = events.empty() ? 0 : events.back().Time;
            Add(events.empty() ? begin : lastEventEnd_, tick,
                events.empty() ? repairmsg::fault::EmptyTrack() : repairmsg::fault::NoEndOfTrack(),
                repairmsg::action::EndOfTrackAdded(tick));
            DataRecord& end = records.emplace_back();
            end.MetaType = NumberOf(MetaType::EndOfTrack);
            events.push_back(MetaEvent(tick, static_cast<int>(records.size())));
        }
        return true;
    }

    // Where the track's bytes end when its length cannot be trusted: the next
    // "MTrk" tag from pos on, or the end of the file.
    std::size_t TrackEndFrom(std::size_t pos) const
    {
        const std::size_t tag = FindTag(f_, pos, "MTrk");
        return tag == None ? f_.size() : tag;
    }

    // The events from begin up to limit. Trusted: limit is where the chunk's
    // length ends. Otherwise limit is the end of the file and the track ends at
    // its End Of Track or at the next "MTrk" tag.
    TrackStop ReadEvents(std::size_t begin, std::size_t limit, bool trusted, Track& track,
                         std::vector<DataRecord>& records)
    {
        limit_ = limit;
        trusted_ = trusted;
        probeBudget_ = ProbeFirst;
        ByteCursor in(f_.first(limit), begin);
        std::vector<TrackEvent>& events = track.Events;
        // The smallest event takes two bytes; no track holds more than MaxEvents.
        events.reserve(std::min<std::size_t>((limit - std::min(limit, begin)) / 2 + 1, MaxEvents));
        std::int64_t time = 0;
        std::optional<std::uint8_t> previous; // the status of the event before
        std::optional<std::uint8_t> channel;  // the last channel status
        bool resume = false;                  // a status byte begins the next event, without a delta time
        std::optional<std::size_t> movedEnd;  // an End Of Track with events after it: its place in events
        int afterEnd = 0;
        std::size_t movedEndAt = 0;
        lastEventAt_ = begin;
        lastEventEnd_ = begin;
        const auto incomplete = [&](std::size_t at) {
            if (limit > at)
                Add(at, std::nullopt, repairmsg::fault::IncompleteEvent(static_cast<std::int64_t>(limit - at)),
                    repairmsg::action::Dropped(static_cast<std::int64_t>(limit - at)));
            next_ = limit;
            return TrackStop::Limit;
        };
        const auto cut = [&](std::size_t at, std::optional<std::int32_t> tick, std::string fault) {
            next_ = trusted ? limit : TrackEndFrom(at);
            Add(at, tick, std::move(fault), repairmsg::action::CutHere());
            return TrackStop::Cut;
        };
        TrackStop stop = TrackStop::Limit;
        for (;;) {
            const std::size_t at = in.Position();
            if (!resume) {
                if (at >= limit) {
                    next_ = limit;
                    stop = TrackStop::Limit;
                    break;
                }
                if (!trusted && TagAt(f_, at, "MTrk")) {
                    next_ = at;
                    stop = TrackStop::Tag;
                    break;
                }
                const auto delta = in.VarLen();
                if (!delta) {
                    stop = incomplete(at);
                    break;
                }
                if (*delta < 0) {
                    stop = cut(at, std::nullopt, repairmsg::fault::LongVarLen());
                    break;
                }
                time += *delta;
                if (time > INT32_MAX) {
                    stop = cut(at, std::nullopt, repairmsg::fault::TimePastLimit());
                    break;
                }
            }
            const std::int32_t tick = static_cast<std::int32_t>(time);
            resume = false;
            std::uint8_t b = 0;
            if (!in.Peek(b)) {
                stop = incomplete(at);
                break;
            }
            std::uint8_t status = 0;
            if (b >= 0x80) {
                status = b;
                in.Skip();
            } else if (previous && IsChannelStatus(*previous)) {
                status = *previous;
            } else if (previous) {
                // After a meta or system-exclusive event: the strict reading repeats
                // its status; players continue the last channel status.
                const std::size_t here = in.Position();
                const std::int64_t strict = Probe(here, previous, ProbeStart::Body, *previous);
                const std::size_t next = channel ? here : NextStatus(here);
                const std::int64_t other = channel ? Probe(here, channel, ProbeStart::Body, *channel)
                    : next == None                 ? std::int64_t(-1)
                                                   : Probe(next, std::nullopt, ProbeStart::Status, 0);
                if (strict >= other) {
                    status = *previous;
                } else if (channel) {
                    status = *channel;
                    Add(here, tick, repairmsg::fault::RunningAfterSystem(),
                        repairmsg::action::ChannelStatusContinues(*channel), Group::RunningContinued);
                } else {
                    Add(here, tick, repairmsg::fault::RunningAfterSystem(), repairmsg::action::SkippedToStatus(),
                        Group::RunningSkipped);
                    in.MoveTo(next);
                    in.Byte(status);
                }
            } else {
                const std::size_t here = in.Position();
                const std::size_t next = NextStatus(here);
                if (next == None) {
                    Add(here, tick, repairmsg::fault::FirstEventData(static_cast<std::int64_t>(limit - here)),
                        repairmsg::action::Dropped(static_cast<std::int64_t>(limit - here)));
                    next_ = limit;
                    stop = TrackStop::Limit;
                    break;
                }
                Add(here, tick, repairmsg::fault::FirstEventData(static_cast<std::int64_t>(next - here)),
                    repairmsg::action::Skipped(static_cast<std::int64_t>(next - here)));
                in.MoveTo(next);
                in.Byte(status);
            }

            TrackEvent event;
            event.Time = tick;
            event.Kind = static_cast<std::uint8_t>(status >> 4);
            event.Channel = status & 15;
            if (IsChannelStatus(status)) {
                std::array<std::uint8_t, 2> data{};
                const int count = DataBytes(status);
                bool dropped = false;
                bool short_ = false;
                for (int i = 0; i < count; ++i) {
                    std::uint8_t d = 0;
                    if (!in.Peek(d)) {
                        short_ = true;
                        break;
                    }
                    if (d >= 0x80) {
                        const std::size_t here = in.Position();
                        const std::int64_t flipped = FlippedScore(here, count - i, status);
                        const std::int64_t cutShort = Probe(here, std::nullopt, ProbeStart::Status, 0);
                        if (cutShort > flipped) {
                            Add(here, tick, repairmsg::fault::StatusInData(d), repairmsg::action::MessageDropped(),
                                Group::MessageDropped);
                            dropped = true;
                            break;
                        }
                        Add(here, tick, repairmsg::fault::StatusInData(d), repairmsg::action::LowSevenBits(d & 127),
                            Group::BitFlipped);
                        d &= 127;
                    }
                    data[static_cast<std::size_t>(i)] = d;
                    in.Skip();
                }
                if (short_) {
                    stop = incomplete(at);
                    break;
                }
                if (dropped) {
                    resume = true;
                    continue;
                }
                event.Data1 = data[0];
                event.Data2 = data[1];
                channel = status;
            } else {
                if (const auto fixed = FixedDataBytes(status); fixed && b >= 0x80) {
                    // A system common or real-time message is no event of a file, but
                    // one may have been written as it goes down the wire.
                    const std::size_t here = in.Position();
                    const std::size_t after = here + static_cast<std::size_t>(*fixed);
                    bool plain = after <= limit;
                    for (std::size_t q = here; plain && q < after; ++q)
                        plain = f_[q] < 0x80;
                    if (plain && Probe(after, previous, ProbeStart::Event, 0) > Probe(here, previous, ProbeStart::Body, status)) {
                        Add(at, tick, repairmsg::fault::SystemMessage(status), repairmsg::action::MessageLeftOut(*fixed),
                            Group::SystemMessage);
                        in.MoveTo(after);
                        continue;
                    }
                }
                DataRecord record;
                if (event.Channel == SystemEvent::Meta && !in.Byte(record.MetaType)) {
                    stop = incomplete(at);
                    break;
                }
                const std::size_t lengthAt = in.Position();
                const auto length = in.VarLen();
                if (!length) {
                    stop = incomplete(at);
                    break;
                }
                const std::size_t dataAt = in.Position();
                const std::size_t end = trusted ? limit : TrackEndFrom(dataAt);
                const bool fits = *length >= 0 && static_cast<std::size_t>(*length) <= end - std::min(end, dataAt);
                // Data the end of the file cuts short is an incomplete event, not a length to mend.
                if (!fits && *length >= 0 && !trusted && end == f_.size()) {
                    stop = incomplete(at);
                    break;
                }
                const std::size_t take = fits ? static_cast<std::size_t>(*length) : end - std::min(end, dataAt);
                record.Data.assign(f_.begin() + static_cast<std::ptrdiff_t>(dataAt),
                                   f_.begin() + static_cast<std::ptrdiff_t>(dataAt + take));
                in.MoveTo(dataAt + take);
                if (!fits) {
                    Add(lengthAt, tick, *length < 0 ? repairmsg::fault::LongVarLen()
                                                    : repairmsg::fault::DataPastEnd(*length),
                        repairmsg::action::DataCut(static_cast<std::int64_t>(take)));
                    next_ = end;
                    stop = TrackStop::Cut;
                }
                const bool isEnd = event.Channel == SystemEvent::Meta && record.MetaType == MetaType::EndOfTrack;
                records.push_back(std::move(record));
                event.SetDataIndex(static_cast<int>(records.size()));
                if (!Push(events, event, at, in.Position()))
                    return TrackStop::Cut;
                if (!fits)
                    break;
                previous = status;
                if (isEnd) {
                    const std::size_t after = in.Position();
                    if (!trusted || after >= limit) {
                        next_ = after;
                        stop = TrackStop::EndOfTrack;
                        break;
                    }
                    if (AllZero(after, limit) || Probe(after, previous, ProbeStart::Event, 0) < ReachedEnd) {
                        Add(after, std::nullopt, repairmsg::fault::BytesAfterEnd(static_cast<std::int64_t>(limit - after)),
                            repairmsg::action::Dropped(static_cast<std::int64_t>(limit - after)));
                        next_ = limit;
                        stop = TrackStop::EndOfTrack;
                        break;
                    }
                    if (!movedEnd) {
                        movedEnd = events.size() - 1;
                        movedEndAt = at;
                    } else {
                        events.pop_back(); // one End Of Track closes the track
                        Add(at, tick, repairmsg::fault::AnotherEndOfTrack(), repairmsg::action::LeftOut());
                    }
                } else if (movedEnd) {
                    ++afterEnd;
                }
                continue;
            }
            if (!Push(events, event, at, in.Position()))
                return TrackStop::Cut;
            if (movedEnd)
                ++afterEnd;
            previous = status;
        }
        if (movedEnd)
            MoveEndOfTrack(events, records, *movedEnd, movedEndAt, afterEnd);
        return stop;
    }

    bool Push(std::vector<TrackEvent>& events, const TrackEvent& event, std::size_t at, std::size_t end)
    {
        if (events.size() >= static_cast<std::size_t>(MaxEvents)) {
            Fail(repairmsg::TooManyEvents(trackNumber_));
            return false;
        }
        events.push_back(event);
        probeBudget_ += ProbeShare;
        lastEventAt_ = at;
        lastEventEnd_ = end;
        return true;
    }

    // An End Of Track that events followed goes after them; when they end with
    // one of their own, that one closes the track and the first is left out.
    void MoveEndOfTrack(std::vector<TrackEvent>& events, const std::vector<DataRecord>& records, std::size_t index,
                        std::size_t at, int afterEnd)
    {
        const TrackEvent end = events[index];
        events.erase(events.begin() + static_cast<std::ptrdiff_t>(index));
        const TrackEvent& last = events.back();
        const bool closed = last.IsMeta()
            && records[static_cast<std::size_t>(last.DataIndex() - 1)].MetaType == MetaType::EndOfTrack;
        const std::int32_t tick = last.Time;
        if (!closed) {
            TrackEvent moved = end;
            moved.Time = tick;
            events.push_back(moved);
        }
        afterEnd = std::max(afterEnd, 1);
        Add(at, end.Time, repairmsg::fault::EventsAfterEnd(afterEnd), repairmsg::action::EndOfTrackMoved(afterEnd, tick));
    }

    bool AllZero(std::size_t from, std::size_t to) const
    {
        return std::all_of(f_.begin() + static_cast<std::ptrdiff_t>(from), f_.begin() + static_cast<std::ptrdiff_t>(to),
                           [](std::uint8_t b) { return b == 0; });
    }

    std::size_t NextStatus(std::size_t from) const
    {
        for (std::size_t q = from; q < limit_; ++q)
            if (f_[q] >= 0x80)
                return q;
        return None;
    }

    // The reading that keeps the message: the status byte at pos is a data byte
    // whose top bit flipped; the message's remaining data bytes follow it.
    std::int64_t FlippedScore(std::size_t pos, int remaining, std::uint8_t status) const
    {
        const std::size_t after = pos + static_cast<std::size_t>(remaining);
        if (after > limit_)
            return static_cast<std::int64_t>(limit_);
        for (std::size_t q = pos + 1; q < after; ++q)
            if (f_[q] >= 0x80)
                return static_cast<std::int64_t>(q);
        return Probe(after, status, ProbeStart::Event, 0);
    }

    // How well a strict reading from pos on goes (see Clean): a bounded look
    // ahead that builds nothing.
    std::int64_t Probe(std::size_t pos, std::optional<std::uint8_t> previous, ProbeStart start, std::uint8_t given) const
    {
        ByteCursor in(f_.first(limit_), pos);
        const int bound = probeBudget_ > 0 ? ProbeEvents : ProbeShort;
        for (int n = 0; n < bound; ++n, --probeBudget_) {
            const std::size_t at = in.Position();
            std::uint8_t status = given;
            if (start == ProbeStart::Event) {
                if (at >= limit_ || (!trusted_ && TagAt(f_, at, "MTrk")))
                    return ReachedEnd;
                const auto delta = in.VarLen();
                if (!delta || *delta < 0)
                    return static_cast<std::int64_t>(at);
            }
            if (start != ProbeStart::Body) {
                std::uint8_t b = 0;
                if (!in.Peek(b))
                    return static_cast<std::int64_t>(in.Position());
                if (b >= 0x80) {
                    status = b;
                    in.Skip();
                } else if (previous) {
                    status = *previous;
                } else {
                    return static_cast<std::int64_t>(in.Position());
                }
            }
            start = ProbeStart::Event;
            if (IsChannelStatus(status)) {
                for (int i = 0; i < DataBytes(status); ++i) {
                    std::uint8_t d = 0;
                    if (!in.Byte(d) || d >= 0x80)
                        return static_cast<std::int64_t>(in.Position());
                }
            } else {
                std::uint8_t type = 0;
                if ((status & 15) == SystemEvent::Meta && !in.Byte(type))
                    return static_cast<std::int64_t>(in.Position());
                const auto length = in.VarLen();
                if (!length || *length < 0 || !in.Take(static_cast<std::size_t>(*length)))
                    return static_cast<std::int64_t>(in.Position());
                if ((status & 15) == SystemEvent::Meta && type == MetaType::EndOfTrack
                    && (!trusted_ || in.Position() == limit_))
                    return Clean;
            }
            previous = status;
        }
        return Survived;
    }

    // A reader of track number track alone.
    Repairer(Bytes f, std::size_t base, int track) : f_(f), base_(base), trackNumber_(track) { groups_.fill(None); }

    struct Deferred {
        std::size_t Index; // in tracks_
        std::size_t Begin, End;
    };

    Bytes whole_;
    Bytes f_;              // the song's bytes: from the "MThd" on, within a RIFF wrapper's "data" chunk
    std::size_t base_ = 0; // where f_ begins in the file
    Song song_;
    SongSlot tracks_;
    std::vector<std::vector<DataRecord>> records_; // each track's, until they join the pool
    std::vector<Deferred> deferred_;
    std::vector<RepairEntry> entries_;
    std::string failure_;
    std::array<std::size_t, static_cast<std::size_t>(Group::Count)> groups_{};
    int trackNumber_ = 0;
    std::size_t next_ = 0;        // where the track just read ends
    std::size_t lastEventAt_ = 0; // where its last event begins
    std::size_t lastEventEnd_ = 0; // and where it ends
    std::size_t limit_ = 0;       // where the track being read must end
    bool trusted_ = true;
    mutable std::int64_t probeBudget_ = 0; // look-ahead events the track may still spend
};

} // namespace

RepairResult RepairSong(std::span<const std::uint8_t> file)
{
    return Repairer(file).Run();
}

RepairResult RepairSong(const ByteSource& file)
{
    const std::size_t size = file.Size();
    const auto image = std::make_unique_for_overwrite<std::uint8_t[]>(size);
    std::size_t done = 0;
    while (done < size) {
        const std::size_t got = file.ReadAt(done, {image.get() + done, size - done});
        if (got == 0)
            return {std::nullopt, {}, std::string(smfmsg::GeneralReadError)};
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
