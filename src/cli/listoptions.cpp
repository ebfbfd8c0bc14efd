/*
 * Defines the two options, registers them with a parser and turns their values into a ListRequest.
 * AddTo must run before the parser processes the arguments, and Parse after that. Parse returns an
 * error text, or an empty optional on success.
 */
#include "listoptions.h"

ListOptions::ListOptions()
    : time_("time", "With --list: show each event's time in ticks (the default), as bars:beats:ticks or as "
                    "minutes:seconds.", "ticks|bars|clock"),
      encoding_("encoding", "With --list: read the texts of the song as latin1 (the default), windows-1252, "
                            "utf-8, shift-jis or auto (the encoding they fit).",
                "ENCODING")
{
}

void ListOptions::AddTo(QCommandLineParser& parser) const
{
    parser.addOptions({time_, encoding_});
}

std::optional<QString> ListOptions::Parse(const QCommandLineParser& parser, bool listing, ListRequest& request) const
{
    // Tested before the values, so without --list even a valid --time bars is refused.
    if (!listing && (parser.isSet(time_) || parser.isSet(encoding_)))
        return QString("--time and --encoding only go with --list.");
    // An option that is not set leaves its field of request as the caller had it.
    if (parser.isSet(time_)) {
        const auto unit = TimeUnitFromName(parser.value(time_).toStdString());
        if (!unit)
            return QString("--time needs ticks, bars or clock.");
        request.Time = *unit;
    }
    if (parser.isSet(encoding_)) {
        const auto encoding = EncodingFromOptionName(parser.value(encoding_).toStdString());
        if (!encoding)
            return QString("--encoding needs latin1, windows-1252, utf-8, shift-jis or auto.");
        request.Encoding = *encoding;
    }
    return std::nullopt;
}
