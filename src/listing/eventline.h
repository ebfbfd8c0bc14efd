// The text line of one event, as the event list shows it: time, a tab, a
// description. Text is Latin-1: one byte of the file is one character.
#pragma once

#include "nametables.h"
#include "song.h"

#include <array>
#include <cstddef>
#include <string>

inline constexpr int FilterCount = 10;

// The filter box (0..9) that governs the event; -1 for events no box hides
// (status F1..F6, F8..FE).
int GoverningFilter(const TrackEvent& event);

struct EventFilter {
    std::array<bool, FilterCount> Checked = {true, true, true, true, true, true, true, true, true, true};

    bool Shows(const TrackEvent& event) const
    {
        const int box = GoverningFilter(event);
        return box < 0 || Checked[static_cast<std::size_t>(box)];
    }
};

struct LineStyle {
    const NameTables* Names = nullptr;
    bool UseFlats = false;
};

// Appends the description of the event (without time and tab); with a limit,
// only its first limit characters, at a cost that follows the limit and not
// the length of the event's data.
void AppendEventDescription(std::string& out, const Song& song, const TrackEvent& event, const LineStyle& style,
                            std::size_t limit = std::string::npos);

// Appends the whole line: time, tab, description; with a limit, its first limit characters.
void AppendEventLine(std::string& out, const Song& song, const TrackEvent& event, const LineStyle& style,
                     std::size_t limit = std::string::npos);
std::string EventLine(const Song& song, const TrackEvent& event, const LineStyle& style);

// 60000000 / tempo in at most 15 significant digits; empty for tempo 0.
std::string BpmText(std::int32_t tempo);

// The key text of a Key Signature with the bytes sf and mi.
std::string KeyText(std::uint8_t sf, std::uint8_t mi, const NameTables& names);
