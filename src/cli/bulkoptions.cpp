/*
 * Turns the bulk options of a command line into a BulkRequest and carries that request out on a
 * song. Parse reads --where into criteria and the change options into a list of actions; the
 * parsing functions return an error text, or nothing when all went well. BulkUsageError has to
 * pass before ApplyBulkChanges runs, because a track number can be held against the song only once
 * that is loaded, and the changes use it as an index. The events are chosen once, and each action
 * then works on the positions the one before it left.
 */
#include "bulkoptions.h"

#include "editmessages.h"
#include "numbers.h"
#include "trackedit.h"

#include <QRegularExpression>

#include <array>
#include <map>
#include <string_view>

namespace {

// The kinds of kind=, in the order of the event list's filter boxes.
constexpr std::array<std::string_view, EventClassCount> KindNames = {
    "note-on", "note-off", "note-off-star", "note-aftertouch", "controller",
    "program", "channel-aftertouch", "pitch-bend", "meta", "sysex"};

QString KindList()
{
    QStringList names;
    for (const std::string_view name : KindNames)
        names << QString::fromLatin1(name.data(), static_cast<qsizetype>(name.size()));
    return names.join(", ");
}

// A number of digits alone (a sign where signed) within low..high.
std::optional<std::int64_t> NumberIn(const QString& text, std::int64_t low, std::int64_t high, bool signed_ = false)
{
    // Twelve digits at most keep toLongLong from overflowing, so the range check below sees the
    // true number. Longer texts are refused even when they only have leading zeros.
    static const QRegularExpression digits(QStringLiteral("^[0-9]{1,12}$"));
    static const QRegularExpression signedDigits(QStringLiteral("^[-+]?[0-9]{1,12}$"));
    if (!(signed_ ? signedDigits : digits).match(text).hasMatch())
        return std::nullopt;
    const std::int64_t n = text.toLongLong();
    if (n < low || n > high)
        return std::nullopt;
    return n;
}

// A single number becomes a range of itself: "10" gives 10..10, "10..20" gives 10..20. An open end
// such as "5.." leaves an empty second part, which is no number and is refused. The range is
// written only on success.
std::optional<QString> ParseRange(const QString& term, const QString& value, std::int64_t low, std::int64_t high,
                                  NumberRange& range)
{
    const QStringList ends = value.split(QStringLiteral(".."));
    const auto first = NumberIn(ends[0], low, high);
    const auto last = ends.size() == 2 ? NumberIn(ends[1], low, high) : first;
    if (ends.size() > 2 || !first || !last)
        return QString("--where: '%1' needs a number or a range A..B of numbers from %2 to %3.")
            .arg(term).arg(low).arg(high);
    if (*first > *last)
        return QString("--where: '%1' is a range from high to low.").arg(term);
    range = {static_cast<std::int32_t>(*first), static_cast<std::int32_t>(*last)};
    return std::nullopt;
}

std::optional<QString> ParseKinds(const QString& term, const QString& value, std::uint16_t& classes)
{
    for (const QString& kind : value.split(',')) {
        const auto found = std::find(KindNames.begin(), KindNames.end(), kind.toStdString());
        if (found == KindNames.end())
            return QString("--where: '%1' names no kind; the kinds are %2.").arg(term, KindList());
        // The bit is the name's place in KindNames, so the order of that table must match the
        // order of the event classes. "note-on,program" sets bits 0 and 5, which is 33. A kind
        // named twice changes nothing.
        classes |= static_cast<std::uint16_t>(1u << (found - KindNames.begin()));
    }
    return std::nullopt;
}

std::optional<QString> ParseTerm(const QString& term, WhereClause& where)
{
    // Catches both a missing sign (-1) and an empty name (0).
    const qsizetype equals = term.indexOf('=');
    if (equals <= 0)
        return QString("--where: '%1' is not a term NAME=VALUE.").arg(term);
    const QString name = term.left(equals);
    const QString value = term.mid(equals + 1);
    EventCriteria& c = where.Criteria;
    NumberRange range;
    if (name == "track") {
        const auto n = NumberIn(value, 1, MaxTracks);
        if (!n)
            return QString("--where: '%1' needs a track number from 1 to %2.").arg(term).arg(MaxTracks);
        where.Track = static_cast<int>(*n);
        return std::nullopt;
    }
    if (name == "kind")
        return ParseKinds(term, value, c.Classes);
    if (name == "meta") {
        const auto n = NumberIn(value, 0, 255);
        if (!n)
            return QString("--where: '%1' needs a meta type from 0 to 255.").arg(term);
        // Besides the criterion, an exact End Of Track type is remembered on its own, because
        // ApplyBulkChanges deletes such events only when they were named here and not when they
        // merely match.
        c.MetaTypeIs = static_cast<std::uint8_t>(*n);
        where.NamesEndOfTrack = *n == NumberOf(MetaType::EndOfTrack);
        return std::nullopt;
    }
    // High stands before Low, so {&c.Channels, 16, 1} means 1 to 16. The fields point into the
    // clause of this call, which is why the map is built anew each time and must not become
    // static.
    struct RangeTerm {
        std::optional<NumberRange>* Field;
        std::int64_t High;
        std::int64_t Low;
    };
    const std::map<QString, RangeTerm> ranges = {{"channel", {&c.Channels, 16, 1}},
                                                 {"number", {&c.Numbers, 127, 0}},
                                                 {"value", {&c.Values, 127, 0}},
                                                 {"tick", {&c.Ticks, LargestTime, 0}}};
    const auto found = ranges.find(name);
    if (found == ranges.end())
        return QString("--where: '%1' is no term; the terms are track, kind, channel, number, value, tick and meta.")
            .arg(term);
    if (auto error = ParseRange(term, value, found->second.Low, found->second.High, range))
        return error;
    *found->second.Field = range;
    return std::nullopt;
}

// The first character picks the mode and the rest is a number without a sign: "-20" becomes
// Subtract with Value 20, "*0.8" becomes Multiply with Factor 0.8, and "+-5" is refused.
std::optional<QString> ParseVelocity(const QString& text, EventChange& change)
{
    static const QRegularExpression factor(QStringLiteral("^[0-9]{1,3}(\\.[0-9]{1,6})?$"));
    const QString usage = "--velocity takes =V (0 to 127), +V, -V or *F (a factor from 0 to 127, such as 0.8).";
    change.Operation = ChangeOperation::Velocity;
    // Has to come before front(), which needs at least one character.
    if (text.isEmpty())
        return usage;
    const QChar sign = text.front();
    const QString rest = text.mid(1);
    if (sign == '*') {
        // The pattern alone would let factors up to 999.999999 through, hence the second test. It
        // also wants a digit before the point, so ".8" is refused.
        if (!factor.match(rest).hasMatch() || rest.toDouble() > 127)
            return usage;
        change.Mode = ValueMode::Multiply;
        change.Factor = rest.toDouble();
        return std::nullopt;
    }
    // Only a velocity to be set must itself be one; an amount to add or subtract may be larger. An
    // unknown sign gets the wide limit too, but is turned away just below.
    const std::int64_t high = sign == '=' ? 127 : 1000000;
    const auto n = NumberIn(rest, 0, high);
    if (!n || (sign != '=' && sign != '+' && sign != '-'))
        return usage;
    change.Mode = sign == '=' ? ValueMode::Set : sign == '+' ? ValueMode::Add : ValueMode::Subtract;
    change.Value = static_cast<int>(*n);
    return std::nullopt;
}

std::optional<QString> ParseController(const QString& text, EventChange& change)
{
    const QStringList parts = text.split(':');
    const auto from = NumberIn(parts[0], 0, 127);
    // Anything but exactly two parts leaves this empty, so "7" and "7:11:1" are both refused,
    // while "7:11" turns controller 7 into 11.
    const auto to = parts.size() == 2 ? NumberIn(parts[1], 0, 127) : std::nullopt;
    if (!from || !to)
        return QString("--controller takes A:B, two controller numbers from 0 to 127.");
    change.Operation = ChangeOperation::ControllerNumber;
    change.ControllerFrom = static_cast<int>(*from);
    change.ControllerTo = static_cast<int>(*to);
    return std::nullopt;
}

// The change one option with its value asks for.
std::optional<QString> ParseAction(const QString& name, const QString& value, BulkAction& action)
{
    // A name that none of the branches knows would come back without an error and with the change
    // untouched. Parse passes only names of its own change options, so a new option needs a branch
    // here as well.
    EventChange& change = action.Change;
    if (name == "delete") {
        action.Delete = true;
        return std::nullopt;
    }
    if (name == "velocity")
        return ParseVelocity(value, change);
    if (name == "controller")
        return ParseController(value, change);
    if (name == "transpose") {
        const auto n = NumberIn(value, -127, 127, true);
        if (!n)
            return QString("--transpose takes a number of semitones from -127 to 127.");
        change.Operation = ChangeOperation::Transpose;
        change.Semitones = static_cast<int>(*n);
    } else if (name == "channel") {
        const auto n = NumberIn(value, 1, 16);
        if (!n)
            return QString("--channel takes a channel from 1 to 16.");
        change.Operation = ChangeOperation::Channel;
        change.Channel = static_cast<int>(*n);
    } else if (name == "shift") {
        const auto n = NumberIn(value, -LargestTime, LargestTime, true);
        if (!n)
            return QString("--shift takes a number of ticks, - before it for earlier.");
        change.Operation = ChangeOperation::Shift;
        change.Ticks = static_cast<std::int32_t>(*n);
    } else if (name == "quantise") {
        // The grid starts at 1, as 0 has no multiples to move events to.
        const auto n = NumberIn(value, 1, MaxDeltaTime);
        if (!n)
            return QString("--quantise takes a grid of 1 to %1 ticks.").arg(MaxDeltaTime);
        change.Operation = ChangeOperation::Quantise;
        change.Grid = static_cast<std::int32_t>(*n);
        change.Strength = 100;
    }
    return std::nullopt;
}

} // namespace

std::optional<QString> ParseWhere(const QString& text, WhereClause& where)
{
    where = {};
    // Blanks separate terms, so none may stand around the equals sign: "track = 2" falls into
    // three terms and the first is refused for having no value.
    static const QRegularExpression blanks(QStringLiteral("\\s+"));
    const QStringList terms = text.split(blanks, Qt::SkipEmptyParts);
    if (terms.isEmpty())
        return QString("--where needs at least one term, such as kind=note-on.");
    QStringList seen;
    for (const QString& term : terms) {
        // Without an equals sign left(-1) gives the whole term, which ParseTerm then refuses. A
        // repeated name is an error, so that a second channel= cannot silently replace the first.
        const QString name = term.left(term.indexOf('='));
        if (seen.contains(name))
            return QString("--where: '%1' is given twice.").arg(name);
        seen << name;
        if (auto error = ParseTerm(term, where))
            return error;
    }
    return std::nullopt;
}

BulkOptions::BulkOptions()
    : where_("where", "With --write or --list: only the events EXPR chooses, a list of terms that must all hold, "
                      "separated by spaces: track=N, kind=K (one or a comma list of note-on, note-off, note-off-star, "
                      "note-aftertouch, controller, program, channel-aftertouch, pitch-bend, meta, sysex), "
                      "channel=A..B (1 to 16), number=A..B (key or controller), value=A..B (velocity or value), "
                      "tick=A..B and meta=T (a meta type); a single number for a range.", "EXPR"),
      transpose_("transpose", "With --write: move the keys of the chosen notes and note aftertouch by N semitones.",
                 "N"),
      velocity_("velocity", "With --write: set (=V), raise (+V), lower (-V) or scale (*F) the velocity of the "
                            "chosen Note On events, held within 1 to 127.", "=V|+V|-V|*F"),
      channel_("channel", "With --write: put the chosen channel events on channel N (1 to 16).", "N"),
      controller_("controller", "With --write: turn the chosen controllers numbered A into controller B.", "A:B"),
      shift_("shift", "With --write: move the chosen events by TICKS, earlier for a negative number.", "TICKS"),
      quantise_("quantise", "With --write: move the chosen events to the nearest multiple of TICKS.", "TICKS"),
      delete_("delete", "With --write: delete the chosen events (End Of Track only when meta=47 is named).")
{
}

// Must run before the parser reads the command line, or Parse will find none of these options set.
void BulkOptions::AddTo(QCommandLineParser& parser) const
{
    parser.addOptions({where_, transpose_, velocity_, channel_, controller_, shift_, quantise_, delete_});
}

// The request is filled as the options are read, so after an error it may be half filled and
// should not be used.
std::optional<QString> BulkOptions::Parse(const QCommandLineParser& parser, bool writing, bool listing,
                                          BulkRequest& request) const
{
    // An option left out of this list would neither be held to --write nor become an action.
    const std::array<const QCommandLineOption*, 7> changes = {&transpose_, &velocity_, &channel_, &controller_,
                                                              &shift_, &quantise_, &delete_};
    const bool anyChange = std::any_of(changes.begin(), changes.end(),
                                       [&](const QCommandLineOption* o) { return parser.isSet(*o); });
    if (anyChange && !writing)
        return QString("--transpose, --velocity, --channel, --controller, --shift, --quantise and --delete only go "
                       "with --write.");
    if (parser.isSet(where_)) {
        if (!writing && !listing)
            return QString("--where only goes with --write and --list.");
        const QStringList wheres = parser.values(where_);
        if (wheres.size() > 1)
            return QString("--where may be given once; join its terms with spaces.");
        if (auto error = ParseWhere(wheres.front(), request.Where))
            return error;
        request.WhereGiven = true;
    }
    // The parser keeps each option's values in order and the options in the
    // order they came, which together give the order of the changes.
    std::map<QString, int> used;
    for (const QString& name : parser.optionNames()) {
        const auto option = std::find_if(changes.begin(), changes.end(),
                                         [&](const QCommandLineOption* o) { return o->names().contains(name); });
        if (option == changes.end())
            continue;
        const QStringList values = parser.values(**option);
        // Counts how often this name has come up so far. For --transpose 2 --velocity +5
        // --transpose -1 the names are transpose, velocity, transpose and k is 0, 0, 1, which
        // picks 2, +5 and -1 in the order given.
        const int k = used[name]++;
        BulkAction action;
        // --delete takes no value, so its list is empty; value(k) then gives an empty text where
        // an index would go out of range.
        if (auto error = ParseAction(name, values.value(k), action))
            return error;
        request.Actions.push_back(action);
    }
    return std::nullopt;
}

std::optional<QString> BulkUsageError(const BulkRequest& request, const Song& song)
{
    // Track 0 stands for all tracks and passes.
    if (request.WhereGiven && request.Where.Track > song.TrackCount())
        return QString("the song has no track %1; it has %2.").arg(request.Where.Track).arg(song.TrackCount());
    return std::nullopt;
}

bool ListsEvent(const BulkRequest& request, const Song& song, int t, const TrackEvent& event)
{
    if (!request.WhereGiven)
        return true;
    return (request.Where.Track == 0 || request.Where.Track == t) && Matches(request.Where.Criteria, song, event);
}

namespace {

bool IsEndOfTrack(const Song& song, const TrackEvent& event)
{
    if (!event.IsMeta())
        return false;
    // A meta event without a record counts as some other event here.
    const DataRecord* record = song.RecordOf(event);
    return record && record->MetaType == MetaType::EndOfTrack;
}

} // namespace

// Returns false as soon as a change is refused, after showing why. Nothing is rolled back: tracks
// and actions dealt with before the refusal stay changed in song, so the caller must not take it
// for the original.
bool ApplyBulkChanges(Song& song, Prompter& prompter, const BulkRequest& request)
{
    if (request.Actions.empty())
        return true;
    const int first = request.WhereGiven && request.Where.Track != 0 ? request.Where.Track : 1;
    const int last = request.WhereGiven && request.Where.Track != 0 ? request.Where.Track : song.TrackCount();
    // The chosen events of each track, followed through every change.
    std::vector<EventPositions> chosen(static_cast<std::size_t>(song.TrackCount()) + 1);
    // All choosing is done before the first change. With number=60, --transpose 12 and then
    // --velocity =100, the notes now on key 72 still get the velocity, though they no longer
    // match. Entry 0 stays unused, as tracks count from 1.
    for (int t = first; t <= last; ++t)
        chosen[static_cast<std::size_t>(t)] = MatchingEvents(song, t, request.WhereGiven ? request.Where.Criteria
                                                                                         : EventCriteria{});
    for (const BulkAction& action : request.Actions) {
        int outOfRange = 0;
        int held = 0;
        for (int t = first; t <= last; ++t) {
            EventPositions& positions = chosen[static_cast<std::size_t>(t)];
            if (action.Delete) {
                if (!request.Where.NamesEndOfTrack)
                    std::erase_if(positions, [&](int p) { return IsEndOfTrack(song, song.Event(t, p)); });
                const BulkOutcome outcome = DeleteEvents(song, t, positions);
                if (outcome.Status == BulkStatus::Refused) {
                    prompter.Show(outcome.Message, PromptIcon::Information, PromptButtons::Ok);
                    return false;
                }
                // The old positions now belong to other events or to none, so a later action must
                // not find them.
                positions.clear();
                continue;
            }
            const BulkOutcome outcome = ChangeEvents(song, t, positions, action.Change);
            // Events out of range do not stop the loop: the remaining tracks are still tried, so
            // that one message can give the total. With 3 such events in track 1 and 2 in track 2
            // it reports 5. A refusal for another reason ends everything at once.
            if (outcome.Status == BulkStatus::Refused && outcome.OutOfRange == 0) {
                prompter.Show(outcome.Message, PromptIcon::Information, PromptButtons::Ok);
                return false;
            }
            outOfRange += outcome.OutOfRange;
            if (outcome.Status == BulkStatus::Refused)
                continue;
            // The next action has to use the positions this change reports, since moving events in
            // time can change their places in the track.
            positions = outcome.Selection;
            held += outcome.Held;
            if (outcome.EndOfTrackMoved)
                prompter.Show(editmsg::EndOfTrackMoved(t, song.TrackAt(t).Events.back().Time), PromptIcon::Information,
                              PromptButtons::Ok);
        }
        if (outOfRange > 0) {
            prompter.Show(OutOfRangeRefusal(action.Change.Operation, outOfRange), PromptIcon::Information,
                          PromptButtons::Ok);
            return false;
        }
        if (held > 0)
            prompter.Show(editmsg::VelocitiesHeld(held), PromptIcon::Information, PromptButtons::Ok);
    }
    return true;
}
