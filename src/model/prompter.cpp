/*
 * Words the proceed-anyway warning and puts it to the user; any answer but Yes counts as a
 * refusal.
 */
#include "prompter.h"

std::string WarningText(std::string_view text)
{
    std::string message = "Warning: ";
    message += text;
    message += CRLF;
    message += "Do you want to proceed anyway?";
    return message;
}

bool ConfirmWarning(Prompter& prompter, std::string_view text)
{
    return prompter.Show(WarningText(text), PromptIcon::Exclamation, PromptButtons::YesNo) == PromptAnswer::Yes;
}
