/*
 * Turns a message into plain LF text, prints it flushed and answers at once without reading any
 * input; only a yes-or-no question depends on the answer fixed at construction.
 */
#include "printprompter.h"

#include "standardoutput.h"

std::string PrintPrompter::Shown(std::string_view text)
{
    std::string shown;
    // The two spare bytes let Block append its line breaks without growing the string.
    shown.reserve(text.size() + 2);
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n')
            continue;
        shown += text[i];
    }
    if (!shown.empty() && shown.back() == '\n')
        shown.pop_back();
    return shown;
}

std::string PrintPrompter::Block(std::string_view text)
{
    return Shown(text) + "\n\n";
}

PromptAnswer PrintPrompter::Show(std::string_view text, PromptIcon, PromptButtons buttons)
{
    PutText(out_, Block(text), true);
    switch (buttons) {
    case PromptButtons::Ok: return PromptAnswer::Ok;
    case PromptButtons::YesNo: return answerYes_ ? PromptAnswer::Yes : PromptAnswer::No;
    case PromptButtons::RetryCancel: return PromptAnswer::Cancel;
    }
    return PromptAnswer::Ok;
}
