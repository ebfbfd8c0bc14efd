// What the benchmarks that drive the real window share: a prompter that answers
// Yes, a dialog runner that plays queued scripts in place of the user, and the
// start of the window on a song of their own.
// Header only; include it from a benchmark that links the window.
#pragma once

#include "dialogrunner.h"
#include "fileio.h"
#include "mainwindow.h"
#include "prompter.h"
#include "writer.h"

#include <QAbstractButton>
#include <QDialog>

#include <deque>
#include <functional>

class YesPrompter final : public Prompter {
public:
    PromptAnswer Show(std::string_view, PromptIcon, PromptButtons buttons) override
    {
        return buttons == PromptButtons::Ok ? PromptAnswer::Ok : PromptAnswer::Yes;
    }
};

class ScriptRunner final : public DialogRunner {
public:
    std::deque<std::function<void(QDialog&)>> Scripts;
    int Run(QDialog& dialog) override
    {
        if (!Scripts.empty()) {
            const auto script = std::move(Scripts.front());
            Scripts.pop_front();
            script(dialog);
        }
        return dialog.result();
    }
};

inline void Press(QDialog& dialog, const char* name)
{
    dialog.findChild<QAbstractButton*>(QString::fromLatin1(name))->click();
}

// Saves song to path and starts the window on it, as a user opening the file
// would; false when either fails.
inline bool StartWindowOn(MainWindow& window, Song& song, const QString& path, Prompter& prompter)
{
    const ImageResult image = BuildImage(song, prompter);
    return image.Image && ReplaceFileAtomically(path, *image.Image)
        && window.Startup(path.toUtf8(), ProgramFolder());
}
