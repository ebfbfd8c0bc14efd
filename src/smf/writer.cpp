#include "writer.h"

#include "messages.h"
#include "numbers.h"
#include "parallel.h"

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstring>

namespace {

// Writes the variable-length form of n at p and returns the end of it.
std::uint8_t* PutVarLen(std::uint8_t* p, std::uint32_t n)
{
    std::uint8_t groups[4];
    int count = 0;
    do {
        groups[count++] = static_cast<std::uint8_t>(n & 127);
        n >>= 7;
    } while (n != 0 && count < 4);
    while (count > 1)
        *p++ = static_cast<std::uint8_t>(groups[--count] | 128);
    *p++ = groups[0];
    return p;
}

} // namespace

void AppendVarLen(ByteString& out, std::uint32_t n)
{
    std::uint8_t form[4];
    out.insert(out.end(), form, PutVarLen(form, n));
}

ByteString EncodeVarLen(std::uint32_t n)
{
    ByteString out;
    AppendVarLen(out, n);
    return out;
}

namespace {

// The most bytes a channel event takes: a four-byte delta time, status, two data bytes.
constexpr std::size_t MaxChannelEventSize = 7;

// Writes the variable-length form of n (below 2^28) without a branch on its
// length, which in real songs is as unpredictable as the rhythm: all four bytes
// are stored, the pointer moves by the length. Needs four bytes of room.
std::uint8_t* PutDeltaTime(std::uint8_t* p, std::uint32_t n)
{
    const int length = 1 + (n >= (1u << 7)) + (n >= (1u << 14)) + (n >= (1u << 21));
    const std::uint32_t spread = (n & 127) | ((n << 1) & (127u << 8)) | ((n << 2) & (127u << 16))
                                 | ((n << 3) & (127u << 24)) | 0x80808000u;
    // spread holds the groups lowest first, each but the lowest marked as continued;
    // the form starts with the highest group in use.
    std::uint32_t form = spread << (8 * (4 - length));
    if constexpr (std::endian::native == std::endian::little)
        form = __builtin_bswap32(form);
    std::memcpy(p, &form, 4);
    return p + length;
}

// Appends the chunk data of one track; false when the track cannot be written.
// The bytes go through a plain pointer into room made beforehand, and a channel
// event is written without branching on its kind or on running status: byte-wise
// appends and mispredicted branches were most of the cost of saving a big song.
bool AppendTrackData(ByteString& out, const Song& song, const Track& track)
{
    const std::size_t count = track.Events.size();
    std::size_t at = out.size();
    out.resize(at + count * MaxChannelEventSize);
    std::uint8_t* p = out.data() + at;
    std::uint8_t* end = out.data() + out.size();
    std::int32_t previous = 0;
    int running = -1;
    for (std::size_t i = 0; i < count; ++i) {
        const TrackEvent& event = track.Events[i];
        const std::int64_t delta = static_cast<std::int64_t>(event.Time) - previous;
        if (delta < 0 || delta > MaxDeltaTime)
            return false;
        previous = event.Time;
        const int status = event.Kind * 16 + event.Channel;
        // Nothing the reader would refuse: a status of one byte, data bytes below 128.
        if (((event.Channel & 0xF0) | ((event.Data1 | event.Data2) & 0x80)) != 0 && event.Kind != EventKind::System)
            return false;
        if (IsChannelKind(event.Kind)) [[likely]] {
            p = PutDeltaTime(p, static_cast<std::uint32_t>(delta));
            *p = static_cast<std::uint8_t>(status);
            p += status != running;
            p[0] = event.Data1;
            p[1] = event.Data2;
            p += 2 - HasOneDataByte(event.Kind);
            running = status;
            continue;
        }
        const DataRecord* record = event.Kind == EventKind::System ? song.RecordOf(event) : nullptr;
        if (!record || event.Channel > 15 || record->Data.size() > static_cast<std::size_t>(MaxDeltaTime))
            return false;
        // Delta, status, type, length and data, and room for the events after it.
        const std::size_t needed = 10 + record->Data.size() + (count - i - 1) * MaxChannelEventSize;
        if (static_cast<std::size_t>(end - p) < needed) {
            at = static_cast<std::size_t>(p - out.data());
            out.resize(at + needed);
            p = out.data() + at;
            end = out.data() + out.size();
        }
        p = PutVarLen(p, static_cast<std::uint32_t>(delta));
        *p++ = static_cast<std::uint8_t>(status);
        if (event.Channel == SystemEvent::Meta)
            *p++ = record->MetaType;
        p = PutVarLen(p, static_cast<std::uint32_t>(record->Data.size()));
        p = std::copy(record->Data.begin(), record->Data.end(), p);
        running = -1;
    }
    out.resize(static_cast<std::size_t>(p - out.data()));
    return true;
}

bool EndsWithEndOfTrack(const Song& song, const Track& track)
{
    const TrackEvent& last = track.Events.back();
    if (!last.IsMeta())
        return false;
    const DataRecord* record = song.RecordOf(last);
    return record && record->MetaType == MetaType::EndOfTrack;
}

} // namespace

bool AddEndOfTrack(Song& song, int t)
{
    const auto index = song.AppendRecord();
    if (!index)
        return false;
    song.Record(*index).MetaType = NumberOf(MetaType::EndOfTrack);
    Track& track = song.TrackAt(t);
    track.Events.push_back(MetaEvent(track.Events.back().Time, *index));
    return true;
}

namespace {

// Songs with this many events have their tracks written on several threads.
constexpr std::size_t ParallelFromEvents = 1 << 18;

// Encodes track i (0-based) into the calling thread's scratch buffer, which
// stays allocated for the next track instead of being faulted in anew.
const ByteString* EncodeTrack(const Song& song, std::size_t i)
{
    thread_local ByteString scratch;
    scratch.clear();
    const Track& track = song.TrackAt(static_cast<int>(i) + 1);
    if (track.Events.empty() || !AppendTrackData(scratch, song, track))
        return nullptr;
    return &scratch;
}

} // namespace

ImageResult BuildImage(Song& song, Prompter& prompter)
{
    ImageResult result;
    const auto fail = [&]() {
        prompter.Show(smfmsg::ProcessingError, PromptIcon::Exclamation, PromptButtons::Ok);
        result.Image.reset();
        return result;
    };

    // The header holds both numbers in two bytes each.
    if (song.TimeDivision < 0 || song.TimeDivision > 0xFFFF || song.TrackCount() > 0xFFFF)
        return fail();

    // The tracks are encoded twice: once to learn their lengths, and, after the
    // questions about End Of Track have been asked in track order, again into
    // their places in an image of the exact size. Encoding is cheap beside
    // holding every track's bytes twice over.
    const std::size_t tracks = static_cast<std::size_t>(song.TrackCount());
    std::size_t events = 0;
    for (std::size_t i = 0; i < tracks; ++i)
        events += song.TrackAt(static_cast<int>(i) + 1).Events.size();
    const bool parallel = events >= ParallelFromEvents;
    constexpr std::size_t failed = SIZE_MAX;
    std::vector<std::size_t> lengths(tracks);
    ForEachIndex(tracks, parallel, [&](std::size_t i) {
        const ByteString* data = EncodeTrack(song, i);
        lengths[i] = data ? data->size() : failed;
    });

    std::size_t total = 14;
    for (std::size_t i = 0; i < tracks; ++i) {
        if (lengths[i] == failed)
            return fail();
        const int t = static_cast<int>(i) + 1;
        if (!EndsWithEndOfTrack(song, song.TrackAt(t))) {
            if (song.EventCount(t) < MaxEvents) {
                if (prompter.Show(smfmsg::AddEndOfTrack(t), PromptIcon::Question, PromptButtons::YesNo)
                    == PromptAnswer::Yes) {
                    if (!AddEndOfTrack(song, t))
                        return fail();
                    result.TracksGivenEndOfTrack.push_back(t);
                    lengths[i] += 4; // 00 FF 2F 00
                }
            } else {
                prompter.Show(smfmsg::CannotAddEndOfTrack(t), PromptIcon::Exclamation, PromptButtons::Ok);
            }
        }
        if (lengths[i] > 0x7FFFFFFFu)
            return fail();
        total += 8 + lengths[i];
    }

    ByteString image(total);
    const auto put = [&image](std::size_t at, const ByteString& bytes) {
        std::copy(bytes.begin(), bytes.end(), image.begin() + static_cast<std::ptrdiff_t>(at));
    };
    put(0, BytesOf("MThd"));
    put(4, NumberToBytes(6, 4));
    put(8, NumberToBytes(song.Format, 2));
    put(10, NumberToBytes(song.TrackCount(), 2));
    put(12, NumberToBytes(song.TimeDivision, 2));
    std::vector<std::size_t> starts(tracks);
    for (std::size_t i = 0, at = 14; i < tracks; at += 8 + lengths[i], ++i)
        starts[i] = at;
    std::vector<char> placed(tracks);
    ForEachIndex(tracks, parallel, [&](std::size_t i) {
        const ByteString* data = EncodeTrack(song, i);
        if (!data || data->size() != lengths[i])
            return;
        put(starts[i], BytesOf("MTrk"));
        put(starts[i] + 4, NumberToBytes(static_cast<std::int64_t>(lengths[i]), 4));
        put(starts[i] + 8, *data);
        placed[i] = 1;
    });
    if (std::find(placed.begin(), placed.end(), 0) != placed.end())
        return fail();
    result.Image = std::move(image);
    return result;
}

SaveResult SaveSong(Song& song, Prompter& prompter, const std::function<bool(const ByteString&)>& writeFile)
{
    ImageResult built = BuildImage(song, prompter);
    SaveResult result;
    result.TracksGivenEndOfTrack = std::move(built.TracksGivenEndOfTrack);
    if (!built.Image)
        return result;
    if (!writeFile(*built.Image)) {
        prompter.ShowError(smfmsg::DiskError);
        return result;
    }
    result.Saved = true;
    prompter.Show(smfmsg::Saved, PromptIcon::Information, PromptButtons::Ok);
    return result;
}
