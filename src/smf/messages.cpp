#include "messages.h"

#include "numbers.h"

namespace smfmsg {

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
std::string TooManyEvents(int n) { return Track("Track ", n, " contains more than 32767 events."); }
std::string FirstEventData(int n) { return Track("Track ", n, " contains invalid data.\r\nDEBUG MODE: First Event < 128"); }
std::string ParameterTooLarge(int n)
{
    return Track("Track ", n, " contains invalid data.\r\nDEBUG MODE: Event with a parameter >= 128");
}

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

} // namespace smfmsg
