/*
 * Compares two songs and writes the differences as hunks in the manner of a unified diff.
 * DiffSongs compares the header lines as text, then goes through the tracks by number; TrackItems
 * presents each track as a list of items, TrackLines aligns two such lists, and WriteTrackHunks
 * groups the changed lines with their surroundings. The text gathers in one DiffWriter, which
 * passes it to emit and remembers whether a hunk was ever started. A refusal by emit travels back
 * up as false and ends the comparison.
 */
#include "songdiff.h"

#include "dump.h"
#include "sequencediff.h"

#include <algorithm>
#include <unordered_map>

namespace textform {

namespace {

constexpr std::size_t Context = 3;

// A track's events as the writer writes them: its own, and the End Of Track
// the writer would add when the track lacks one.
class TrackItems {
public:
    // A track number beyond the song's count gives an item list of size 0, so a track present on
    // one side only comes out as wholly deleted or inserted.
    TrackItems(const Song& song, int t)
        : song_(song), events_(t <= song.TrackCount() ? &song.TrackAt(t).Events : nullptr)
    {
        // No end is added to an absent or empty track, nor to one already at MaxEvents.
        if (!events_ || events_->empty() || events_->size() >= static_cast<std::size_t>(MaxEvents))
            return;
        const TrackEvent& last = events_->back();
        const DataRecord* record = last.IsMeta() ? song.RecordOf(last) : nullptr;
        if (record && record->MetaType == MetaType::EndOfTrack)
            return;
        // Copying the last event gives the added one its time. The copied data fields mean nothing
        // here, so Record goes by position instead.
        closing_ = last;
        closing_.Kind = NumberOf(EventKind::System);
        closing_.Channel = NumberOf(SystemEvent::Meta);
        closed_ = true;
    }

    std::size_t Size() const { return (events_ ? events_->size() : 0) + (closed_ ? 1 : 0); }
    // The index must be below Size(), which also keeps an absent track's null list from being
    // read.
    const TrackEvent& Event(std::size_t i) const { return i < events_->size() ? (*events_)[i] : closing_; }
    // The record of a system event; the added End Of Track has its own.
    const DataRecord& Record(std::size_t i) const
    {
        static const DataRecord none;
        static const DataRecord endOfTrack{NumberOf(MetaType::EndOfTrack), {}};
        if (i >= events_->size())
            return endOfTrack;
        const DataRecord* record = song_.RecordOf((*events_)[i]);
        return record ? *record : none;
    }
    std::int32_t Time(std::size_t i) const { return Event(i).Time; }

    void AppendLine(std::string& out, std::size_t i) const
    {
        if (i < events_->size()) {
            AppendEventLine(out, song_, (*events_)[i]);
            return;
        }
        // The added event has no record in the real song, so a song with just that record is built
        // for the line. Data index 1 names the first record of the pool.
        Song closing;
        closing.DataPool.push_back(Record(i));
        TrackEvent event = closing_;
        event.SetDataIndex(1);
        AppendEventLine(out, closing, event);
    }

private:
    const Song& song_;
    const std::vector<TrackEvent>* events_;
    TrackEvent closing_;
    bool closed_ = false;
};

bool SameItem(const TrackItems& a, std::size_t i, const TrackItems& b, std::size_t j)
{
    const TrackEvent& x = a.Event(i);
    const TrackEvent& y = b.Event(j);
    if (x.Time != y.Time || x.Kind != y.Kind || x.Channel != y.Channel)
        return false;
    if (x.Kind != EventKind::System)
        return x.Data1 == y.Data1 && x.Data2 == y.Data2;
    // System events are compared by what their records hold; the same data may sit at different
    // pool indexes in the two songs.
    const DataRecord& r = a.Record(i);
    const DataRecord& s = b.Record(j);
    return (x.Channel != SystemEvent::Meta || r.MetaType == s.MetaType) && r.Data == s.Data;
}

// Must agree with SameItem: items it calls equal have to hash alike, or they would get different
// numbers in TrackLines. That is why the record's type is mixed in for meta events only.
std::uint64_t HashItem(const TrackItems& items, std::size_t i)
{
    const TrackEvent& e = items.Event(i);
    std::uint64_t h = 1469598103934665603ull;
    const auto mix = [&h](std::uint64_t v) { h = (h ^ v) * 1099511628211ull; };
    mix(static_cast<std::uint32_t>(e.Time));
    mix(e.Status());
    if (e.Kind != EventKind::System) {
        // Packs both bytes without overlap: 60 and 100 give 15460.
        mix(e.Data1 * 256u + e.Data2);
        return h;
    }
    const DataRecord& record = items.Record(i);
    mix(e.Channel == SystemEvent::Meta ? record.MetaType : 0);
    for (const std::uint8_t b : record.Data)
        mix(b);
    return h;
}

// One line of a diff: which side it comes from (or both) and its item there.
struct DiffLine {
    char Mark; // ' ', '-' or '+'
    // For '-' only A counts and for '+' only B; the other index is a filler 0.
    std::size_t A, B;
};

// The lines of both tracks in order, common ones once. The common start and end
// are taken as they are; the middle gets a number for each distinct event, and
// those numbers are compared.
std::vector<DiffLine> TrackLines(const TrackItems& a, const TrackItems& b)
{
    const std::size_t n = a.Size(), m = b.Size();
    std::size_t head = 0;
    while (head < n && head < m && SameItem(a, head, b, head))
        ++head;
    std::size_t tail = 0;
    // Bounded by what the head left over, so no item is counted twice: for one item against two
    // equal ones, head is 1 and tail stays 0.
    while (tail < n - head && tail < m - head && SameItem(a, n - 1 - tail, b, m - 1 - tail))
        ++tail;
    std::vector<DiffLine> lines;
    // Identical tracks give no lines at all, and so no hunk.
    if (head == n && head == m)
        return lines;

    struct Seen {
        bool FromA;
        std::size_t Index;
        std::int32_t Id;
    };
    std::unordered_map<std::uint64_t, std::vector<Seen>> seen;
    std::int32_t ids = 0;
    const auto number = [&](const TrackItems& items, bool fromA, std::size_t i) {
        std::vector<Seen>& same = seen[HashItem(items, i)];
        // A shared hash is only a hint; SameItem decides, so colliding but different events keep
        // separate numbers.
        for (const Seen& s : same)
            if (s.FromA ? SameItem(a, s.Index, items, i) : SameItem(b, s.Index, items, i))
                return s.Id;
        same.push_back({fromA, i, ids});
        return ids++;
    };
    std::vector<std::int32_t> x, y;
    x.reserve(n - head - tail);
    y.reserve(m - head - tail);
    for (std::size_t i = head; i < n - tail; ++i)
        x.push_back(number(a, true, i));
    for (std::size_t j = head; j < m - tail; ++j)
        y.push_back(number(b, false, j));
    const SequenceChanges changes = DiffSequences(x, y);

    // The most there can be: head and tail once, and both middles in full if they share nothing.
    lines.reserve(n + m - head - tail);
    for (std::size_t k = 0; k < head; ++k)
        lines.push_back({' ', k, k});
    std::size_t i = 0, j = 0;
    while (i < x.size() || j < y.size()) {
        // Unmarked elements pair up in order. This relies on the script leaving equally many on
        // both sides; otherwise neither loop below would advance.
        if (i < x.size() && j < y.size() && !changes.Deleted[i] && !changes.Inserted[j]) {
            lines.push_back({' ', head + i++, head + j++});
            continue;
        }
        while (i < x.size() && changes.Deleted[i])
            lines.push_back({'-', head + i++, 0});
        while (j < y.size() && changes.Inserted[j])
            lines.push_back({'+', 0, head + j++});
    }
    for (std::size_t k = 0; k < tail; ++k)
        lines.push_back({' ', n - tail + k, m - tail + k});
    return lines;
}

class DiffWriter {
public:
    DiffWriter(std::string_view nameA, std::string_view nameB, const std::function<bool(const std::string&)>& emit)
        : nameA_(nameA), nameB_(nameB), emit_(emit)
    {
    }

    // Starts a hunk, with the file names before the first one.
    std::string& Hunk()
    {
        if (!differ_) {
            differ_ = true;
            text_ += "--- ";
            text_ += nameA_;
            text_ += "\n+++ ";
            text_ += nameB_;
            text_ += '\n';
        }
        return text_;
    }

    // Without always, small texts wait for more. Empty text is never emitted, so equal songs cause
    // no call.
    bool Flush(bool always = false)
    {
        if ((always || text_.size() >= (1u << 16)) && !text_.empty()) {
            if (!emit_(text_))
                return false;
            text_.clear();
        }
        return true;
    }

    bool Differ() const { return differ_; }

private:
    // The names and emit are referred to, not copied, and must outlive the writer.
    std::string_view nameA_, nameB_;
    const std::function<bool(const std::string&)>& emit_;
    std::string text_;
    bool differ_ = false;
};

bool WriteTrackHunks(DiffWriter& out, int t, const TrackItems& a, const TrackItems& b)
{
    const std::vector<DiffLine> lines = TrackLines(a, b);
    const auto time = [&](const DiffLine& line) { return line.Mark == '+' ? b.Time(line.B) : a.Time(line.A); };
    std::size_t k = 0;
    while (k < lines.size()) {
        while (k < lines.size() && lines[k].Mark == ' ')
            ++k;
        if (k == lines.size())
            break;
        // A hunk: from Context lines before this change to Context lines after
        // the last change that follows within twice the context.
        const std::size_t first = k >= Context ? k - Context : 0;
        std::size_t last = k;
        for (std::size_t probe = k; probe < lines.size() && probe <= last + 2 * Context; ++probe)
            if (lines[probe].Mark != ' ')
                last = probe;
        const std::size_t end = std::min(lines.size(), last + Context + 1);
        // Every line is looked at, because deleted and inserted lines carry times from different
        // tracks and the first and last need not be the extremes.
        std::int32_t low = time(lines[first]), high = low;
        for (std::size_t h = first; h < end; ++h) {
            low = std::min(low, time(lines[h]));
            high = std::max(high, time(lines[h]));
        }
        std::string& text = out.Hunk();
        text += "@@ track " + std::to_string(t) + ", ticks " + std::to_string(low) + ".." + std::to_string(high)
            + " @@\n";
        for (std::size_t h = first; h < end; ++h) {
            text += lines[h].Mark;
            if (lines[h].Mark == '+')
                b.AppendLine(text, lines[h].B);
            else
                a.AppendLine(text, lines[h].A);
            text += '\n';
            // Flushing after each line keeps a long hunk from piling up in memory; a hunk may
            // therefore span several pieces.
            if (!out.Flush())
                return false;
        }
        k = end;
    }
    return true;
}

} // namespace

// Three outcomes: true when the songs differ, false when they do not, and nothing when emit
// refused a piece.
std::optional<bool> DiffSongs(const Song& a, const Song& b, std::string_view nameA, std::string_view nameB,
                              const std::function<bool(const std::string&)>& emit)
{
    DiffWriter out(nameA, nameB, emit);
    std::string headerA, headerB;
    AppendHeaderLine(headerA, a);
    AppendHeaderLine(headerB, b);
    if (headerA != headerB)
        out.Hunk() += "@@ header @@\n-" + headerA + "\n+" + headerB + "\n";
    // The larger count, so that surplus tracks of either song are shown too.
    const int tracks = std::max(a.TrackCount(), b.TrackCount());
    for (int t = 1; t <= tracks; ++t)
        if (!WriteTrackHunks(out, t, TrackItems(a, t), TrackItems(b, t)))
            return std::nullopt;
    // Hands over what stayed below the flush size.
    if (!out.Flush(true))
        return std::nullopt;
    return out.Differ();
}

// The text is empty when no difference is found.
std::string DiffText(const Song& a, const Song& b, std::string_view nameA, std::string_view nameB)
{
    std::string all;
    DiffSongs(a, b, nameA, nameB, [&](const std::string& piece) {
        all += piece;
        return true;
    });
    return all;
}

} // namespace textform
