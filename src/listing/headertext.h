// Texts of the header labels and of the main window's caption.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

inline constexpr std::string_view Title = "Brontavel v0.3";

std::string FormatLabelText(int format);                        // "1", or "3 (invalid)"
std::string TracksLabelText(int format, int trackCount);        // "2 (invalid)" for format 0
std::string TimeDivisionText(std::int32_t timeDivision);        // "Standard: 96 ticks per beat"
std::string TrackEntryText(int track);                          // "Track 3"
// The caption; path is UTF-8. Without a song: "... - No Midi file loaded".
std::string WindowCaption(bool songLoaded, std::string_view path, bool edited);
