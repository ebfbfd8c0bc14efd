// The event list's model: one row per shown event of the current track. A row
// holds nothing but its event's number; its text is built from the song only
// when the view asks for it, so a list of 32767 lines costs 4 bytes a line.
#pragma once

#include "eventline.h"
#include "nametables.h"
#include "song.h"
#include "textencoding.h"
#include "timecolumn.h"

#include <QAbstractListModel>
#include <QItemSelection>

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

class EventListModel final : public QAbstractListModel {
    Q_OBJECT
public:
    // The row's 1-based event number in its track.
    static constexpr int EventNumberRole = Qt::UserRole;
    // True for the line that sounds while the song plays.
    static constexpr int PlayedRole = Qt::UserRole + 1;
    // The list shows a line up to this many characters, more than the widest
    // list can show; a text event of any length then costs what a short one costs.
    static constexpr std::size_t ShownLength = 4096;

    explicit EventListModel(const Song& song, QObject* parent = nullptr);

    void SetNames(const NameTables* names) { style_.Names = names; }
    // Take effect at the next Rebuild.
    void SetUseFlats(bool useFlats) { style_.UseFlats = useFlats; }
    void SetTimeUnit(TimeUnit unit) { unit_ = unit; }
    // The encoding the texts are read in, resolved (never Automatic).
    // A change redraws every line.
    void SetEncoding(TextEncoding resolved);
    TextEncoding Encoding() const { return encoding_; }
    // The unit the first column shows after the last Rebuild.
    TimeUnit ShownUnit() const { return column_.Shown(); }

    // Lists the events of track t that filter lets through, in track order.
    void Rebuild(int t, const EventFilter& filter);
    void Clear();
    // Whether filter still lets the event of row through.
    bool Shows(int row, const EventFilter& filter) const;
    void RedrawRow(int row);
    void RemoveRow(int row);

    int Track() const { return track_; }
    // The last row whose event has begun at the tick; -1 when none has.
    int RowSoundingAt(std::int64_t tick) const;
    // Marks the row being played (-1: none); a rebuild clears the mark.
    void SetPlayedRow(int row);
    int PlayedRow() const { return playedRow_; }
    int EventAt(int row) const { return events_[static_cast<std::size_t>(row)]; }
    // The row that shows event e, -1 when none does.
    int RowOf(int e) const;
    // The rows, ascending, as ranges of contiguous rows; rows out of the list are left out.
    QItemSelection RangesOf(const std::vector<int>& rows) const;
    // The rows that show the events (ascending), in the same order; events not shown are left out.
    std::vector<int> RowsOf(const std::vector<int>& events) const;
    // The line of row, its first limit characters.
    QString LineText(int row, std::size_t limit = ShownLength) const;

    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;

private:
    bool Listable(int e) const;

    const Song& song_;
    LineStyle style_;
    TimeUnit unit_ = TimeUnit::Ticks;
    TextEncoding encoding_ = TextEncoding::Latin1;
    // The first column of every event of the track, built at each rebuild.
    TimeColumn column_;
    int track_ = 0;
    int playedRow_ = -1;
    std::vector<std::int32_t> events_;
    mutable std::string scratch_;
};
