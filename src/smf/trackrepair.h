// One track chunk's events read with the repairs, by a reader of its own, so
// that the tracks whose lengths hold can be read side by side; and the byte
// searches the repairing reader shares with it. Internal to the repairing reader.
#pragma once

#include "repairbytes.h"
#include "repairreader.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <limits>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

// Grouped faults: each kind is reported once per track, with a count of the rest.
enum class Group { None, RunningContinued, RunningSkipped, MessageDropped, BitFlipped, SystemMessage, Count };

enum class TrackStop { Limit, EndOfTrack, Tag, Cut };

// A look ahead starts with an event, with a status byte that begins an event
// without a delta time, or with the data of an event whose status is given.
enum class ProbeStart { Event, Status, Body };

// View: the song's bytes, in memory or from a source (repairbytes.h).
template <class View>
class TrackRepairer {
public:
    // Reads track number track of f, the song's bytes, which begin at base in the file.
    TrackRepairer(const View& f, std::size_t base, int track) : f_(f), base_(base), trackNumber_(track)
    {
        groups_.fill(repairbytes::None);
    }

    // The events from begin up to limit. Trusted: limit is where the chunk's
    // length ends. Otherwise limit is the next "MTrk" tag or the end of the
    // file, and the track ends at its End Of Track or there.
    TrackStop Read(std::size_t begin, std::size_t limit, bool trusted, Track& track, std::vector<DataRecord>& records);
    // Ends the track with an End Of Track; false when it has no room for one.
    bool Close(Track& track, std::vector<DataRecord>& records, std::size_t begin);
    // Where the track's bytes end when its length cannot be trusted: the next
    // "MTrk" tag from pos on, or the end of the file.
    std::size_t TrackEndFrom(std::size_t pos);

    std::vector<RepairEntry>& Entries() { return entries_; }
    // Why the file cannot be repaired, found in this track; empty when it can.
    const std::string& Failure() const { return failure_; }
    std::size_t Next() const { return next_; }               // where the track's reading ended
    std::size_t LastEventAt() const { return lastEventAt_; } // where its last event begins

private:
    std::int64_t Offset(std::size_t pos) const { return static_cast<std::int64_t>(base_ + pos); }
    void Add(std::size_t pos, std::optional<std::int32_t> tick, std::string fault, std::string action,
             Group group = Group::None);
    bool Fail(std::string_view why)
    {
        failure_ = why;
        return false;
    }
    bool BridgeLongDeltas(std::vector<TrackEvent>& events, std::vector<DataRecord>& records, std::size_t begin);
    bool Push(std::vector<TrackEvent>& events, const TrackEvent& event, std::size_t at, std::size_t end);
    void MoveEndOfTrack(std::vector<TrackEvent>& events, const std::vector<DataRecord>& records, std::size_t index,
                        std::size_t at, int afterEnd);
    bool AllZero(std::size_t from, std::size_t to) const;
    std::size_t NextStatus(std::size_t from);
    std::int64_t FlippedScore(std::size_t pos, int remaining, std::uint8_t status) const;
    std::int64_t Probe(std::size_t pos, std::optional<std::uint8_t> previous, ProbeStart start,
                       std::uint8_t given) const;

    View f_;
    std::size_t base_;
    int trackNumber_;
    std::vector<RepairEntry> entries_;
    std::string failure_;
    std::array<std::size_t, static_cast<std::size_t>(Group::Count)> groups_{};
    std::size_t next_ = 0;
    std::size_t lastEventAt_ = 0;
    std::size_t lastEventEnd_ = 0;
    std::size_t limit_ = 0; // where the track must end
    bool trusted_ = true;
    mutable std::int64_t probeBudget_ = 0; // look-ahead events the track may still spend
    std::size_t tagSearchedFrom_ = repairbytes::None; // TrackEndFrom's last search began here
    std::size_t tagFound_ = 0;                        // and found the next tag (or the end of the file) here
    std::size_t statusSearchedFrom_ = repairbytes::None; // the same for NextStatus
    std::size_t statusFound_ = 0;
    std::vector<std::pair<std::int32_t, std::size_t>> leftOut_; // the tick and offset of each event left out
};
