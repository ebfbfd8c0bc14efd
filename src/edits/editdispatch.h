// The whole edit of one event: the window supplies its dialogs through
// EventEditors, DispatchEdit decides which one opens, fills it from the song,
// stores what comes back where it differs and says how the window refreshes.
#pragma once

#include "eventedit.h"
#include "metaedit.h"

#include <optional>
#include <string>
#include <string_view>

// Each call shows one dialog modally with the values given and returns the values
// the user accepted with "O&k", or nothing after the cancel button.
class EventEditors {
public:
    virtual ~EventEditors() = default;
    virtual std::optional<ChannelEventValues> EditChannelEvent(const ChannelEventValues& values,
                                                               bool cancelEnabled) = 0;
    virtual std::optional<std::u16string> EditText(std::string_view caption, const std::u16string& text,
                                                   bool cancelEnabled) = 0;
    virtual std::optional<std::string> EditSequenceNumber(const std::string& text, bool cancelEnabled) = 0;
    // The dialog checks its "O&k" with AcceptTempo.
    virtual std::optional<std::string> EditTempo(const std::string& text, bool cancelEnabled) = 0;
    // channelList: show the channel list (type 32), else the port list (type 33).
    virtual std::optional<int> EditChannelPrefixPort(std::string_view caption, bool channelList, int position,
                                                     bool cancelEnabled) = 0;
    virtual std::optional<TimeSignaturePositions> EditTimeSignature(const TimeSignaturePositions& positions,
                                                                    bool cancelEnabled) = 0;
    virtual std::optional<KeySignaturePositions> EditKeySignature(const KeySignaturePositions& positions,
                                                                  bool cancelEnabled) = 0;
    // The read-only viewer; data is for its ASCII view (ShowAsciiView).
    virtual void ShowData(std::string_view caption, std::string_view text, const ByteString& data) = 0;
};

// Edits event eventIndex of track; newEvent when Add has just inserted it.
EditOutcome DispatchEdit(Song& song, int track, int eventIndex, bool newEvent, Prompter& prompter,
                         EventEditors& editors);
