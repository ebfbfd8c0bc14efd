#include "eventlistmodel.h"

#include "plaintexttip.h"

#include <QBrush>
#include <QGuiApplication>
#include <QPalette>


EventListModel::EventListModel(const Song& song, QObject* parent)
    : QAbstractListModel(parent), song_(song)
{
}

void EventListModel::Rebuild(int t, const EventFilter& filter)
{
    beginResetModel();
    events_.clear();
    playedRow_ = -1;
    track_ = (t >= 1 && t <= song_.TrackCount()) ? t : 0;
    column_ = unit_ == TimeUnit::Ticks ? TimeColumn() : TimeColumn(song_, track_, unit_);
    if (track_ != 0) {
        const std::vector<TrackEvent>& events = song_.TrackAt(track_).Events;
        events_.reserve(events.size());
        for (std::size_t i = 0; i < events.size(); ++i)
            if (filter.Shows(events[i]))
                events_.push_back(static_cast<std::int32_t>(i + 1));
    }
    endResetModel();
}

void EventListModel::SetEncoding(TextEncoding resolved)
{
    if (resolved == encoding_)
        return;
    encoding_ = resolved;
    if (rowCount() > 0)
        emit dataChanged(index(0), index(rowCount() - 1), {Qt::DisplayRole});
}

void EventListModel::Clear()
{
    beginResetModel();
    events_.clear();
    events_.shrink_to_fit();
    column_ = TimeColumn();
    playedRow_ = -1;
    track_ = 0;
    endResetModel();
}

bool EventListModel::Shows(int row, const EventFilter& filter) const
{
    if (row < 0 || row >= rowCount())
        return false;
    const int e = EventAt(row);
    return Listable(e) && filter.Shows(song_.Event(track_, e));
}

void EventListModel::RedrawRow(int row)
{
    // An edit of one event can move the times of every later one (a tempo, a
    // signature): the column is built again and every line redrawn.
    if (column_.Shown() != TimeUnit::Ticks && rowCount() > 0) {
        column_ = TimeColumn(song_, track_, unit_);
        emit dataChanged(index(0), index(rowCount() - 1), {Qt::DisplayRole});
        return;
    }
    const QModelIndex changed = index(row);
    emit dataChanged(changed, changed, {Qt::DisplayRole});
}

int EventListModel::RowSoundingAt(std::int64_t tick) const
{
    // The rows follow the track, which is in time order: the first row past
    // the tick is found by halving.
    int low = 0;
    int high = rowCount();
    while (low < high) {
        const int middle = low + (high - low) / 2;
        const int e = EventAt(middle);
        if (Listable(e) && song_.Event(track_, e).Time > tick)
            high = middle;
        else
            low = middle + 1;
    }
    return low - 1;
}

void EventListModel::SetPlayedRow(int row)
{
    if (row >= rowCount())
        row = -1;
    if (row == playedRow_)
        return;
    const int before = playedRow_;
    playedRow_ = row;
    for (const int changed : {before, row})
        if (changed >= 0)
            emit dataChanged(index(changed), index(changed), {Qt::BackgroundRole, PlayedRole});
}

void EventListModel::RemoveRow(int row)
{
    if (row == playedRow_)
        playedRow_ = -1;
    else if (row < playedRow_)
        --playedRow_;
    beginRemoveRows({}, row, row);
    events_.erase(events_.begin() + row);
    endRemoveRows();
}

bool EventListModel::Listable(int e) const
{
    return track_ >= 1 && track_ <= song_.TrackCount() && e >= 1 && e <= song_.EventCount(track_);
}

QString EventListModel::LineText(int row, std::size_t limit) const
{
    const int e = EventAt(row);
    // A row whose event has gone (the song changed under a stale list) shows nothing
    // rather than reading past the track.
    if (!Listable(e) || !style_.Names)
        return {};
    scratch_.clear();
    column_.AppendLine(scratch_, song_, e, song_.Event(track_, e), style_, limit);
    return DecodeText(scratch_, encoding_);
}

int EventListModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : static_cast<int>(events_.size());
}

QVariant EventListModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= rowCount())
        return {};
    switch (role) {
    case Qt::DisplayRole:
        return LineText(index.row(), ShownLength);
    // Lines share one width, so a long one is cut at the list's edge; its tooltip shows more.
    case Qt::ToolTipRole:
        return PlainTextTip(LineText(index.row(), TipLength + 1));
    case EventNumberRole:
        return EventAt(index.row());
    case PlayedRole:
        return index.row() == playedRow_;
    case Qt::BackgroundRole:
        if (index.row() != playedRow_)
            return {};
        // A tint of the selection colour, so that a played line that is also
        // selected still shows both.
        {
            QColor tint = QGuiApplication::palette().color(QPalette::Highlight);
            tint.setAlpha(70);
            return QBrush(tint);
        }
    default:
        return {};
    }
}
