/*
 * Builds the event-editing texts that contain a name, a count or a bound; the fixed ones are
 * constants in the header. Each function returns a new string and keeps no state, apart from the
 * lookup of a text event's name, which returns a view. The paste refusals share one opening, and
 * two helpers choose between singular and plural.
 */
#include "editmessages.h"

#include "eventtypes.h"
#include "numbers.h"

namespace editmsg {

std::string NotImplemented(std::string_view what)
{
    // The line break belongs to the text, unlike in the other messages built here.
    std::string text(what);
    text += " is not implemented yet.\r\n";
    return text;
}

std::string_view TextEventName(std::uint8_t metaType)
{
    // This test guards the line below, which uses the result of FindMetaType without checking it
    // for null.
    if (!IsTextMeta(metaType))
        return {};
    return FindMetaType(metaType)->Name;
}

std::string TextEventCaption(std::uint8_t metaType)
{
    std::string caption = "Edit ";
    caption += TextEventName(metaType);
    caption += " Meta Event";
    return caption;
}

std::string ViewerCaption(std::string_view eventName)
{
    std::string caption = "Display ";
    caption += eventName;
    caption += " data";
    return caption;
}

std::string ViewerNoData(std::string_view eventName)
{
    std::string text = "This ";
    text += eventName;
    text += " contains no data!";
    return text;
}

std::string AddTimeCaption(std::int32_t upperBound)
{
    std::string caption = "Absolute Time of the new Event (0 .. ";
    AppendNumber(caption, upperBound);
    caption += ')';
    return caption;
}

std::string DeleteManyQuestion(int count)
{
    std::string question = "Are you sure you want to delete these ";
    AppendNumber(question, count);
    question += " events?";
    return question;
}

namespace {

// "N events", or "1 event".
void AppendEvents(std::string& out, int count)
{
    // Only exactly 1 is singular, so 0 gives "0 events".
    AppendNumber(out, count);
    out += count == 1 ? " event" : " events";
}

// Ends without punctuation so that each caller can add its own reason. A count of 1 gives "This 1
// event can't be pasted", and 3 gives "These 3 events can't be pasted".
std::string PasteRefusalStart(int count)
{
    std::string text = count == 1 ? "This " : "These ";
    AppendEvents(text, count);
    text += " can't be pasted";
    return text;
}

} // namespace

// Both bounds are printed as given: 2, "key", 0 and 127 end in "because 2 events would get a key
// outside 0 .. 127."
std::string OutOfRange(int count, std::string_view field, std::int64_t low, std::int64_t high)
{
    std::string text = "This change can't be made, because ";
    AppendEvents(text, count);
    text += " would get a ";
    text += field;
    text += " outside ";
    AppendNumber(text, low);
    text += " .. ";
    AppendNumber(text, high);
    text += '.';
    return text;
}

std::string VelocitiesHeld(int count)
{
    std::string text;
    AppendNumber(text, count);
    text += count == 1 ? " Note On velocity was held within 1 .. 127." : " Note On velocities were held within 1 .. 127.";
    return text;
}

std::string EndOfTrackMoved(int track, std::int32_t time)
{
    std::string text = "The End Of Track of track ";
    AppendNumber(text, track);
    text += " was moved to tick ";
    AppendNumber(text, time);
    text += ", so that it stays the track's last event.";
    return text;
}

std::string EndOfTrackLeftOut(int count)
{
    // The singular has its own sentence because it names no number and its verb differs.
    if (count == 1)
        return "The End Of Track among the pasted events was left out: the track keeps its own.";
    std::string text = "The ";
    AppendNumber(text, count);
    text += " End Of Track events among the pasted events were left out: the track keeps its own.";
    return text;
}

std::string PasteTrackFull(int count)
{
    // The limit is written out in the text while InsertEvents tests MaxEvents, so a change of one
    // needs a change of the other. The same holds for PastePoolFull and MaxDataRecords.
    return PasteRefusalStart(count)
           + ", because the track would hold more than 32767 events, the most it can hold.";
}

std::string PastePoolFull(int count)
{
    return PasteRefusalStart(count)
           + ", because the song would hold more than 32767 Meta, SysEx and other data records, the most it can hold.";
}

// late is a part of count: 5 and 2 give "These 5 events can't be pasted here, because 2 of them
// would be later than 2147483647."
std::string PasteTooLate(int count, int late)
{
    std::string text = PasteRefusalStart(count) + " here, because ";
    AppendNumber(text, late);
    text += " of them would be later than 2147483647.";
    return text;
}

std::string ChangeTimeCaption(std::int32_t lower, std::int32_t upper)
{
    std::string caption = "New Absolute Time of the Event (";
    AppendNumber(caption, lower);
    caption += " .. ";
    AppendNumber(caption, upper);
    caption += ')';
    return caption;
}

}  // namespace editmsg
