// A track written as short text, so that a table row shows a whole track before
// and after a command: events joined by ", ", each "TIME KIND ARGS" with
//   on C K V | off C K V | at C K P | cc C N V | pg C P | cp C P | pb C L H
//   | meta TYPE TEXT | sysex TEXT | eot
// channels counted 1..16, TEXT a word (no blanks or commas; "-" for none).
#pragma once

#include "song.h"

#include <QString>
#include <QStringList>
#include <QtTest>

#include <cstdint>

inline TrackEvent ScriptChannelEvent(int kind, const QStringList& w)
{
    TrackEvent e;
    e.Time = w[0].toInt();
    e.Kind = static_cast<std::uint8_t>(kind);
    e.Channel = static_cast<std::uint8_t>(w[2].toInt() - 1);
    e.Data1 = static_cast<std::uint8_t>(w[3].toInt());
    e.Data2 = static_cast<std::uint8_t>(w.size() > 4 ? w[4].toInt() : 0);
    return e;
}

inline void AppendScriptRecord(Song& song, TrackEvent& e, int channel, int type, const QString& text)
{
    DataRecord record;
    record.MetaType = static_cast<std::uint8_t>(type);
    if (text != "-") {
        const QByteArray bytes = text.toLatin1();
        record.Data.assign(bytes.begin(), bytes.end());
    }
    song.DataPool.push_back(record);
    e.Kind = 15;
    e.Channel = static_cast<std::uint8_t>(channel);
    e.SetDataIndex(song.DataCount());
}

// Appends a track of the text to the song (format 1 slot when more than one).
inline void AddScriptTrack(Song& song, const QString& text)
{
    Track track;
    for (const QString& item : text.split(", ", Qt::SkipEmptyParts)) {
        const QStringList w = item.split(' ', Qt::SkipEmptyParts);
        const QString& kind = w[1];
        TrackEvent e;
        if (kind == "on") e = ScriptChannelEvent(9, w);
        else if (kind == "off") e = ScriptChannelEvent(8, w);
        else if (kind == "at") e = ScriptChannelEvent(10, w);
        else if (kind == "cc") e = ScriptChannelEvent(11, w);
        else if (kind == "pg") e = ScriptChannelEvent(12, w);
        else if (kind == "cp") e = ScriptChannelEvent(13, w);
        else if (kind == "pb") e = ScriptChannelEvent(14, w);
        else {
            e.Time = w[0].toInt();
            if (kind == "meta") AppendScriptRecord(song, e, 15, w[2].toInt(), w.value(3, "-"));
            else if (kind == "sysex") AppendScriptRecord(song, e, 0, 0, w.value(2, "-"));
            else if (kind == "eot") AppendScriptRecord(song, e, 15, 47, "-");
            else qFatal("unknown kind %s", qPrintable(kind));
        }
        track.Events.push_back(e);
    }
    song.Slots[song.Format].push_back(track);
}

inline Song ScriptSong(const QString& text)
{
    Song song;
    song.Format = 1;
    song.TimeDivision = 96;
    AddScriptTrack(song, text);
    return song;
}

inline QString ScriptOf(const Song& song, const TrackEvent& e)
{
    const QString time = QString::number(e.Time);
    const auto channel = [&](const char* kind, bool two) {
        QString s = QString("%1 %2 %3 %4").arg(time, kind).arg(e.Channel + 1).arg(e.Data1);
        return two ? s + " " + QString::number(e.Data2) : s;
    };
    switch (e.Kind) {
    case 8: return channel("off", true);
    case 9: return channel("on", true);
    case 10: return channel("at", true);
    case 11: return channel("cc", true);
    case 12: return channel("pg", false);
    case 13: return channel("cp", false);
    case 14: return channel("pb", true);
    default: break;
    }
    const DataRecord* record = song.RecordOf(e);
    if (!record)
        return time + " ?";
    const QString data = record->Data.empty()
                             ? QString("-")
                             : QString::fromLatin1(reinterpret_cast<const char*>(record->Data.data()),
                                                   static_cast<qsizetype>(record->Data.size()));
    if (e.IsMeta() && record->MetaType == 47 && record->Data.empty())
        return time + " eot";
    if (e.IsMeta())
        return QString("%1 meta %2 %3").arg(time).arg(record->MetaType).arg(data);
    return QString("%1 sysex %2").arg(time, data);
}

inline QString ScriptOf(const Song& song, int t)
{
    QStringList items;
    for (const TrackEvent& e : song.TrackAt(t).Events)
        items << ScriptOf(song, e);
    return items.join(", ");
}

// Positions written "1 3 4".
inline std::vector<int> PositionsOf(const QString& text)
{
    std::vector<int> positions;
    for (const QString& p : text.split(' ', Qt::SkipEmptyParts))
        positions.push_back(p.toInt());
    return positions;
}

inline QString PositionsText(const std::vector<int>& positions)
{
    QStringList items;
    for (const int p : positions)
        items << QString::number(p);
    return items.join(' ');
}
