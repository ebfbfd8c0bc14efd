// The editors the edit dispatcher opens, played by the window's dialogs: each
// call fills its dialog, shows it through the dialog runner and hands back what
// the user accepted. The dialogs speak in data bytes, the dispatcher in the
// values it shows, so each call translates both ways (losslessly).
#pragma once

#include "editdispatch.h"

class DialogRunner;
class EditorDialogs;
class FixedDialog;

class DialogEventEditors final : public EventEditors {
public:
    // The event being edited names the text event's type and the viewer's event name.
    DialogEventEditors(EditorDialogs& dialogs, DialogRunner& runner, const Song& song, int track, int eventIndex);

    std::optional<ChannelEventValues> EditChannelEvent(const ChannelEventValues& values, bool cancelEnabled) override;
    std::optional<std::u16string> EditText(std::string_view caption, const std::u16string& text,
                                           bool cancelEnabled) override;
    std::optional<std::string> EditSequenceNumber(const std::string& text, bool cancelEnabled) override;
    std::optional<std::string> EditTempo(const std::string& text, bool cancelEnabled) override;
    std::optional<int> EditChannelPrefixPort(std::string_view caption, bool channelList, int position,
                                             bool cancelEnabled) override;
    std::optional<TimeSignaturePositions> EditTimeSignature(const TimeSignaturePositions& positions,
                                                            bool cancelEnabled) override;
    std::optional<KeySignaturePositions> EditKeySignature(const KeySignaturePositions& positions,
                                                          bool cancelEnabled) override;
    void ShowData(std::string_view caption, std::string_view text, const ByteString& data) override;

    // Clears the result, sets the cancel button, shows the dialog; true after "O&k".
    bool Accepted(FixedDialog& dialog, bool cancelEnabled);

private:
    const TrackEvent& Event() const;

    EditorDialogs& dialogs_;
    DialogRunner& runner_;
    const Song& song_;
    int track_;
    int eventIndex_;
};
