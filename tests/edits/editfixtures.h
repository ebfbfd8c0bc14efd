// Small songs and text helpers shared by the editing tests.
#pragma once

#include "smfbuilder.h"
#include "song.h"

#include <QString>

#include <string_view>

// A song of one track holding one event at time 480; a kind-15 event gets record 1
// with the meta type and the data bytes given in hex.
inline Song OneEventSong(int status, int metaType = 0, const char* hex = "", int data1 = 0, int data2 = 0)
{
    Song song;
    TrackEvent event;
    event.Time = 480;
    event.Kind = static_cast<std::uint8_t>(status >> 4);
    event.Channel = static_cast<std::uint8_t>(status & 15);
    event.Data1 = static_cast<std::uint8_t>(data1);
    event.Data2 = static_cast<std::uint8_t>(data2);
    if (event.Kind == 15) {
        song.DataPool.push_back({static_cast<std::uint8_t>(metaType), Hex(hex)});
        event.SetDataIndex(1);
    }
    song.Slots[0].push_back(Track{{event}});
    return song;
}

// A Latin-1 text of the program as a QString, for comparisons.
inline QString Q(std::string_view text)
{
    return QString::fromLatin1(text.data(), static_cast<qsizetype>(text.size()));
}
