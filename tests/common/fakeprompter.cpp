/*
 * Logs every message before choosing its answer. A box with only an Ok button returns at once and
 * leaves the queue untouched; with the queue empty, DefaultYes settles Yes/No and everything else
 * gets Cancel.
 */
#include "fakeprompter.h"

PromptAnswer FakePrompter::Show(std::string_view text, PromptIcon icon, PromptButtons buttons)
{
    Calls.push_back({std::string(text), icon, buttons});
    if (buttons == PromptButtons::Ok)
        return PromptAnswer::Ok;
    if (!Answers.empty()) {
        const PromptAnswer answer = Answers.front();
        Answers.pop_front();
        return answer;
    }
    if (buttons == PromptButtons::YesNo)
        return DefaultYes ? PromptAnswer::Yes : PromptAnswer::No;
    return PromptAnswer::Cancel;
}

std::vector<std::string> FakePrompter::Texts() const
{
    std::vector<std::string> texts;
    for (const PromptCall& call : Calls)
        texts.push_back(call.Text);
    return texts;
}
