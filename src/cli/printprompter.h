// A prompter for the command line: prints every message and answers with a fixed policy.
#pragma once

#include "prompter.h"

#include <cstdio>
#include <string>

class PrintPrompter final : public Prompter {
public:
    PrintPrompter(std::FILE* out, bool answerYes) : out_(out), answerYes_(answerYes) {}

    PromptAnswer Show(std::string_view text, PromptIcon icon, PromptButtons buttons) override;

    // The text as shown: LF line breaks, a final break dropped.
    static std::string Shown(std::string_view text);
    // The text as printed: as shown, then a line break and a blank line.
    static std::string Block(std::string_view text);

private:
    std::FILE* out_;
    bool answerYes_;
};
