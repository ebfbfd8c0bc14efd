/*
 * Takes the whole-song transforms from command line text to a changed song in three stages. Parse
 * checks what can be judged without a song and fills the request; TransformUsageError then holds
 * the request against the loaded song; ApplyTransforms makes the changes. The middle stage belongs
 * before the last, so that a rescale the song cannot take is reported while the song is still
 * untouched.
 */
#include "transformoptions.h"

#include "formatconversion.h"
#include "headertext.h"
#include "numbers.h"
#include "timedivision.h"

TransformOptions::TransformOptions()
    : noteOffs_("note-offs", "With --write: turn every Note Off into a Note Off* (star) or every Note Off* into "
                             "a Note Off (plain).", "star|plain"),
      format_("format", "With --write: convert the song to format 0 (one merged track) or format 1 (a track per "
                        "channel).", "0|1"),
      division_("division", "With --write: set the time division to N ticks per beat (0 to 32767).", "N"),
      smpte_("smpte", "With --write: set an SMPTE time division of FPS frames per second (0 to 127) and TICKS "
                      "ticks per frame (0 to 255).", "FPS,TICKS"),
      rescale_("rescale", "With --division: rescale every event time so the music keeps its positions."),
      minimise_("minimise", "With --write: divide the time division and every event time by the largest factor "
                            "that Auto Detect finds.")
{
}

void TransformOptions::AddTo(QCommandLineParser& parser) const
{
    parser.addOptions({noteOffs_, format_, division_, smpte_, rescale_, minimise_});
}

// Options are checked one after another and stored as they pass, so after an error the request may
// be partly filled and should be dropped.
std::optional<QString> TransformOptions::Parse(const QCommandLineParser& parser, bool writing,
                                               TransformRequest& request) const
{
    const bool any = parser.isSet(noteOffs_) || parser.isSet(format_) || parser.isSet(division_)
        || parser.isSet(smpte_) || parser.isSet(rescale_) || parser.isSet(minimise_);
    if (any && !writing)
        return QString("--note-offs, --format, --division, --smpte, --rescale and --minimise only go with --write.");

    if (parser.isSet(noteOffs_)) {
        const QString value = parser.value(noteOffs_);
        if (value == "star")
            request.NoteOffs = NoteOffDirection::ToNoteOffStar;
        else if (value == "plain")
            request.NoteOffs = NoteOffDirection::ToNoteOff;
        else
            return QString("--note-offs takes star or plain.");
    }
    if (parser.isSet(format_)) {
        const QString value = parser.value(format_);
        // Compared as text, so forms such as "01" or "+1" are refused and toInt below cannot fail.
        if (value != "0" && value != "1")
            return QString("--format takes 0 or 1.");
        request.Format = value.toInt();
    }

    // All three set request.Division, so with two of them the later would silently replace the
    // earlier.
    const int divisions = int(parser.isSet(division_)) + int(parser.isSet(smpte_)) + int(parser.isSet(minimise_));
    if (divisions > 1)
        return QString("give at most one of --division, --smpte and --minimise.");
    if (parser.isSet(rescale_) && !parser.isSet(division_))
        return QString("--rescale goes only with --division.");
    if (parser.isSet(division_)) {
        const std::string text = parser.value(division_).toStdString();
        // The upper bound comes before the lower one, and a result of 0 means the number is valid.
        // ParseValidNumber is called only once this has passed.
        if (ValidateNumber(text, 32767, 0) != 0)
            return QString("--division takes a number of ticks per beat from 0 to 32767.");
        request.Division = ParseValidNumber(text);
        request.Rescale = parser.isSet(rescale_);
    }
    if (parser.isSet(smpte_)) {
        const QStringList parts = parser.value(smpte_).split(',');
        // The count is tested first, so parts[1] exists when it is read. "25,40" gives two parts
        // and is accepted; "25" gives one and "25,40,2" three, and both are refused.
        if (parts.size() != 2 || ValidateNumber(parts[0].toStdString(), 127, 0) != 0
            || ValidateNumber(parts[1].toStdString(), 255, 0) != 0)
            return QString("--smpte takes FPS,TICKS with FPS from 0 to 127 and TICKS from 0 to 255.");
        request.Division =
            SmpteDivision(ParseValidNumber(parts[0].toStdString()), ParseValidNumber(parts[1].toStdString()));
    }
    if (parser.isSet(minimise_)) {
        // A marker rather than a division: the factor depends on the event times, which are not
        // known until a song is loaded.
        request.Division = AutoDetectDivision;
        request.Rescale = true;
    }
    return std::nullopt;
}

std::optional<QString> TransformUsageError(const TransformRequest& request, const Song& song)
{
    // Without rescaling the event times stay as they are, so the song's present division does not
    // matter.
    if (!request.Rescale)
        return std::nullopt;
    // The new division of a rescale is always in ticks per beat here; only the
    // song's own division can rule it out.
    if (CanRescale(song.TimeDivision, 0))
        return std::nullopt;
    // Only --minimise stores the marker, so the request alone tells which option to name.
    const char* option = request.Division == AutoDetectDivision ? "--minimise" : "--rescale";
    return QString("%1 needs a time division of ticks per beat other than 0; the song has %2.")
        .arg(option, QString::fromStdString(TimeDivisionText(song.TimeDivision)));
}

bool ApplyTransforms(Song& song, Prompter& prompter, const TransformRequest& request)
{
    if (request.NoteOffs)
        ConvertNoteOffs(song, *request.NoteOffs);
    if (request.Format && ChangeFormat(song, prompter, *request.Format) == TransformOutcome::Refused)
        return false;
    // A division the song already has is passed over without a question or a change: --division
    // 480 on a song at 480 does nothing, with or without --rescale.
    if (request.Division && *request.Division != song.TimeDivision) {
        // Asked before the division is touched, though the note-offs and format changes above have
        // been made by then.
        if (!ConfirmDivisionChoice(prompter, *request.Division, request.Rescale))
            return false;
        if (ApplyTimeDivision(song, prompter, *request.Division, request.Rescale).Outcome == TransformOutcome::Refused)
            return false;
    }
    return true;
}
