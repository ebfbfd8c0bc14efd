// Closing the notes a repaired song leaves sounding: an option, since it
// changes the music.
#include "repairmessages.h"
#include "repairreader.h"

#include <array>

// Works on each track by itself: counts the notes left open, then builds one Note Off for each at
// the time of the track's last event. The entries are the same whether or not apply is set;
// without it the song stays as it is.
std::vector<RepairEntry> CloseHangingNotes(Song& song, bool apply)
{
    std::vector<RepairEntry> entries;
    for (int t = 1; t <= song.TrackCount(); ++t) {
        std::vector<TrackEvent>& events = song.TrackAt(t).Events;
        // How many Note Ons of each channel and key are still sounding.
        std::array<std::uint16_t, 16 * 128> sounding{};
        for (const TrackEvent& event : events) {
            // Computed for events of every kind, so Channel must stay below 16. Channel 9, key 60
            // gives slot 1212.
            const std::size_t key = static_cast<std::size_t>(event.Channel) * 128 + (event.Data1 & 127);
            // A Note On with velocity 0 ends a note and falls to the branch below, where an end
            // without a sounding note is ignored.
            if (event.Kind == EventKind::NoteOn && event.Data2 > 0)
                sounding[key] = static_cast<std::uint16_t>(std::min(sounding[key] + 1, 0xFFFF));
            else if ((event.Kind == EventKind::NoteOn || event.Kind == EventKind::NoteOff) && sounding[key] > 0)
                --sounding[key];
        }
        std::vector<TrackEvent> offs;
        for (std::size_t key = 0; key < sounding.size(); ++key)
            for (int i = 0; i < sounding[key]; ++i) {
                TrackEvent off;
                off.Kind = NumberOf(EventKind::NoteOff);
                off.Channel = static_cast<std::uint8_t>(key / 128);
                off.Data1 = static_cast<std::uint8_t>(key % 128);
                offs.push_back(off);
            }
        if (offs.empty())
            continue;
        // A meta event at the end is taken as the track's closing one, and the Note Offs go in
        // before it.
        const bool closed = !events.empty() && events.back().IsMeta();
        const std::int32_t tick = events.empty() ? 0 : events.back().Time;
        // All or nothing: a track without space for every Note Off gets none.
        const bool room = events.size() + offs.size() <= static_cast<std::size_t>(MaxEvents);
        // One entry stands for the whole track: it names the first note, and its last field counts
        // the others, 2 for three open notes.
        RepairEntry entry{-1, t, tick, repairmsg::fault::HangingNote(offs.front().Data1, offs.front().Channel + 1),
                          room ? repairmsg::action::NoteOffAdded(tick) : repairmsg::action::NoRoomForNoteOff(),
                          static_cast<int>(offs.size()) - 1};
        entries.push_back(std::move(entry));
        if (!apply || !room)
            continue;
        for (TrackEvent& off : offs)
            off.Time = tick;
        // Sharing the last event's tick keeps the track in time order.
        events.insert(closed ? events.end() - 1 : events.end(), offs.begin(), offs.end());
    }
    return entries;
}
