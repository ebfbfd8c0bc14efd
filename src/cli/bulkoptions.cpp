#include "bulkoptions.h"

std::optional<QString> ParseWhere(const QString&, WhereClause&) { return std::nullopt; }

BulkOptions::BulkOptions()
    : where_("where", "With --write or --list: only the events EXPR chooses (see below).", "EXPR"),
      transpose_("transpose", "With --write: move the keys of the chosen notes and note aftertouch by N semitones.",
                 "N"),
      velocity_("velocity", "With --write: set (=V), raise (+V), lower (-V) or scale (*F) the velocity of the "
                            "chosen Note On events, held within 1 to 127.", "=V|+V|-V|*F"),
      channel_("channel", "With --write: put the chosen channel events on channel N (1 to 16).", "N"),
      controller_("controller", "With --write: turn the chosen controllers numbered A into controller B.", "A:B"),
      shift_("shift", "With --write: move the chosen events by TICKS (either sign).", "TICKS"),
      quantise_("quantise", "With --write: move the chosen events to the nearest multiple of TICKS.", "TICKS"),
      delete_("delete", "With --write: delete the chosen events (End Of Track only with meta=47).")
{
}

void BulkOptions::AddTo(QCommandLineParser& parser) const
{
    parser.addOptions({where_, transpose_, velocity_, channel_, controller_, shift_, quantise_, delete_});
}

std::optional<QString> BulkOptions::Parse(const QCommandLineParser&, bool, bool, BulkRequest&) const
{
    return std::nullopt;
}

std::optional<QString> BulkUsageError(const BulkRequest&, const Song&) { return std::nullopt; }

bool ListsEvent(const BulkRequest& request, const Song& song, int t, const TrackEvent& event)
{
    if (!request.WhereGiven)
        return true;
    return (request.Where.Track == 0 || request.Where.Track == t) && Matches(request.Where.Criteria, song, event);
}

bool ApplyBulkChanges(Song&, Prompter&, const BulkRequest&) { return true; }
