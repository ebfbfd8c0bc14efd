/*
 * Builds the repair report's wording from numbers and tag bytes, with no state kept between calls.
 * Grouped, TagText and the local helpers Bytes and Hex2 format the values, and the other functions
 * set them into fixed phrases. The reader stores a fault and an action in one entry, and
 * RepairEntryLine prints them on one line joined by a semicolon. That is why these phrases have no
 * leading capital and no full stop, and why "it" or "they" in an action points back to the noun of
 * its fault: rewording one half means checking the other.
 */
#include "repairmessages.h"

#include "numbers.h"

namespace repairmsg {

namespace {

// Only the noun is matched to the count here; a caller whose verb depends on the count has to
// choose that itself.
std::string Bytes(std::int64_t count)
{
    return Grouped(count) + (count == 1 ? " byte" : " bytes");
}

// Two upper-case digits from the low eight bits, higher bits being masked off: 47 gives 2 and 15,
// so "2F".
std::string Hex2(int value)
{
    static constexpr char Digits[] = "0123456789ABCDEF";
    return {Digits[(value >> 4) & 15], Digits[value & 15]};
}

} // namespace

std::string Grouped(std::int64_t n)
{
    const std::string digits = NumberToText(n < 0 ? -n : n);
    std::string out = n < 0 ? "-" : "";
    for (std::size_t i = 0; i < digits.size(); ++i) {
        // A comma goes in where the digits still to come are a multiple of three: in 10482 that is
        // before the 4, with three left. The test on i keeps 482 from starting with a comma.
        if (i > 0 && (digits.size() - i) % 3 == 0)
            out += ',';
        out += digits[i];
    }
    return out;
}

std::string TagText(std::string_view tag)
{
    std::string out;
    for (const char c : tag) {
        // Unsigned, so that a byte from 0x80 up keeps its value where char is signed.
        const auto b = static_cast<unsigned char>(c);
        // The callers here put the tag in double quotes, so a quote is escaped as \x22, and a
        // backslash as \x5C so that it can't be taken for the start of an escape. The bytes 4D 54
        // 00 6B come out as MT\x00k.
        if (b >= 0x20 && b < 0x7F && c != '\\' && c != '"')
            out += c;
        else
            out += "\\x" + Hex2(b);
    }
    return out;
}

// A reason for giving up, shown alone and not joined to an action, hence the whole sentence with
// its capital and full stop.
std::string TooManyEvents(int track)
{
    return "Track " + Grouped(track) + " holds more than 32,767 events: the file cannot be repaired.";
}

namespace fault {

std::string Riff() { return "the song is wrapped in a RIFF RMID file"; }
std::string BytesBeforeHeader(std::int64_t count)
{
    return Bytes(count) + (count == 1 ? " stands" : " stand") + " before the \"MThd\" header";
}
std::string HeaderLength(std::int64_t length)
{
    return "the header's length field says " + Grouped(length) + " where 6 belongs";
}
std::string HeaderFormat(int format) { return "the header's format (" + Grouped(format) + ") is no Midi format"; }
// Only the declared count has a noun to match: 1 and 3 give "the header counts 1 track, but the
// file holds 3".
std::string TrackCount(int declared, int present)
{
    return "the header counts " + Grouped(declared) + (declared == 1 ? " track" : " tracks") + ", but the file holds "
        + Grouped(present);
}
// The reader picks this text when the declared end lies beyond the bytes it has, and
// LengthMisplaced when the end lies within them but nothing there bears it out. A chunk at 22 with
// length 500 ends at 22 + 8 + 500 = 530: past the end of 400 bytes, misplaced in 900.
std::string LengthPastEnd(std::int64_t length)
{
    return "the track's declared length (" + Bytes(length) + ") runs past the end of the file";
}
std::string LengthMisplaced(std::int64_t length)
{
    return "the track's declared length (" + Bytes(length) + ") does not end where the next chunk begins";
}
std::string DamagedTag(std::string_view tag)
{
    return "a chunk tagged \"" + TagText(tag) + "\" stands where a track belongs, and its length ends where a track would";
}
std::string AlienChunk(std::string_view tag, std::int64_t length)
{
    return "a chunk of type \"" + TagText(tag) + "\" (" + Bytes(length) + ") stands among the tracks";
}
std::string NoChunk(std::int64_t count)
{
    return Bytes(count) + (count == 1 ? " where a chunk belongs is no chunk" : " where a chunk belongs are no chunk");
}
std::string TrailingBytes(std::int64_t count)
{
    return Bytes(count) + (count == 1 ? " follows" : " follow") + " the last track";
}
std::string FileEndsInTrack() { return "the file ends inside the track"; }
std::string IncompleteEvent(std::int64_t count)
{
    return "the track's last " + Bytes(count) + " are an incomplete event";
}
std::string LongVarLen() { return "a variable-length number has more than four bytes"; }
std::string DataPastEnd(std::int64_t length)
{
    return "an event's data length (" + Bytes(length) + ") runs past the track's end";
}
// The number is the largest std::int32_t, the type in which ticks are passed to the actions below.
std::string TimePastLimit() { return "the event times run past 2,147,483,647 ticks"; }
std::string FirstEventData(std::int64_t count)
{
    return Bytes(count) + " of data stand where the track's first status byte belongs";
}
std::string RunningAfterSystem()
{
    return "a data byte stands where a status byte belongs, after a meta or system-exclusive event";
}
std::string StatusInData(int status) { return "a status byte (" + Hex2(status) + ") stands where a data byte belongs"; }
std::string NoEndOfTrack() { return "the track is not closed with an End Of Track"; }
std::string EmptyTrack() { return "the track holds no events"; }
std::string EventsAfterEnd(int count)
{
    return Grouped(count) + (count == 1 ? " event follows" : " events follow") + " the track's End Of Track";
}
std::string BytesAfterEnd(std::int64_t count)
{
    return Bytes(count) + (count == 1 ? " that is no event follows" : " that are no events follow")
        + " the track's End Of Track";
}
std::string AnotherEndOfTrack() { return "another End Of Track stands inside the track"; }
std::string SystemMessage(int status)
{
    return "a system message (" + Hex2(status) + ") stands in the track, which a Midi file cannot hold";
}
// Note and channel are printed as passed; nothing is added to turn a count from zero into one from
// one.
std::string HangingNote(int note, int channel)
{
    return "note " + NumberToText(note) + " on channel " + NumberToText(channel) + " is still on at the track's end";
}

} // namespace fault

namespace action {

// The skipped count takes in the wrapper's own headers, at least 20 bytes, so the plural verb
// fits.
std::string RiffData(std::int64_t dataLength, std::int64_t skipped)
{
    return "the song in its \"data\" chunk (" + Bytes(dataLength) + ") was read; the other " + Bytes(skipped)
        + " were left out";
}
// Takes the same count as the fault it answers, so that the pronoun agrees: "1 byte stands" with
// "it", "12 bytes stand" with "they". Dropped works the same way.
std::string Skipped(std::int64_t count) { return count == 1 ? "it was skipped" : "they were skipped"; }
std::string HeaderSix() { return "the header was read as its 6 bytes"; }
std::string HeaderExtraSkipped(std::int64_t count) { return "its " + Bytes(count) + " past the six were left out"; }
std::string FormatSet(int format) { return "the song was given format " + NumberToText(format); }
std::string TracksPresent(int present)
{
    return "the song has the " + Grouped(present) + (present == 1 ? " track" : " tracks") + " present";
}
// The reader passes offsets counted from the start of the file, not of the unwrapped song, so they
// can be compared with the offset that opens the report line.
std::string EndedAtEndOfTrack(std::int64_t offset)
{
    return "the track was ended at its End Of Track at offset " + Grouped(offset);
}
std::string EndedAtNextTag(std::int64_t offset)
{
    return "the track was read up to the next \"MTrk\" tag, at offset " + Grouped(offset);
}
std::string EndedAtFileEnd() { return "the track was read to the end of the file"; }
std::string ReadAsTrack() { return "it was read as a track"; }
std::string LeftOut() { return "it was left out"; }
std::string SkippedToTag(std::int64_t offset)
{
    return "they were skipped up to the next \"MTrk\" tag, at offset " + Grouped(offset);
}
std::string Dropped(std::int64_t count) { return count == 1 ? "it was dropped" : "they were dropped"; }
std::string MessageLeftOut(int dataBytes)
{
    // Zero has its own text, or the message would be left out "with its 0 data bytes".
    if (dataBytes == 0)
        return "it was left out";
    return dataBytes == 1 ? "it was left out with its data byte" : "it was left out with its " + Grouped(dataBytes) + " data bytes";
}
std::string CutHere() { return "the track was cut there; the bytes from there to its end were dropped"; }
std::string DataCut(std::int64_t kept) { return "the data was cut at the track's end, keeping " + Bytes(kept); }
std::string ChannelStatusContinues(int status)
{
    return "the previous channel status (" + Hex2(status) + ") was continued";
}
std::string SkippedToStatus() { return "the bytes up to the next status byte were skipped"; }
std::string MessageDropped()
{
    return "the message was taken as cut short: it was dropped and reading resumed at the status byte";
}
// The top bit is not cleared here, so value has to come already masked: for a byte C5 the caller
// passes 45.
std::string LowSevenBits(int value)
{
    return "the byte was taken as a data byte with its top bit flipped: the message keeps its low seven bits ("
        + Hex2(value) + ")";
}
std::string EndOfTrackAdded(std::int32_t tick)
{
    return "an End Of Track was added at tick " + Grouped(tick);
}
std::string EndOfTrackMoved(int events, std::int32_t tick)
{
    // The std::string is needed because both choices are plain character arrays, which + cannot
    // join to the next literal. The events are the ones counted by EventsAfterEnd, hence "it" or
    // "them".
    return std::string(events == 1 ? "the End Of Track was moved after it" : "the End Of Track was moved after them")
        + ", to tick " + Grouped(tick);
}
std::string NoteOffAdded(std::int32_t tick) { return "a Note Off was added at tick " + Grouped(tick); }
std::string NoRoomForNoteOff() { return "no Note Off was added: the track has no room for more events"; }

} // namespace action

// Starts with a space because RepairEntryLine appends it straight after the action, and only when
// more is above zero.
std::string MoreLikeIt(int more, int track)
{
    return " (and " + Grouped(more) + " more like it in track " + Grouped(track) + ")";
}

} // namespace repairmsg
