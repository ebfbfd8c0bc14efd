// The repairing reader, beside the strict one: it turns a damaged file into a
// song the strict reader accepts once saved, and says what it changed, one
// report entry per change. A file the strict reader reads without a fault
// comes back as the strict reader reads it, with an empty report.
#pragma once

#include "bytesource.h"
#include "song.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

struct RepairEntry {
    std::int64_t Offset = -1;         // 0-based offset in the file the entry is about
    int Track = 0;                    // 1-based track of the repaired song; 0 for the header and the file
    std::optional<std::int32_t> Tick; // the time where it applies, when an event is concerned
    std::string Fault;                // what was wrong
    std::string Action;               // what was done
    int More = 0;                     // further faults of this kind in the track, repaired alike

    friend bool operator==(const RepairEntry&, const RepairEntry&) = default;
};

struct RepairResult {
    std::optional<Song> Repaired;     // nothing when the file cannot be repaired
    std::vector<RepairEntry> Entries; // in the order of the file
    std::string Failure;              // why there is no song, when there is none
    bool ReadFailed = false;          // the file could not be read: the disk's fault, not the file's

    bool Changed() const { return !Entries.empty(); }
};

// Repairs the file image. Never asks anything: the conditions the strict reader
// only warns about and the song can hold (a format above 2, format 0 with
// several tracks, a time division of 0, an End Of Track with data) are kept.
RepairResult RepairSong(std::span<const std::uint8_t> file);
// Up to this size a file is read whole for its repair; a larger one is read
// where the repair reaches it, a block at a time, so that the memory follows
// what the repair reads rather than the file's size.
inline constexpr std::size_t RepairReadWhole = std::size_t(64) << 20;

// The same for a file read from a source, whole when it is no larger than
// readWholeUpTo. A read that fails, as in a file that shrinks while it is
// read, gives no song and the general read error.
RepairResult RepairSong(const ByteSource& file, std::size_t readWholeUpTo = RepairReadWhole);

// The Note Ons of every track still sounding at its End Of Track, one entry
// per track and kind (grouped); with apply, a Note Off (velocity 0) for each is
// put just before the End Of Track. A track the added events would make too
// long keeps its notes, and its entries say nothing was added.
std::vector<RepairEntry> CloseHangingNotes(Song& song, bool apply);

// "offset 10,482, track 3, tick 480: <fault>; <action>" with the grouping's
// tail: the line of a report.
std::string RepairEntryLine(const RepairEntry& entry);
