// A prompter that keeps every message for a report printed later, and answers
// with a fixed policy as the printing prompter does.
#pragma once

#include "prompter.h"

#include <string>
#include <vector>

struct CollectedMessage {
    std::string Text; // as shown, CR LF line breaks
    PromptIcon Icon;
    PromptButtons Buttons;
};

class CollectingPrompter final : public Prompter {
public:
    explicit CollectingPrompter(bool answerYes) : answerYes_(answerYes) {}

    PromptAnswer Show(std::string_view text, PromptIcon icon, PromptButtons buttons) override;

    std::vector<CollectedMessage> Messages;

private:
    bool answerYes_;
};
