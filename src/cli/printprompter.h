// A prompter for the command line: prints every message and answers with a fixed policy.
#pragma once

#include "prompter.h"

#include <cstdio>
#include <string>

class PrintPrompter final : public Prompter {
public:
    PrintPrompter(std::FILE* out, bool answerYes) : out_(out), answerYes_(answerYes) {}

    PromptAnswer Show(std::string_view text, PromptIcon icon, PromptButtons buttons) override;

    // The text as printed: LF line breaks, a final break dropped, then a blank line.
    static std::string Block(std::string_view text);

private:
    std::FILE* out_;
    bool answerYes_;
};
