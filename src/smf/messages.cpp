/*
 * Puts together the texts shown about a song's tracks, each returned as a new string with no state
 * kept between calls. The outer functions go through Track, which writes the number with
 * NumberToText. Those in cause go through InTrack, which groups digits with commas, and they read
 * as clauses without a final full stop.
 */
#include "messages.h"

#include "numbers.h"

namespace smfmsg {

// Joins prefix, number and rest as they are, so the spaces around the number must be part of the
// arguments.
static std::string Track(std::string_view prefix, int n, std::string_view rest)
{
    std::string text(prefix);
    text += NumberToText(n);
    text += rest;
    return text;
}

std::string TrackNotValid(int n) { return Track("Track ", n, " is not a valid track (MTrk chunk not found)."); }
std::string TrackLengthZero(int n) { return Track("track ", n, " has a reported length of 0 bytes."); }
std::string TrackEndInvalid(int n)
{
    return Track("track ", n, " is closed with an \"End Of Track\" Meta Event, but it's invalid.");
}
std::string TrackNotClosed(int n) { return Track("track ", n, " isn't closed with an \"End Of Track\" Meta Event."); }
std::string BadVarLen(int n) { return Track("Track ", n, " contains invalid data.\r\nDEBUG MODE: ReadVariableLength"); }
// The limit is spelled out in the text, here and in CannotAddEndOfTrack, so a change of the limit
// has to reach both.
std::string TooManyEvents(int n) { return Track("Track ", n, " contains more than 32767 events."); }
std::string FirstEventData(int n) { return Track("Track ", n, " contains invalid data.\r\nDEBUG MODE: First Event < 128"); }
std::string ParameterTooLarge(int n)
{
    return Track("Track ", n, " contains invalid data.\r\nDEBUG MODE: Event with a parameter >= 128");
}

// Ends in a question, so it suits a prompt that takes an answer; CannotAddEndOfTrack only states
// that the track is full.
std::string AddEndOfTrack(int t)
{
    return Track("Track ", t, " isn't closed with an \"End Of Track\" Meta Event.\r\nDo you want to add it?");
}
std::string CannotAddEndOfTrack(int t)
{
    return Track("Track ", t,
                 " isn't closed with an \"End Of Track\" Meta Event.\r\n"
                 "However, it can't be added because there are already 32767 events in that track.");
}

std::string GroupedNumber(std::int64_t n)
{
    // The sign is set apart first, so that it doesn't count as a digit: -1000 becomes -1,000.
    const std::string digits = std::to_string(n < 0 ? -n : n);
    std::string text = n < 0 ? "-" : "";
    for (std::size_t i = 0; i < digits.size(); ++i) {
        // A comma goes in wherever a multiple of three digits remains: 1234567 gets them before
        // the 2 and the 5. The test for i > 0 keeps 100 from becoming ,100.
        if (i > 0 && (digits.size() - i) % 3 == 0)
            text += ',';
        text += digits[i];
    }
    return text;
}

namespace cause {

static std::string InTrack(std::string_view prefix, int n, std::string_view rest)
{
    // Copies rest into the result, so callers may pass a string built on the spot, which lives
    // until the call is over.
    return std::string(prefix) + GroupedNumber(n) + std::string(rest);
}

std::string EndsBeforeTrack(int n, int tracks)
{
    return InTrack("the file ends before track ", n, " of the " + GroupedNumber(tracks) + " tracks the header declares");
}
// The number in the text is the largest signed 32-bit value; TrackLengthTooLarge names the one
// after it, the first that no longer fits.
std::string TrackBeyondAddresses(int n)
{
    return InTrack("track ", n, " would begin past byte 2,147,483,647, beyond what a Midi file can address");
}
std::string EndsInTrackHeader(int n) { return InTrack("the file ends inside the chunk header of track ", n, ""); }
std::string TrackLengthTooLarge(int n) { return InTrack("track ", n, " declares a length of 2,147,483,648 bytes or more"); }
// Both numbers are grouped: track 3 with 12000 declared bytes gives "the file ends inside track 3,
// which declares 12,000 bytes".
std::string EndsInsideTrack(int n, std::int64_t declared)
{
    return InTrack("the file ends inside track ", n, ", which declares " + GroupedNumber(declared) + " bytes");
}
std::string LastEventPastEnd(int n)
{
    return InTrack("an event of track ", n, " runs past its chunk's end and then past the end of the file");
}
// Here length is what the event itself declares, whereas EndsInsideTrack reports the length of the
// whole chunk.
std::string DataPastEnd(int n, std::int64_t length)
{
    return InTrack("an event of track ", n,
                   " declares " + GroupedNumber(length) + " data bytes, more than the file holds after them");
}
std::string TimeTooLarge(int n) { return InTrack("an event of track ", n, " comes after tick 2,147,483,647"); }

} // namespace cause

} // namespace smfmsg
