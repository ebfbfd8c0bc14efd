// Dialogs that answer at random, for driving the edit commands in property tests:
// each accepts new values or, where its cancel button is enabled, may cancel.
#pragma once

#include "editdispatch.h"

#include <random>

// Answers every edit request with values drawn from the caller's generator, so a run can be
// repeated by seeding that generator the same way. Each Edit method first asks Cancels and returns
// no value when that says so; otherwise it draws the new values through Below. The generator is
// held by reference and must outlive this object, and draws made elsewhere from it shift the
// answers given here.
class RandomEditors final : public EventEditors {
public:
    explicit RandomEditors(std::mt19937& gen) : gen_(gen) {}

    std::optional<ChannelEventValues> EditChannelEvent(const ChannelEventValues& v, bool cancel) override
    {
        if (Cancels(cancel))
            return std::nullopt;
        ChannelEventValues out = v;
        out.Channel = Below(16);
        out.Data1 = Below(128);
        out.Data2 = Below(128);
        out.TypePosition = Below(7);
        return out;
    }
    std::optional<std::u16string> EditText(std::string_view, const std::u16string& text, bool cancel) override
    {
        if (Cancels(cancel))
            return std::nullopt;
        std::u16string out = text;
        out.push_back(static_cast<char16_t>('a' + Below(26)));
        // About one answer in three drops the text and the added letter, so empty texts are
        // answered too.
        if (Below(3) == 0)
            out.clear();
        return out;
    }
    std::optional<std::string> EditSequenceNumber(const std::string&, bool cancel) override
    {
        if (Cancels(cancel))
            return std::nullopt;
        return std::to_string(Below(65536));
    }
    std::optional<std::string> EditTempo(const std::string&, bool cancel) override
    {
        if (Cancels(cancel))
            return std::nullopt;
        // Below gives 0 to 16777214, so the answer runs from 1 to 16777215 and is never zero.
        return std::to_string(1 + Below(16777215));
    }
    std::optional<int> EditChannelPrefixPort(std::string_view, bool channelList, int, bool cancel) override
    {
        if (Cancels(cancel))
            return std::nullopt;
        return Below(channelList ? 16 : 128);
    }
    std::optional<TimeSignaturePositions> EditTimeSignature(const TimeSignaturePositions&, bool cancel) override
    {
        if (Cancels(cancel))
            return std::nullopt;
        return TimeSignaturePositions{Below(256), Below(8), Below(256), Below(256)};
    }
    std::optional<KeySignaturePositions> EditKeySignature(const KeySignaturePositions&, bool cancel) override
    {
        if (Cancels(cancel))
            return std::nullopt;
        // The first position runs from 121 to 135.
        return KeySignaturePositions{121 + Below(15), Below(2)};
    }
    void ShowData(std::string_view, std::string_view, const ByteString&) override {}

private:
    // n must be above zero, since the remainder by zero is undefined.
    int Below(int n) { return static_cast<int>(gen_() % static_cast<unsigned>(n)); }
    // With the button disabled nothing is drawn; otherwise one request in four is cancelled.
    bool Cancels(bool cancelEnabled) { return cancelEnabled && Below(4) == 0; }

    std::mt19937& gen_;
};
