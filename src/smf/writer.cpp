#include "writer.h"

#include "messages.h"
#include "numbers.h"

void AppendVarLen(ByteString& out, std::uint32_t n)
{
    std::uint8_t groups[4];
    int count = 0;
    do {
        groups[count++] = static_cast<std::uint8_t>(n & 127);
        n >>= 7;
    } while (n != 0 && count < 4);
    while (count > 1)
        out.push_back(static_cast<std::uint8_t>(groups[--count] | 128));
    out.push_back(groups[0]);
}

ByteString EncodeVarLen(std::uint32_t n)
{
    ByteString out;
    AppendVarLen(out, n);
    return out;
}

namespace {

void AppendBytes(ByteString& out, const ByteString& bytes)
{
    out.insert(out.end(), bytes.begin(), bytes.end());
}

// Appends the chunk data of one track; false when the track cannot be written.
bool AppendTrackData(ByteString& out, const Song& song, const Track& track)
{
    std::int32_t previous = 0;
    int running = -1;
    for (const TrackEvent& event : track.Events) {
        const std::int64_t delta = static_cast<std::int64_t>(event.Time) - previous;
        if (delta < 0 || delta > MaxDeltaTime)
            return false;
        // Most delta times fit one byte.
        if (delta < 128)
            out.push_back(static_cast<std::uint8_t>(delta));
        else
            AppendVarLen(out, static_cast<std::uint32_t>(delta));
        previous = event.Time;
        // Nothing the reader would refuse: a status of one byte, data bytes below 128.
        if (event.Channel > 15 || (event.Kind != 15 && (event.Data1 > 127 || event.Data2 > 127)))
            return false;
        const int status = event.Kind * 16 + event.Channel;
        if (status != running)
            out.push_back(static_cast<std::uint8_t>(status));
        switch (event.Kind) {
        case 8: case 9: case 10: case 11: case 14:
            out.push_back(event.Data1);
            out.push_back(event.Data2);
            running = status;
            break;
        case 12: case 13:
            out.push_back(event.Data1);
            running = status;
            break;
        case 15: {
            const DataRecord* record = song.RecordOf(event);
            if (!record || record->Data.size() > static_cast<std::size_t>(MaxDeltaTime))
                return false;
            if (event.Channel == 15)
                out.push_back(record->MetaType);
            AppendVarLen(out, static_cast<std::uint32_t>(record->Data.size()));
            AppendBytes(out, record->Data);
            running = -1;
            break;
        }
        default:
            return false;
        }
    }
    return true;
}

bool EndsWithEndOfTrack(const Song& song, const Track& track)
{
    const TrackEvent& last = track.Events.back();
    if (!last.IsMeta())
        return false;
    const DataRecord* record = song.RecordOf(last);
    return record && record->MetaType == 47;
}

// Adds End Of Track after the last event of track t, at its time.
bool AddEndOfTrack(Song& song, int t)
{
    const auto index = song.AppendRecord();
    if (!index)
        return false;
    song.Record(*index).MetaType = 47;
    Track& track = song.TrackAt(t);
    TrackEvent event;
    event.Time = track.Events.back().Time;
    event.Kind = 15;
    event.Channel = 15;
    event.SetDataIndex(*index);
    track.Events.push_back(event);
    return true;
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

    std::size_t estimate = 14;
    for (int t = 1; t <= song.TrackCount(); ++t)
        estimate += 8 + static_cast<std::size_t>(song.EventCount(t)) * 4 + 4;
    ByteString image;
    image.reserve(estimate);

    const ByteString tag = BytesOf("MThd");
    AppendBytes(image, tag);
    AppendBytes(image, NumberToBytes(6, 4));
    AppendBytes(image, NumberToBytes(song.Format, 2));
    AppendBytes(image, NumberToBytes(song.TrackCount(), 2));
    AppendBytes(image, NumberToBytes(song.TimeDivision, 2));

    for (int t = 1; t <= song.TrackCount(); ++t) {
        const std::size_t chunkStart = image.size();
        AppendBytes(image, BytesOf("MTrk"));
        image.resize(image.size() + 4);
        const Track& track = song.TrackAt(t);
        if (track.Events.empty() || !AppendTrackData(image, song, track))
            return fail();
        if (!EndsWithEndOfTrack(song, track)) {
            if (song.EventCount(t) < MaxEvents) {
                if (prompter.Show(smfmsg::AddEndOfTrack(t), PromptIcon::Question, PromptButtons::YesNo)
                    == PromptAnswer::Yes) {
                    if (!AddEndOfTrack(song, t))
                        return fail();
                    result.TracksGivenEndOfTrack.push_back(t);
                    const ByteString end = {0x00, 0xFF, 0x2F, 0x00};
                    AppendBytes(image, end);
                }
            } else {
                prompter.Show(smfmsg::CannotAddEndOfTrack(t), PromptIcon::Exclamation, PromptButtons::Ok);
            }
        }
        const std::size_t length = image.size() - chunkStart - 8;
        if (length > 0x7FFFFFFFu)
            return fail();
        const ByteString lengthBytes = NumberToBytes(static_cast<std::int64_t>(length), 4);
        std::copy(lengthBytes.begin(), lengthBytes.end(), image.begin() + static_cast<std::ptrdiff_t>(chunkStart + 4));
    }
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
