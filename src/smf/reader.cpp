#include "reader.h"

#include "messages.h"
#include "numbers.h"

#include <algorithm>

namespace {

// Why a load stopped: a message was shown already, or the general read error is due.
enum class Stop { Shown, ReadFailure };

class SongReader {
public:
    SongReader(std::span<const std::uint8_t> file, Prompter& prompter) : file_(file), prompter_(prompter) {}

    std::optional<Song> Run()
    {
        Song song;
        if (const auto stop = ReadAll(song)) {
            if (*stop == Stop::ReadFailure)
                ReportReadFailure(prompter_);
            return std::nullopt;
        }
        return song;
    }

private:
    std::optional<Stop> Error(std::string_view text)
    {
        prompter_.ShowError(text);
        return Stop::Shown;
    }

    bool Available(std::size_t count) const { return count <= file_.size() - pos_; }

    // A big-endian number of 2 or 4 bytes at the current position.
    std::optional<std::int32_t> Number(std::size_t count)
    {
        if (!Available(count))
            return std::nullopt;
        const auto value = BytesToNumber(file_.data() + pos_, count);
        pos_ += count;
        return value;
    }

    bool Tag(std::string_view tag)
    {
        if (!Available(4))
            return false;
        const bool same = std::equal(tag.begin(), tag.end(), file_.begin() + static_cast<std::ptrdiff_t>(pos_));
        pos_ += 4;
        return same;
    }

    std::optional<Stop> ReadAll(Song& song)
    {
        if (file_.size() < 4 || !Tag("MThd"))
            return Error(smfmsg::NotMidi);

        const auto headerLength = Number(4);
        if (!headerLength)
            return Stop::ReadFailure;
        if (*headerLength < 6)
            return Error(smfmsg::HeaderTooShort);
        if (*headerLength > 6 && !ConfirmWarning(prompter_, smfmsg::HeaderTooLong))
            return Stop::Shown;

        const auto format = Number(2);
        if (!format)
            return Stop::ReadFailure;
        if (*format > 2) {
            if (*format >= 256)
                return Error(smfmsg::FormatInvalidError);
            if (!ConfirmWarning(prompter_, smfmsg::FormatInvalidWarning))
                return Stop::Shown;
        }
        song.Format = static_cast<std::uint8_t>(*format);

        const auto tracks = Number(2);
        if (!tracks)
            return Stop::ReadFailure;
        if (*format == 0 && *tracks > 1 && !ConfirmWarning(prompter_, smfmsg::Format0ManyTracks))
            return Stop::Shown;
        if (*tracks == 0)
            return Error(smfmsg::NoTracks);
        if (*tracks > MaxTracks)
            return Error(smfmsg::TooManyTracks);

        const auto division = Number(2);
        if (!division)
            return Stop::ReadFailure;
        if (*division == 0 && !ConfirmWarning(prompter_, smfmsg::ZeroTicksPerBeat))
            return Stop::Shown;
        if (*division >= 32768 && (*division & 255) == 0 && !ConfirmWarning(prompter_, smfmsg::ZeroTicksPerFrame))
            return Stop::Shown;
        song.TimeDivision = *division;

        SongSlot& slot = song.Slots[song.Format];
        slot.resize(static_cast<std::size_t>(*tracks));

        std::int64_t chunkStart = 0;   // 0-based offset of the previous chunk
        std::int64_t chunkLength = *headerLength;
        for (int n = 1; n <= *tracks; ++n) {
            chunkStart += 8 + chunkLength;
            // 1-based positions must stay within the signed 32-bit range.
            if (chunkStart + 1 > INT32_MAX || chunkStart > static_cast<std::int64_t>(file_.size()))
                return Stop::ReadFailure;
            pos_ = static_cast<std::size_t>(chunkStart);
            if (!Available(4))
                return Stop::ReadFailure;
            if (!Tag("MTrk"))
                return Error(smfmsg::TrackNotValid(n));
            const auto length = Number(4);
            if (!length)
                return Stop::ReadFailure;
            chunkLength = *length;
            if (chunkLength == 0) {
                if (!ConfirmWarning(prompter_, smfmsg::TrackLengthZero(n)))
                    return Stop::Shown;
                continue;
            }
            if (const auto stop = ReadTrack(song, slot[static_cast<std::size_t>(n - 1)], n, chunkStart + 8 + chunkLength))
                return stop;
            if (const auto stop = CheckEnd(song, slot[static_cast<std::size_t>(n - 1)], n))
                return stop;
        }
        return std::nullopt;
    }

    std::optional<Stop> ReadTrack(Song& song, Track& track, int n, std::int64_t end)
    {
        const std::uint8_t* const bytes = file_.data();
        const std::size_t size = file_.size();
        std::vector<TrackEvent>& events = track.Events;
        // The smallest event takes two bytes, so this never over-reserves by much.
        events.reserve(static_cast<std::size_t>(std::min<std::int64_t>((end - static_cast<std::int64_t>(pos_)) / 2 + 1, MaxEvents)));
        std::int64_t time = 0;
        std::size_t pos = pos_;
        while (static_cast<std::int64_t>(pos) < end) {
            // Most delta times are one or two bytes; the general routine handles the rest.
            if (pos < size && bytes[pos] < 128) {
                time += bytes[pos++];
            } else if (size - pos >= 2 && bytes[pos + 1] < 128) {
                time += (bytes[pos] & 127) << 7 | bytes[pos + 1];
                pos += 2;
            } else {
                const auto delta = ReadVarLen(file_, pos);
                if (!delta)
                    return Stop::ReadFailure;
                if (*delta < 0)
                    return Error(smfmsg::BadVarLen(n));
                time += *delta;
            }
            if (time > INT32_MAX)
                return Stop::ReadFailure;
            if (events.size() >= static_cast<std::size_t>(MaxEvents))
                return Error(smfmsg::TooManyEvents(n));
            TrackEvent event;
            event.Time = static_cast<std::int32_t>(time);

            if (pos >= size)
                return Stop::ReadFailure;
            const std::uint8_t b = bytes[pos];
            if (b >= 128) {
                event.Kind = b >> 4;
                event.Channel = b & 15;
                ++pos;
            } else if (!events.empty()) {
                event.Kind = events.back().Kind;
                event.Channel = events.back().Channel;
            } else {
                return Error(smfmsg::FirstEventData(n));
            }

            switch (event.Kind) {
            case 12:
            case 13:
                if (pos >= size)
                    return Stop::ReadFailure;
                event.Data1 = bytes[pos++];
                if (event.Data1 >= 128)
                    return Error(smfmsg::ParameterTooLarge(n));
                break;
            case 15: {
                const auto index = song.AppendRecord();
                if (!index)
                    return Stop::ReadFailure;
                DataRecord& record = song.Record(*index);
                if (event.Channel == 15) {
                    if (pos >= size)
                        return Stop::ReadFailure;
                    record.MetaType = bytes[pos++];
                }
                event.SetDataIndex(*index);
                const auto length = ReadVarLen(file_, pos);
                if (!length)
                    return Stop::ReadFailure;
                if (*length < 0)
                    return Error(smfmsg::BadVarLen(n));
                if (static_cast<std::size_t>(*length) > size - pos)
                    return Stop::ReadFailure;
                record.Data.assign(bytes + pos, bytes + pos + *length);
                pos += static_cast<std::size_t>(*length);
                break;
            }
            default: // 8, 9, 10, 11, 14
                if (size - pos < 2)
                    return Stop::ReadFailure;
                event.Data1 = bytes[pos];
                event.Data2 = bytes[pos + 1];
                pos += 2;
                if (event.Data1 >= 128 || event.Data2 >= 128)
                    return Error(smfmsg::ParameterTooLarge(n));
                break;
            }
            events.push_back(event);
        }
        pos_ = pos;
        return std::nullopt;
    }

    std::optional<Stop> CheckEnd(const Song& song, const Track& track, int n)
    {
        const TrackEvent& last = track.Events.back();
        if (last.IsMeta()) {
            const DataRecord& record = song.Record(last.DataIndex());
            if (record.MetaType == 47) {
                if (record.Data.empty() || ConfirmWarning(prompter_, smfmsg::TrackEndInvalid(n)))
                    return std::nullopt;
                return Stop::Shown;
            }
        }
        if (ConfirmWarning(prompter_, smfmsg::TrackNotClosed(n)))
            return std::nullopt;
        return Stop::Shown;
    }

    std::span<const std::uint8_t> file_;
    Prompter& prompter_;
    std::size_t pos_ = 0;
};

} // namespace

std::optional<std::int32_t> ReadVarLen(std::span<const std::uint8_t> bytes, std::size_t& pos)
{
    std::int32_t value = 0;
    for (int i = 0; i < 4; ++i) {
        if (pos >= bytes.size())
            return std::nullopt;
        const std::uint8_t b = bytes[pos++];
        value = (value << 7) | (b & 127);
        if (b < 128)
            return value;
    }
    return -1;
}

void ReportReadFailure(Prompter& prompter)
{
    prompter.ShowError(smfmsg::GeneralReadError);
}

std::optional<Song> ReadSong(std::span<const std::uint8_t> file, Prompter& prompter)
{
    return SongReader(file, prompter).Run();
}
