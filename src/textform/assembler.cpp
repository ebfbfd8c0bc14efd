/*
 * Reads the text form of a song line by line and builds the Song from it. The first line that is
 * neither blank nor a comment must be the header, which fixes the number of tracks; track lines
 * then follow in number order, and event lines go to the track opened last. Each line is read
 * through a LineCursor, which checks every piece as it moves past it. The first mismatch throws a
 * Stop with its line and column, and AssembleSong turns that into the result's fault, so a partly
 * built song is not handed out.
 */
#include "assembler.h"

#include "numbers.h"
#include "textformmessages.h"
#include "textnames.h"

#include <cstring>

namespace textform {

std::string TextFault::Text() const
{
    return "line " + NumberToText(Line) + ", column " + NumberToText(Column) + ": " + Expected + ", found " + Found;
}

namespace {

// What a fault shows of the text it met: at most this many bytes of it.
constexpr std::size_t FoundShown = 24;

bool IsBlank(char c)
{
    return c == ' ' || c == '\t';
}

// Takes digits of either case; -1 marks a character that is no hex digit, which callers test for
// before they combine two values.
int HexValue(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    return -1;
}

// The piece of text from p up to the next blank, as a fault shows it: printable
// ASCII as it is, every other byte as \xNN, cut short after FoundShown bytes.
std::string Shown(const char* p, const char* end)
{
    if (p == end)
        return std::string(tfmsg::EndOfLine);
    static constexpr char Digits[] = "0123456789ABCDEF";
    std::string out;
    std::size_t taken = 0;
    // At least the byte itself, even when it is a blank.
    for (; p != end && (taken == 0 || !IsBlank(*p)); ++p, ++taken) {
        // Tested before the byte is added, so a piece of exactly 24 bytes is shown whole and the
        // dots appear only when a 25th follows. Bytes of the input are counted, so one shown as
        // \xNN still counts once.
        if (taken == FoundShown) {
            out += "...";
            break;
        }
        const auto b = static_cast<unsigned char>(*p);
        if (b >= 0x20 && b < 0x7F) {
            out += static_cast<char>(b);
        } else {
            out += "\\x";
            out += Digits[b >> 4];
            out += Digits[b & 15];
        }
    }
    return out;
}

// A fault, thrown within this file only: AssembleSong turns it into its result.
struct Stop {
    TextFault Fault;
};

// One line of the text, read from left to right.
class LineCursor {
public:
    // The cursor only points into the text, so the text must outlive it.
    LineCursor(const char* begin, const char* end, std::int64_t line) : begin_(begin), p_(begin), end_(end), line_(line) {}

    bool AtEnd() const { return p_ == end_; }
    // Does not check for the end: callers ask AtEnd() first.
    char Peek() const { return *p_; }
    const char* Here() const { return p_; }

    void SkipBlanks()
    {
        while (p_ != end_ && IsBlank(*p_))
            ++p_;
    }

    [[noreturn]] void FailAt(const char* at, std::string_view expected, std::string found) const
    {
        // Columns count bytes from 1, so a fault at the first byte is in column 1, and a UTF-8
        // character before the fault adds as many columns as it has bytes.
        throw Stop{{line_, at - begin_ + 1, std::string(expected), std::move(found)}};
    }
    [[noreturn]] void Fail(std::string_view expected) const { FailAt(p_, expected, Shown(p_, end_)); }

    // At least one blank, then something other than the end of the line.
    void Separator(std::string_view expected)
    {
        if (!SkipSeparator())
            Fail(expected);
    }
    bool SkipSeparator()
    {
        // Without a blank the cursor stays put. With only blanks left it moves to the end, so the
        // caller's fault says that the end of the line was found there.
        if (p_ == end_ || !IsBlank(*p_))
            return false;
        SkipBlanks();
        return p_ != end_;
    }

    // The word at the cursor when it is exactly word, followed by a blank or the end.
    bool Word(std::string_view word)
    {
        const std::size_t left = static_cast<std::size_t>(end_ - p_);
        if (left < word.size() || std::memcmp(p_, word.data(), word.size()) != 0)
            return false;
        // A longer word that merely begins with this one is no match. The cursor moves only on
        // success, so the caller can try another word at the same place.
        if (left > word.size() && !IsBlank(p_[word.size()]))
            return false;
        p_ += word.size();
        return true;
    }

    // The bytes up to the next blank or the end of the line.
    std::string_view Token() const
    {
        const char* q = p_;
        while (q != end_ && !IsBlank(*q))
            ++q;
        return {p_, static_cast<std::size_t>(q - p_)};
    }
    // Has no check of its own: n must be the length of something just matched at the cursor.
    void Skip(std::size_t n) { p_ += n; }
    // Where the last number read began.
    const char* LastNumber() const { return lastNumber_; }
    std::string TokenAt(const char* at) const { return Shown(at, end_); }

    // A decimal number from 0 to maximum, ended by a blank, the end of the line
    // or (when given) the byte after.
    std::int64_t Number(std::int64_t maximum, std::string_view expected, char after = '\0')
    {
        const char* start = p_;
        // Kept so that a caller can still point a fault at the number after reading it, as for a
        // value of 0 that the range let through but the field does not allow.
        lastNumber_ = start;
        std::int64_t value = 0;
        while (p_ != end_ && *p_ >= '0' && *p_ <= '9') {
            value = value * 10 + (*p_ - '0');
            // Testing after each digit keeps a long run of digits from overflowing: with a maximum
            // of INT32_MAX, value reaches at most 21474836479 before the fault. Leading zeros are
            // accepted.
            if (value > maximum)
                FailAt(start, expected, Shown(start, end_));
            ++p_;
        }
        // Refuses an empty number and one with other characters attached, such as "12x". The byte
        // that ends the number is not consumed.
        if (p_ == start || (p_ != end_ && !IsBlank(*p_) && *p_ != after))
            FailAt(start, expected, Shown(start, end_));
        return value;
    }

    // "name=" and a number within 0 to maximum, after a blank.
    std::int64_t Field(std::string_view name, std::int64_t maximum, std::string_view what)
    {
        // The text of the fault is made only when there is one.
        if (!SkipSeparator())
            Fail(tfmsg::Field(name, what));
        const std::size_t left = static_cast<std::size_t>(end_ - p_);
        if (left < name.size() || std::memcmp(p_, name.data(), name.size()) != 0)
            Fail(tfmsg::Field(name, what));
        // The digits must follow at once, so name has to include its equals sign.
        p_ += name.size();
        return Number(maximum, what);
    }

    // Nothing but blanks to the end of the line.
    void End()
    {
        SkipBlanks();
        if (p_ != end_)
            Fail(tfmsg::EndOfLine);
    }

    // Hex bytes separated by blanks up to the end of the line, each after a blank.
    void HexBytes(ByteString& out)
    {
        for (;;) {
            SkipBlanks();
            if (p_ == end_)
                return;
            out.push_back(HexByte());
            // The pair just read must stand alone: "412" is refused and shown from its first
            // digit, not read as 41 and a leftover 2.
            if (p_ != end_ && !IsBlank(*p_))
                FailAt(p_ - 2, tfmsg::HexByte, Shown(p_ - 2, end_));
            // The writer refuses records with more data than this too. Checked after the append,
            // so the fault points at the first byte over the limit.
            if (out.size() > static_cast<std::size_t>(MaxDeltaTime))
                FailAt(p_ - 2, tfmsg::DataLength, Shown(p_ - 2, end_));
        }
    }

    std::uint8_t HexByte()
    {
        // Each digit is read only when the line still has it, so a single digit at the end faults
        // without reading past the line.
        const int high = p_ != end_ ? HexValue(p_[0]) : -1;
        const int low = end_ - p_ >= 2 ? HexValue(p_[1]) : -1;
        if (high < 0 || low < 0)
            Fail(tfmsg::HexByte);
        p_ += 2;
        return static_cast<std::uint8_t>(high * 16 + low);
    }

    // A quoted text, the cursor on its opening quote.
    void Quoted(ByteString& out)
    {
        // Steps over the opening quote without checking it. On return the cursor is just past the
        // closing quote, and what follows is left to the caller.
        ++p_;
        for (;;) {
            if (p_ == end_)
                Fail(tfmsg::TextCharacter);
            const auto b = static_cast<unsigned char>(*p_);
            if (b == '"') {
                ++p_;
                return;
            }
            if (b == '\\') {
                const char* escape = p_;
                ++p_;
                if (p_ != end_ && (*p_ == '"' || *p_ == '\\')) {
                    out.push_back(static_cast<std::uint8_t>(*p_++));
                } else if (p_ != end_ && *p_ == 'x' && end_ - p_ >= 3 && HexValue(p_[1]) >= 0 && HexValue(p_[2]) >= 0) {
                    // With the cursor on the x of \x41, the two digits give 4 * 16 + 1 = 65, and
                    // the cursor then skips all three characters. This way a text can hold control
                    // bytes, which are refused when written as they are.
                    out.push_back(static_cast<std::uint8_t>(HexValue(p_[1]) * 16 + HexValue(p_[2])));
                    p_ += 3;
                } else {
                    // An unknown escape is a fault at its backslash, not a plain character.
                    FailAt(escape, tfmsg::Escape, Shown(escape, end_));
                }
            } else if (b < 0x20 || b == 0x7F) {
                Fail(tfmsg::TextCharacter);
            } else {
                // Printable ASCII, and bytes from 128 up as they stand (a text typed in UTF-8).
                out.push_back(b);
                ++p_;
            }
            if (out.size() > static_cast<std::size_t>(MaxDeltaTime))
                Fail(tfmsg::DataLength);
        }
    }

private:
    const char* begin_;
    const char* p_;
    const char* end_;
    std::int64_t line_;
    const char* lastNumber_ = nullptr;
};

// Holds what carries over from line to line: whether the header was read, the current track and
// its event list, and the time of the last event, which the next one is measured against.
class Assembler {
public:
    explicit Assembler(std::string_view text) : text_(text) {}

    Song Run()
    {
        const char* p = text_.data();
        const char* const end = p + text_.size();
        while (p != end) {
            ++line_;
            const char* lineEnd = static_cast<const char*>(std::memchr(p, '\n', static_cast<std::size_t>(end - p)));
            const char* next = lineEnd ? lineEnd + 1 : end;
            if (!lineEnd)
                lineEnd = end;
            // Drops one carriage return so that CRLF text reads the same as LF text. The first
            // test keeps an empty line from looking at the byte before it.
            if (lineEnd != p && lineEnd[-1] == '\r')
                --lineEnd;
            ReadLine(LineCursor(p, lineEnd, line_));
            p = next;
        }
        // The end of the text as a line of its own after the last one.
        const LineCursor after(end, end, line_ + 1);
        if (!header_)
            after.FailAt(end, tfmsg::HeaderLine, std::string(tfmsg::EndOfText));
        // Tracks are numbered without gaps, so the current number is also how many have been
        // opened. With 3 tracks in the header and 2 track lines, the fault asks for track 3 on the
        // line after the last.
        if (track_ < song_.TrackCount())
            after.FailAt(end, tfmsg::TrackLine(track_ + 1), std::string(tfmsg::EndOfText));
        // Moves the song out, so one Assembler serves for one Run.
        return std::move(song_);
    }

private:
    void ReadLine(LineCursor in)
    {
        in.SkipBlanks();
        // A # begins a comment only as the first character after any blanks; later in a line it is
        // read as part of the line.
        if (in.AtEnd() || in.Peek() == '#')
            return;
        if (!header_) {
            ReadHeader(in);
            return;
        }
        if (in.Word(TrackWord)) {
            ReadTrackLine(in);
            return;
        }
        // Word() has already moved past the word, so the fault steps back to where it began.
        if (in.Word(HeaderWord))
            in.FailAt(in.Here() - HeaderWord.size(), tfmsg::SecondHeader, std::string(HeaderWord));
        ReadEvent(in);
    }

    void ReadHeader(LineCursor& in)
    {
        if (!in.Word(HeaderWord))
            in.Fail(tfmsg::HeaderLine);
        song_.Format = static_cast<std::uint8_t>(in.Field(FormatField, 255, tfmsg::Format));
        const auto tracks = in.Field(TracksField, MaxTracks, tfmsg::Tracks);
        // Number() accepts 0 as in range, so a song without tracks is refused here.
        if (tracks == 0)
            in.FailAt(in.LastNumber(), tfmsg::Tracks, in.TokenAt(in.LastNumber()));
        in.Separator(tfmsg::Field(DivisionField, tfmsg::Division));
        const std::string_view token = in.Token();
        if (token.substr(0, DivisionField.size()) != DivisionField)
            in.Fail(tfmsg::Field(DivisionField, tfmsg::Division));
        in.Skip(DivisionField.size());
        if (in.Token().substr(0, SmptePrefix.size()) == SmptePrefix) {
            in.Skip(SmptePrefix.size());
            const auto frames = in.Number(127, tfmsg::Frames, ',');
            // Number() also stops at a blank or the end of the line, so the comma itself still has
            // to be checked.
            if (in.AtEnd() || in.Peek() != ',')
                in.Fail(tfmsg::Comma);
            in.Skip(1);
            const auto ticks = in.Number(255, tfmsg::TicksPerFrame);
            // Bit 15 marks SMPTE timing, with the frames in bits 8 to 14 and the ticks below: 25
            // frames and 40 ticks give 32768 + 6400 + 40 = 39208. The highest values give 65535,
            // which still fits the two bytes of the file header.
            song_.TimeDivision = static_cast<std::int32_t>(32768 + frames * 256 + ticks);
        } else {
            // At most 32767, so bit 15 stays clear and ticks per beat cannot be mistaken for SMPTE
            // timing.
            song_.TimeDivision = static_cast<std::int32_t>(in.Number(32767, tfmsg::Division));
        }
        in.End();
        // The format must be set by now, since it picks the slot. This is the only resize, as a
        // second header is refused, so the pointer to a track's events stays valid while later
        // tracks are read.
        song_.Slots[song_.Format].resize(static_cast<std::size_t>(tracks));
        header_ = true;
    }

    void ReadTrackLine(LineCursor& in)
    {
        const char* start = in.Here() - TrackWord.size();
        const std::int64_t expected = track_ + 1;
        // Checked before the number is read, so a track line too many is reported as such whatever
        // number it bears.
        if (expected > song_.TrackCount())
            in.FailAt(start, tfmsg::NoMoreTracks(song_.TrackCount()), std::string(TrackWord));
        in.Separator(tfmsg::TrackLine(expected));
        const char* numberAt = in.Here();
        const auto number = in.Number(MaxTracks, tfmsg::TrackLine(expected));
        if (number != expected)
            in.FailAt(numberAt, tfmsg::TrackLine(expected), NumberToText(number));
        in.End();
        track_ = static_cast<int>(expected);
        events_ = &song_.TrackAt(track_).Events;
        // Times count from the start of each track, so the first event is measured from 0 again.
        previous_ = 0;
    }

    void ReadEvent(LineCursor& in)
    {
        const char* start = in.Here();
        if (!events_)
            in.Fail(tfmsg::TrackBeforeEvents());
        const auto time = in.Number(INT32_MAX, tfmsg::Time);
        if (time < previous_)
            in.FailAt(start, tfmsg::TimeNotBefore(previous_), NumberToText(time));
        // The file stores the distance between events, not the time itself, so a gap beyond the
        // largest delta time could not be saved. Equal times are fine and give a delta of 0.
        if (time - previous_ > MaxDeltaTime)
            in.FailAt(start, tfmsg::TimeWithinDelta(previous_), NumberToText(time));
        if (events_->size() >= static_cast<std::size_t>(MaxEvents))
            in.FailAt(start, tfmsg::EventsInTrack(track_), "event " + NumberToText(MaxEvents + 1));
        TrackEvent event;
        event.Time = static_cast<std::int32_t>(time);
        in.Separator(tfmsg::Kind);
        const char* kindAt = in.Here();
        const std::string_view kind = in.Token();
        // False means the word is no channel kind and the cursor has not moved, so ReadSystemEvent
        // can try the same word.
        if (ReadChannelEvent(in, kind, event)) {
            in.End();
        } else {
            if (song_.DataCount() >= MaxDataRecords)
                in.FailAt(kindAt, tfmsg::RecordsInSong(), "event " + NumberToText(MaxDataRecords + 1));
            DataRecord record;
            if (!ReadSystemEvent(in, kind, event, record))
                in.Fail(tfmsg::Kind);
            song_.DataPool.push_back(std::move(record));
            // Set after the append, so the index is the count with this record included.
            event.SetDataIndex(song_.DataCount());
        }
        events_->push_back(event);
        previous_ = event.Time;
    }

    static bool ReadChannelEvent(LineCursor& in, std::string_view kind, TrackEvent& event)
    {
        for (const ChannelKindWords& words : ChannelKinds) {
            if (kind != words.Name)
                continue;
            in.Skip(kind.size());
            event.Kind = words.Kind;
            // Channels are written 1 to 16 and kept as 0 to 15. A written 0 becomes -1, which the
            // cast turns into 255 for the next test to catch.
            event.Channel = static_cast<std::uint8_t>(in.Field(ChannelField, 16, tfmsg::Channel) - 1);
            if (event.Channel == 255)
                in.FailAt(in.LastNumber(), tfmsg::Channel, in.TokenAt(in.LastNumber()));
            switch (static_cast<EventKind>(words.Kind)) {
            case EventKind::NoteOff:
                event.Data1 = static_cast<std::uint8_t>(in.Field(words.First, 127, tfmsg::Note));
                event.Data2 = static_cast<std::uint8_t>(in.Field(words.Second, 127, tfmsg::Velocity));
                break;
            case EventKind::NoteOn:
                event.Data1 = static_cast<std::uint8_t>(in.Field(words.First, 127, tfmsg::Note));
                // A word marked VelocityZero takes no second field. Any other note-on refuses
                // velocity 0, so that case cannot be written with the ordinary word.
                if (!words.VelocityZero) {
                    event.Data2 = static_cast<std::uint8_t>(in.Field(words.Second, 127, tfmsg::NoteOnVelocity));
                    if (event.Data2 == 0)
                        in.FailAt(in.LastNumber(), tfmsg::NoteOnVelocity, in.TokenAt(in.LastNumber()));
                }
                break;
            case EventKind::NoteAftertouch:
                event.Data1 = static_cast<std::uint8_t>(in.Field(words.First, 127, tfmsg::Note));
                event.Data2 = static_cast<std::uint8_t>(in.Field(words.Second, 127, tfmsg::Amount));
                break;
            case EventKind::Controller:
                event.Data1 = static_cast<std::uint8_t>(in.Field(words.First, 127, tfmsg::Controller));
                event.Data2 = static_cast<std::uint8_t>(in.Field(words.Second, 127, tfmsg::Value));
                break;
            case EventKind::Instrument:
                event.Data1 = static_cast<std::uint8_t>(in.Field(words.First, 127, tfmsg::Program));
                break;
            case EventKind::ChannelAftertouch:
                event.Data1 = static_cast<std::uint8_t>(in.Field(words.First, 127, tfmsg::Amount));
                break;
            default: { // Pitch Bend
                const auto bend = in.Field(words.First, 16383, tfmsg::Bend);
                // The 14-bit value is split into its low and high seven bits: 10000 gives 16 and
                // 78, as 78 * 128 + 16 = 10000.
                event.Data1 = static_cast<std::uint8_t>(bend & 127);
                event.Data2 = static_cast<std::uint8_t>(bend >> 7);
                break;
            }
            }
            return true;
        }
        return false;
    }

    static bool ReadSystemEvent(LineCursor& in, std::string_view kind, TrackEvent& event, DataRecord& record)
    {
        event.Kind = NumberOf(EventKind::System);
        if (kind == SysExWord || kind == UnrecognizedWord) {
            in.Skip(kind.size());
            in.Separator(kind == SysExWord ? tfmsg::SysExStatus : tfmsg::UnrecognizedStatus);
            const char* at = in.Here();
            const std::string_view expected = kind == SysExWord ? tfmsg::SysExStatus : tfmsg::UnrecognizedStatus;
            const std::uint8_t status = in.HexByte();
            const bool sysEx = status == 0xF0 || status == 0xF7;
            // F0 and F7 belong to the SysEx word alone, the rest of F1 to FE to the unrecognized
            // word. FF is refused under both because meta events have words of their own.
            if (status < 0xF0 || status == 0xFF || sysEx != (kind == SysExWord) || (!in.AtEnd() && !IsBlank(in.Peek())))
                in.FailAt(at, expected, std::string(in.TokenAt(at)));
            // The low half of the status goes where a channel event keeps its channel: F7 is
            // stored as 7, and the writer rebuilds the status from kind and channel.
            event.Channel = status & 15;
            in.HexBytes(record.Data);
            return true;
        }
        if (kind == MetaWord) {
            in.Skip(kind.size());
            record.MetaType = static_cast<std::uint8_t>(in.Field(TypeField, 255, tfmsg::MetaTypeNumber));
        } else {
            const MetaTypeWord* found = nullptr;
            for (const MetaTypeWord& word : MetaTypeWords)
                if (kind == word.Name)
                    found = &word;
            // The cursor is still on the word, so the caller's fault points at it.
            if (!found)
                return false;
            in.Skip(kind.size());
            record.MetaType = NumberOf(found->Type);
        }
        event.Channel = NumberOf(SystemEvent::Meta);
        in.SkipBlanks();
        // The data is either one quoted text or hex bytes, not a mix: after the closing quote only
        // blanks may follow. With nothing after the word the record is left empty.
        if (!in.AtEnd() && in.Peek() == '"') {
            in.Quoted(record.Data);
            in.End();
        } else {
            in.HexBytes(record.Data);
        }
        return true;
    }

    std::string_view text_;
    Song song_;
    std::int64_t line_ = 0;
    bool header_ = false;
    int track_ = 0;
    // Null until the first track line, which is how an event before it is noticed; then it points
    // into song_.
    std::vector<TrackEvent>* events_ = nullptr;
    std::int32_t previous_ = 0;
};

} // namespace

AssembleResult AssembleSong(std::string_view text)
{
    AssembleResult result;
    try {
        result.Assembled = Assembler(text).Run();
    } catch (const Stop& stop) {
        // Only a Stop becomes a fault; other exceptions, such as running out of memory, pass
        // through to the caller.
        result.Fault = stop.Fault;
    }
    return result;
}

} // namespace textform
