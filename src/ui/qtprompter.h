// The Prompter of the editor: Qt message boxes titled with the program's title.
#pragma once

#include "prompter.h"

#include <QtGlobal>

class QWidget;

class QtPrompter final : public Prompter {
public:
    // A box shows at most this many characters of a text, then an ellipsis:
    // more than a screen holds.
    static constexpr qsizetype ShownLength = 4000;

    explicit QtPrompter(QWidget* owner = nullptr) : owner_(owner) {}

    // The window the boxes are centred over and modal to.
    void SetOwner(QWidget* owner) { owner_ = owner; }

    PromptAnswer Show(std::string_view text, PromptIcon icon, PromptButtons buttons) override;

private:
    QWidget* owner_;
};
