#include "reader.h"

#include "bytecursor.h"
#include "messages.h"
#include "parallel.h"

#include <algorithm>
#include <memory>
#include <string>
#include <type_traits>
#include <vector>

namespace {

// Threads pay off only once a file holds real work to share.
constexpr std::size_t ParallelFrom = 1 << 20;

#ifndef BRONTAVEL_SMALL_READ_LIMITS
// What one read of a file takes at the most: the header's cursor jumps from one
// chunk header to the next, a track's window moves on through its events.
constexpr std::size_t HeaderWindow = 4096;
// A file up to this size is read whole by the first read of its header, and
// its tracks are then read from those same bytes: one read for a small file.
constexpr std::size_t SmallFile = 64 * 1024;
constexpr std::size_t TrackWindow = 1 << 20;

// The leading chunks up to this length each are read at once, with everything
// before them, into one image of the file's start; a longer chunk, and every one
// after it, is read through a window that moves on.
constexpr std::size_t WholeChunk = std::size_t(4) << 20;
#else
// The fuzz target's build: limits of a few bytes, so that short inputs take the
// moving windows' paths and those of an image cut short.
constexpr std::size_t HeaderWindow = 24;
constexpr std::size_t SmallFile = 48;
constexpr std::size_t TrackWindow = 20;
constexpr std::size_t WholeChunk = 40;
#endif

// The most an event reads before its data: delta time, status, meta type, length.
constexpr std::size_t EventHead = 16;

// Where a track's events are read from: the image, or a window on the file.
enum class EventBytes { Image, Window };

// Why a load stopped: a message was shown already, or the general read error is due.
enum class Stop { Shown, ReadFailure };

// Over an image in memory, or (Windowed) over a source read as it is reached.
template <bool Windowed>
class SongReader {
    using Cursor = BasicByteCursor<Windowed>;

public:
    SongReader(std::span<const std::uint8_t> file, Prompter& prompter, std::vector<MessagePlace>* places)
        requires(!Windowed)
        : file_(file), size_(file.size()), in_(file), prompter_(prompter), places_(places)
    {
    }
    SongReader(const ByteSource& source, Prompter& prompter, std::vector<MessagePlace>* places)
        requires Windowed
        : source_(&source), size_(source.Size()), in_(source, 0, size_, size_ <= SmallFile ? std::max(size_, HeaderWindow) : HeaderWindow), prompter_(prompter),
          places_(places)
    {
    }

    std::optional<Song> Run()
    {
        Song song;
        if (const auto stop = ReadAll(song)) {
            if (*stop == Stop::ReadFailure) {
                at_.Cause = std::move(cause_);
                Locate();
                ReportReadFailure(prompter_);
            }
            return std::nullopt;
        }
        return song;
    }

private:
    // Every message goes out through these three, each with the place in at_.
    void Locate()
    {
        if (places_)
            places_->push_back(at_);
    }

    std::optional<Stop> Error(std::string_view text)
    {
        Locate();
        prompter_.ShowError(text);
        return Stop::Shown;
    }

    bool Confirm(std::string_view text)
    {
        Locate();
        return ConfirmWarning(prompter_, text);
    }

    // The general read error is due, for the cause given.
    std::optional<Stop> Unreadable(std::string cause)
    {
        cause_ = std::move(cause);
        return Stop::ReadFailure;
    }

    // Why the header's cursor found no bytes where the file should have them.
    std::string RanOut(std::string_view ends) const
    {
        return std::string(in_.ReadFailed() ? smfmsg::cause::ReadFailed : ends);
    }

    // The header's fields, at their offsets in the file.
    void AtHeader(std::int64_t offset) { at_ = {offset, 0, std::nullopt, {}}; }

    std::optional<Stop> ReadAll(Song& song)
    {
        AtHeader(0);
        if (!in_.Tag("MThd"))
            return in_.ReadFailed() ? Unreadable(std::string(smfmsg::cause::ReadFailed)) : Error(smfmsg::NotMidi);

        AtHeader(4);
        const auto headerLength = in_.BigEndian(4);
        // A length that does not fit has been read; one cut short has not.
        if (!headerLength)
            return Unreadable(in_.Position() > 4 ? std::string(smfmsg::cause::HeaderLengthTooLarge)
                                                 : RanOut(smfmsg::cause::EndsInHeader));
        if (*headerLength < 6)
            return Error(smfmsg::HeaderTooShort);
        if (*headerLength > 6 && !Confirm(smfmsg::HeaderTooLong))
            return Stop::Shown;

        AtHeader(8);
        const auto format = in_.BigEndian(2);
        if (!format)
            return Unreadable(RanOut(smfmsg::cause::EndsInHeader));
        if (*format > 2) {
            if (*format >= 256)
                return Error(smfmsg::FormatInvalidError);
            if (!Confirm(smfmsg::FormatInvalidWarning))
                return Stop::Shown;
        }
        song.Format = static_cast<std::uint8_t>(*format);

        AtHeader(10);
        const auto tracks = in_.BigEndian(2);
        if (!tracks)
            return Unreadable(RanOut(smfmsg::cause::EndsInHeader));
        if (*format == 0 && *tracks > 1 && !Confirm(smfmsg::Format0ManyTracks))
            return Stop::Shown;
        if (*tracks == 0)
            return Error(smfmsg::NoTracks);
        if (*tracks > MaxTracks)
            return Error(smfmsg::TooManyTracks);

        AtHeader(12);
        const auto division = in_.BigEndian(2);
        if (!division)
            return Unreadable(RanOut(smfmsg::cause::EndsInHeader));
        if (*division == 0 && !Confirm(smfmsg::ZeroTicksPerBeat))
            return Stop::Shown;
        if (*division >= 32768 && (*division & 255) == 0 && !Confirm(smfmsg::ZeroTicksPerFrame))
            return Stop::Shown;
        song.TimeDivision = *division;

        SongSlot& slot = song.Slots[song.Format];
        slot.resize(static_cast<std::size_t>(*tracks));

        // The chunks are found from their headers alone, their tracks decoded
        // (side by side when the file is large), and then taken in order: every
        // question and message comes in the order of a reading from front to back.
        const std::vector<Chunk> chunks = FindChunks(*tracks, *headerLength);
        std::vector<TrackDecode> decoded(chunks.size());
        DecodeTracks(chunks, decoded);
        for (std::size_t i = 0; i < chunks.size(); ++i) {
            const Chunk& chunk = chunks[i];
            const int n = static_cast<int>(i) + 1;
            at_ = {chunk.Start, n, std::nullopt, {}};
            if (chunk.Problem)
                return chunk.Problem->empty() ? Unreadable(chunk.Cause) : Error(*chunk.Problem);
            if (chunk.Empty()) {
                if (!Confirm(smfmsg::TrackLengthZero(n)))
                    return Stop::Shown;
                continue;
            }
            Track& track = slot[i];
            if (const auto stop = TakeTrack(song, track, decoded[i]))
                return stop;
            if (const auto stop = CheckEnd(song, track, decoded[i], n))
                return stop;
        }
        return std::nullopt;
    }

    // A track chunk's data, or the reason the file cannot be read at that chunk
    // (an empty text for the general read error).
    struct Chunk {
        std::int64_t Start = 0; // where its tag is, or would be
        std::size_t Begin = 0;
        std::int64_t End = 0;
        std::optional<std::string> Problem;
        std::string Cause; // for the general read error

        bool Empty() const { return static_cast<std::int64_t>(Begin) == End; }
    };

    // One track read on its own: its events, with data indices into its own
    // Records, and where it failed if it did.
    struct TrackDecode {
        std::vector<TrackEvent> Events;
        std::vector<DataRecord> Records;
        std::vector<std::int32_t> RecordEvents; // the event that holds each record
        bool Failed = false;
        std::optional<std::string> Message; // none for the general read error
        std::string Cause;                  // then what the reader met
        MessagePlace FailedAt;              // where it failed, when it did
        std::int64_t LastEventOffset = -1;
    };

    // The chunks up to and including the first one that cannot be read.
    std::vector<Chunk> FindChunks(int tracks, std::int64_t headerLength)
    {
        std::vector<Chunk> chunks;
        chunks.reserve(static_cast<std::size_t>(tracks));
        std::int64_t chunkStart = 0; // 0-based offset of the previous chunk
        std::int64_t chunkLength = headerLength;
        for (int n = 1; n <= tracks; ++n) {
            Chunk& chunk = chunks.emplace_back();
            chunkStart += 8 + chunkLength;
            chunk.Start = chunkStart;
            const auto unreadable = [&chunk](std::string cause) {
                chunk.Problem = std::string();
                chunk.Cause = std::move(cause);
            };
            // 1-based positions must stay within the signed 32-bit range.
            if (chunkStart + 1 > INT32_MAX) {
                unreadable(smfmsg::cause::TrackBeyondAddresses(n));
                break;
            }
            if (chunkStart >= static_cast<std::int64_t>(size_)) {
                unreadable(smfmsg::cause::EndsBeforeTrack(n, tracks));
                break;
            }
            in_.MoveTo(static_cast<std::size_t>(chunkStart));
            if (!in_.Has(4)) {
                unreadable(RanOut(smfmsg::cause::EndsInTrackHeader(n)));
                break;
            }
            if (!in_.Tag("MTrk")) {
                chunk.Problem = smfmsg::TrackNotValid(n);
                break;
            }
            const auto length = in_.BigEndian(4);
            if (!length) {
                unreadable(in_.Position() == static_cast<std::size_t>(chunkStart) + 8
                               ? smfmsg::cause::TrackLengthTooLarge(n)
                               : RanOut(smfmsg::cause::EndsInTrackHeader(n)));
                break;
            }
            chunkLength = *length;
            chunk.Begin = in_.Position();
            chunk.End = chunkLength == 0 ? static_cast<std::int64_t>(chunk.Begin) : chunkStart + 8 + chunkLength;
        }
        return chunks;
    }

    void DecodeTracks(const std::vector<Chunk>& chunks, std::vector<TrackDecode>& decoded)
    {
        if constexpr (Windowed)
            ReadImage(chunks);
        ForEachIndex(chunks.size(), size_ >= ParallelFrom, [&](std::size_t i) {
            if (!chunks[i].Problem && !chunks[i].Empty())
                DecodeTrack(chunks[i], static_cast<int>(i) + 1, decoded[i]);
        });
    }

    // Reads the file from its start through the last of the leading chunks that
    // are not too long (and the head of an event that starts in its last bytes)
    // at once: their tracks are then read as from an image in memory.
    void ReadImage(const std::vector<Chunk>& chunks)
    {
        std::size_t end = 0;
        for (const Chunk& chunk : chunks) {
            if (chunk.Problem || chunk.End - static_cast<std::int64_t>(chunk.Begin) > static_cast<std::int64_t>(WholeChunk))
                break;
            end = static_cast<std::size_t>(
                std::min(chunk.End + static_cast<std::int64_t>(EventHead), static_cast<std::int64_t>(size_)));
        }
        if ((image_ = in_.TakeStart(end))) {
            file_ = {image_.get(), end};
            return;
        }
        image_ = std::make_unique_for_overwrite<std::uint8_t[]>(end);
        std::size_t done = 0;
        while (done < end) {
            const std::size_t got = source_->ReadAt(done, {image_.get() + done, end - done});
            if (got == 0)
                break;
            done += got;
        }
        file_ = {image_.get(), done};
    }

    // Adds a decoded track to the song: its records go to the end of the data pool
    // and its events are pointed at them there.
    std::optional<Stop> TakeTrack(Song& song, Track& track, TrackDecode& decoded)
    {
        // A track stops at its first failure, so every record it holds came before
        // that: a pool that overflows overflowed first.
        if (decoded.Records.size() > static_cast<std::size_t>(MaxDataRecords - song.DataCount()))
            return Unreadable(std::string(smfmsg::cause::TooManyRecords));
        if (decoded.Failed) {
            at_ = decoded.FailedAt;
            return decoded.Message ? Error(*decoded.Message) : Unreadable(std::move(decoded.Cause));
        }
        const int offset = song.DataCount();
        for (std::size_t r = 0; r < decoded.Records.size(); ++r) {
            song.DataPool.push_back(std::move(decoded.Records[r]));
            decoded.Events[static_cast<std::size_t>(decoded.RecordEvents[r])].SetDataIndex(offset + static_cast<int>(r) + 1);
        }
        track.Events = std::move(decoded.Events);
        return std::nullopt;
    }

    // Reads track n on its own; safe to run beside the other tracks' reading.
    // From a file, a track in the image that runs out of it before the file
    // ends (its last event reaches into what follows the chunk), and a track
    // beyond it, are read through a window that moves on as far as they reach.
    void DecodeTrack(const Chunk& chunk, int n, TrackDecode& out) const
    {
        if constexpr (Windowed) {
            if (chunk.End <= static_cast<std::int64_t>(file_.size())) {
                DecodeEvents<EventBytes::Image>(chunk, n, out);
                if (!out.Failed || out.Message || file_.size() >= size_)
                    return;
                out = TrackDecode();
            }
            DecodeEvents<EventBytes::Window>(chunk, n, out);
        } else {
            DecodeEvents<EventBytes::Image>(chunk, n, out);
        }
    }

    // The chunk's length only tells where the events stop: a last event may
    // reach past it into the bytes that follow, so reads are bounded by the file.
    template <EventBytes From>
    void DecodeEvents(const Chunk& chunk, int n, TrackDecode& out) const
    {
        // Where the event being read begins, and its time once that is known.
        std::size_t eventStart = chunk.Begin;
        std::optional<std::int32_t> tick;
        const auto failAt = [&](std::size_t offset, std::optional<std::string> message) {
            out.Failed = true;
            out.Message = std::move(message);
            out.FailedAt = {static_cast<std::int64_t>(offset), n, tick, {}};
        };
        const auto fail = [&](std::optional<std::string> message) { failAt(eventStart, std::move(message)); };
        // Every read within an event is a plain read of memory: a window is moved
        // on between events (to hold at least EventHead bytes) and for long data.
        // Positions in the file are base + the cursor's.
        [[maybe_unused]] WindowOf<From> window = WindowFor<From>(chunk);
        // The general read error, for what the reader met; the texts are made
        // out of the loop's way.
        const auto unreadable = [&](Unmet why, std::int64_t length = 0) {
            fail({});
            SetCause<From>(out, why, window, chunk, n, length);
        };
        const auto ranOut = [&] { unreadable(Unmet::Bytes); };
        std::size_t base = 0;
        ByteCursor in = FirstBytes<From>(window, chunk, base);
        const auto here = [&] { return base + in.Position(); };
        const std::int64_t end = chunk.End;
        std::vector<TrackEvent>& events = out.Events;
        // The smallest event takes two bytes, so this never over-reserves by much.
        events.reserve(static_cast<std::size_t>(std::min<std::int64_t>((end - static_cast<std::int64_t>(chunk.Begin)) / 2 + 1, MaxEvents)));
        std::int64_t time = 0;
        std::size_t lastStart = chunk.Begin;
        // The chunk's end as a position of the cursor.
        std::int64_t stop = end - static_cast<std::int64_t>(base);
        while (static_cast<std::int64_t>(in.Position()) < stop) {
            if constexpr (From == EventBytes::Window) {
                if (in.Left() < EventHead) {
                    in = MoveWindow(window, in, base, EventHead);
                    stop = end - static_cast<std::int64_t>(base);
                }
            }
            eventStart = here();
            tick.reset();
            const auto delta = in.VarLen();
            if (!delta)
                return ranOut();
            if (*delta < 0)
                return fail(smfmsg::BadVarLen(n));
            time += *delta;
            if (time > INT32_MAX)
                return unreadable(Unmet::Time);
            if (events.size() >= static_cast<std::size_t>(MaxEvents))
                return fail(smfmsg::TooManyEvents(n));
            TrackEvent event;
            event.Time = static_cast<std::int32_t>(time);
            tick = event.Time;

            std::uint8_t status = 0;
            if (!in.Peek(status))
                return ranOut();
            if (status >= 128) {
                event.Kind = status >> 4;
                event.Channel = status & 15;
                in.Skip();
            } else if (!events.empty()) {
                event.Kind = events.back().Kind;
                event.Channel = events.back().Channel;
            } else {
                return failAt(here(), smfmsg::FirstEventData(n));
            }

            switch (static_cast<EventKind>(event.Kind)) {
            case EventKind::Instrument:
            case EventKind::ChannelAftertouch:
                if (!in.Byte(event.Data1))
                    return ranOut();
                if (event.Data1 >= 128)
                    return failAt(here() - 1, smfmsg::ParameterTooLarge(n));
                break;
            case EventKind::System: {
                // Numbered within the track until the track joins the song.
                out.RecordEvents.push_back(static_cast<std::int32_t>(events.size()));
                DataRecord& record = out.Records.emplace_back();
                if (event.Channel == SystemEvent::Meta && !in.Byte(record.MetaType))
                    return ranOut();
                event.SetDataIndex(static_cast<int>(out.Records.size()));
                const std::size_t lengthStart = here();
                const auto length = in.VarLen();
                if (!length)
                    return ranOut();
                if (*length < 0)
                    return failAt(lengthStart, smfmsg::BadVarLen(n));
                auto data = in.Take(static_cast<std::size_t>(*length));
                if constexpr (From == EventBytes::Window) {
                    // Data that would run past the end of the file is not read at all.
                    if (!data && static_cast<std::size_t>(*length) <= size_ - here()) {
                        in = MoveWindow(window, in, base, static_cast<std::size_t>(*length));
                        stop = end - static_cast<std::int64_t>(base);
                        data = in.Take(static_cast<std::size_t>(*length));
                    }
                }
                if (!data)
                    return static_cast<std::size_t>(*length) > size_ - here()
                        ? unreadable(Unmet::Data, *length)
                        : ranOut();
                record.Data.assign(data->begin(), data->end());
                break;
            }
            default: // the channel kinds with two data bytes
                if (!in.TwoBytes(event.Data1, event.Data2))
                    return ranOut();
                if (event.Data1 >= 128 || event.Data2 >= 128)
                    return failAt(here() - (event.Data1 >= 128 ? 2 : 1), smfmsg::ParameterTooLarge(n));
                break;
            }
            events.push_back(event);
            lastStart = eventStart;
        }
        out.LastEventOffset = static_cast<std::int64_t>(lastStart);
    }

    struct NoWindow {};
    template <EventBytes From>
    using WindowOf = std::conditional_t<From == EventBytes::Window, CursorWindow, NoWindow>;

    // What a track's events did not find: bytes where the file should have
    // them, a time that fits, data within the file.
    enum class Unmet { Bytes, Time, Data };

    template <EventBytes From>
    [[gnu::cold, gnu::noinline]] void SetCause(TrackDecode& out, Unmet why, [[maybe_unused]] const WindowOf<From>& window,
                                               const Chunk& chunk, int n, std::int64_t length) const
    {
        if (why == Unmet::Time)
            out.Cause = smfmsg::cause::TimeTooLarge(n);
        else if (why == Unmet::Data)
            out.Cause = smfmsg::cause::DataPastEnd(n, length);
        else if (From == EventBytes::Window && WindowFailed(window))
            out.Cause = smfmsg::cause::ReadFailed;
        else if (chunk.End > static_cast<std::int64_t>(size_))
            out.Cause = smfmsg::cause::EndsInsideTrack(n, chunk.End - static_cast<std::int64_t>(chunk.Begin));
        else
            out.Cause = smfmsg::cause::LastEventPastEnd(n);
    }
    static bool WindowFailed(const CursorWindow& window) { return window.Failed(); }
    static bool WindowFailed(const NoWindow&) { return false; }

    template <EventBytes From>
    WindowOf<From> WindowFor(const Chunk& chunk) const
    {
        if constexpr (From == EventBytes::Window) {
            const std::int64_t ahead = chunk.End + static_cast<std::int64_t>(EventHead);
            return CursorWindow(*source_, static_cast<std::size_t>(std::min(ahead, static_cast<std::int64_t>(size_))),
                                TrackWindow);
        } else {
            return {};
        }
    }

    template <EventBytes From>
    ByteCursor FirstBytes(WindowOf<From>& window, const Chunk& chunk, std::size_t& base) const
    {
        if constexpr (From == EventBytes::Window) {
            base = chunk.Begin;
            return ByteCursor(window.Refill({}, base, EventHead));
        } else {
            return ByteCursor(file_, chunk.Begin);
        }
    }

    // The window from the cursor's position on, holding count bytes as far as the
    // file has them. Only values pass to the refill, so that the cursor's
    // position stays in a register through the reader's loop.
    static ByteCursor MoveWindow(CursorWindow& window, const ByteCursor& in, std::size_t& base, std::size_t count)
    {
        base += in.Position();
        return ByteCursor(window.Refill(in.Rest(), base, count));
    }

    std::optional<Stop> CheckEnd(const Song& song, const Track& track, const TrackDecode& decoded, int n)
    {
        const TrackEvent& last = track.Events.back();
        at_ = {decoded.LastEventOffset, n, last.Time, {}};
        if (last.IsMeta()) {
            const DataRecord& record = song.Record(last.DataIndex());
            if (record.MetaType == MetaType::EndOfTrack) {
                if (record.Data.empty() || Confirm(smfmsg::TrackEndInvalid(n)))
                    return std::nullopt;
                return Stop::Shown;
            }
        }
        if (Confirm(smfmsg::TrackNotClosed(n)))
            return std::nullopt;
        return Stop::Shown;
    }

    // The image in memory; from a source, the start of the file read at once.
    std::span<const std::uint8_t> file_;
    std::unique_ptr<std::uint8_t[]> image_;
    const ByteSource* source_ = nullptr; // the file read as the chunks are reached
    std::size_t size_;
    Cursor in_; // the header and the chunk headers; each track has a cursor of its own
    Prompter& prompter_;
    std::vector<MessagePlace>* places_;
    MessagePlace at_; // where the next message points
    std::string cause_; // of the general read error, once it is due
};

} // namespace

void ReportReadFailure(Prompter& prompter)
{
    prompter.ShowError(smfmsg::GeneralReadError);
}

std::optional<Song> ReadSong(std::span<const std::uint8_t> file, Prompter& prompter, std::vector<MessagePlace>* places)
{
    return SongReader<false>(file, prompter, places).Run();
}

std::optional<Song> ReadSong(const ByteSource& file, Prompter& prompter, std::vector<MessagePlace>* places)
{
    return SongReader<true>(file, prompter, places).Run();
}
