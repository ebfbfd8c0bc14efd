// The checks the fuzz target makes of one input, shared with the test that
// replays the kept regression inputs.
#pragma once

#include "prompter.h"

#include <cstdint>
#include <span>
#include <string>
#include <vector>

// Answers every Yes/No question with one fixed answer, every message with OK.
class PolicyPrompter final : public Prompter {
public:
    explicit PolicyPrompter(bool yes) : yes_(yes) {}
    std::vector<std::string> Texts; // every message, in order
    PromptAnswer Show(std::string_view text, PromptIcon icon, PromptButtons buttons) override;

private:
    bool yes_;
};

// Reads the bytes with every warning answered Yes and with every one answered
// No; lists every song that loads, saves it (questions answered Yes, then No),
// loads the image again and saves that once more. Empty when everything held,
// otherwise what went wrong. Crashes and sanitizer reports are left to the caller.
std::string CheckInput(std::span<const std::uint8_t> file);

class Song;
// Saves a copy of song (the writer's questions answered Yes or No), reads the
// image again and saves that once more: empty when the reloaded song holds the
// saved events and the second image is the first; otherwise what went wrong.
// samePool: the song is as read, so the reloaded one must equal it field for
// field, its pool in the same order too (an edited pool keeps records nothing
// refers to any more, which are not saved).
std::string CheckSavedSong(const Song& song, bool writerYes, bool samePool);
