// The one way the program asks or tells the user something in a message box.
#pragma once

#include <string>
#include <string_view>

enum class PromptIcon { Critical, Exclamation, Question, Information, None };
enum class PromptButtons { Ok, YesNo, RetryCancel };
enum class PromptAnswer { Ok, Yes, No, Retry, Cancel };

class Prompter {
public:
    virtual ~Prompter() = default;
    // text is UTF-8 and uses CR LF line breaks; the title is always the application title.
    virtual PromptAnswer Show(std::string_view text, PromptIcon icon, PromptButtons buttons) = 0;

    void ShowError(std::string_view text) { Show(text, PromptIcon::Critical, PromptButtons::Ok); }
};

inline constexpr std::string_view CRLF = "\r\n";

// "Warning: " text, a line break, "Do you want to proceed anyway?" with Yes and No.
// True when the user answered Yes.
bool ConfirmWarning(Prompter& prompter, std::string_view text);
std::string WarningText(std::string_view text);
