/*
 * Joins the lines of chosen events; a position given twice yields two lines, and an invalid track
 * number yields empty text.
 */
#include "eventlines.h"

std::string EventLinesText(const Song& song, int t, const std::vector<int>& positions, const LineStyle& style,
                           std::size_t limit)
{
    std::string text;
    if (t < 1 || t > song.TrackCount())
        return text;
    const int count = song.EventCount(t);
    for (const int position : positions) {
        if (position < 1 || position > count)
            continue;
        // The limit restarts for each line and excludes the line break.
        AppendEventLine(text, song, song.Event(t, position), style, limit);
        text += '\n';
    }
    return text;
}
