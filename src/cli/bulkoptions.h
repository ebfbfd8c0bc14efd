// The changes of many events that --write makes (--transpose, --velocity,
// --channel, --controller, --shift, --quantise, --delete, in the order given)
// on the events --where chooses; --list takes --where too. The expression's
// grammar:
//   EXPR  = TERM { " " TERM }         every term must hold
//   TERM  = "track=" N | "kind=" KIND { "," KIND } | "channel=" RANGE
//         | "number=" RANGE | "value=" RANGE | "tick=" RANGE | "meta=" N
//   RANGE = N | N ".." N             inclusive; channels count 1..16
//   KIND  = note-on | note-off | note-off-star | note-aftertouch | controller
//         | program | channel-aftertouch | pitch-bend | meta | sysex
#pragma once

#include "bulkedit.h"
#include "eventcriteria.h"
#include "prompter.h"
#include "song.h"

#include <QCommandLineOption>
#include <QCommandLineParser>
#include <QString>

#include <optional>
#include <vector>

// The events --where chooses.
struct WhereClause {
    int Track = 0;                   // 0: every track
    EventCriteria Criteria;
    bool NamesEndOfTrack = false;    // meta=47 was given: --delete may take End Of Track
};

// Parses EXPR into where; the one-line reason it is a usage error otherwise.
std::optional<QString> ParseWhere(const QString& text, WhereClause& where);

// One option of the changes: a change of fields or times, or --delete.
struct BulkAction {
    bool Delete = false;
    EventChange Change;
};

struct BulkRequest {
    WhereClause Where;
    bool WhereGiven = false;
    std::vector<BulkAction> Actions; // in the order of the command line

    bool IsEmpty() const { return !WhereGiven && Actions.empty(); }
};

class BulkOptions {
public:
    BulkOptions();

    void AddTo(QCommandLineParser& parser) const;

    // The request the options make, or the one-line reason they are a usage
    // error. The changes go only with --write, --where with --write or --list.
    std::optional<QString> Parse(const QCommandLineParser& parser, bool writing, bool listing,
                                 BulkRequest& request) const;

private:
    QCommandLineOption where_;
    QCommandLineOption transpose_;
    QCommandLineOption velocity_;
    QCommandLineOption channel_;
    QCommandLineOption controller_;
    QCommandLineOption shift_;
    QCommandLineOption quantise_;
    QCommandLineOption delete_;
};

// The reason the request cannot be made of this song (a track it does not
// have), or nothing.
std::optional<QString> BulkUsageError(const BulkRequest& request, const Song& song);

// Whether --list shows the event of track t.
bool ListsEvent(const BulkRequest& request, const Song& song, int t, const TrackEvent& event);

// Applies the request's changes to the chosen events of every track it names,
// printing each refusal (with the number of events out of range, counted over
// every track) and each note of what was held within a range through the
// prompter. False after a refusal: the song must not be saved then.
bool ApplyBulkChanges(Song& song, Prompter& prompter, const BulkRequest& request);
