/*
 * Stores a copy of each message, then answers at once: Yes or No as constructed, and Cancel rather
 * than Retry, so nothing repeats endlessly.
 */
#include "collectingprompter.h"

PromptAnswer CollectingPrompter::Show(std::string_view text, PromptIcon icon, PromptButtons buttons)
{
    Messages.push_back({std::string(text), icon, buttons});
    switch (buttons) {
    case PromptButtons::Ok: return PromptAnswer::Ok;
    case PromptButtons::YesNo: return answerYes_ ? PromptAnswer::Yes : PromptAnswer::No;
    case PromptButtons::RetryCancel: return PromptAnswer::Cancel;
    }
    return PromptAnswer::Ok;
}
