// Conversions between format 0 (one track) and format 1 (a meta track and one
// track per channel), built in the song's other slot before the format switches.
#pragma once

#include "prompter.h"
#include "song.h"
#include "transformoutcome.h"

#include <optional>
#include <string_view>

// Splits the single track of a format-0 song into a meta track (meta, sysex and
// other Fx events) and one track per channel, in order of first appearance; each
// channel track opens with a Midi Channel Prefix, every track closes with an End
// Of Track at its last event's time. False after a refusal was shown.
bool ConvertToFormat1(Song& song, Prompter& prompter);

// Merges the tracks of a format-1 song by time, then track number, then track
// order, leaving out the per-track meta events and every End Of Track but the
// last event of the merge. False after a refusal was shown.
bool ConvertToFormat0(Song& song, Prompter& prompter);

// The refusal the format label gives for this song, if any.
std::optional<std::string_view> FormatConversionRefusal(const Song& song);

// The format label's right click: the refusal, or the question and on Yes the conversion.
TransformOutcome OfferFormatConversion(Song& song, Prompter& prompter);

// To format 0 or 1 without the confirming question; Unchanged when the song has it already.
TransformOutcome ChangeFormat(Song& song, Prompter& prompter, int format);
