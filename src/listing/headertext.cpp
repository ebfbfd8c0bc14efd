/*
 * Words the header values and the caption for display, adding a remark where a format or track
 * count is invalid rather than refusing it.
 */
#include "headertext.h"

#include "numbers.h"

std::string FormatLabelText(int format)
{
    std::string text = NumberToText(format);
    if (format > 2)
        text += " (invalid)";
    return text;
}

std::string TracksLabelText(int format, int trackCount)
{
    std::string text = NumberToText(trackCount);
    // Format 0 holds a single track, so 2 tracks read "2 (invalid)".
    if (format == 0 && trackCount > 1)
        text += " (invalid)";
    return text;
}

std::string TimeDivisionText(std::int32_t td)
{
    // A clear top bit of the 16-bit field means ticks per beat.
    if (td < 32768)
        return "Standard: " + NumberToText(td) + " ticks per beat";
    return "SMTPE: " + NumberToText((td - 32768) / 256) + " fps, " + NumberToText(td & 255) + " ticks per frame";
}

std::string TrackEntryText(int track)
{
    return "Track " + NumberToText(track);
}

std::string WindowCaption(bool songLoaded, std::string_view path, bool edited)
{
    std::string caption(Title);
    if (!songLoaded)
        return caption + " - No Midi file loaded";
    caption += " - [";
    caption += path;
    caption += edited ? "]*" : "]";
    return caption;
}
