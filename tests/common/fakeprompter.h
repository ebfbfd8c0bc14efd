// A scripted prompter for tests: records every message and replays queued answers.
#pragma once

#include "prompter.h"

#include <deque>
#include <string>
#include <vector>

struct PromptCall {
    std::string Text;
    PromptIcon Icon;
    PromptButtons Buttons;
};

class FakePrompter final : public Prompter {
public:
    // Answers for Yes/No and Retry/Cancel questions, used in order; when they run
    // out, DefaultYes decides.
    std::deque<PromptAnswer> Answers;
    bool DefaultYes = false;
    std::vector<PromptCall> Calls;

    PromptAnswer Show(std::string_view text, PromptIcon icon, PromptButtons buttons) override;

    std::vector<std::string> Texts() const;
};
