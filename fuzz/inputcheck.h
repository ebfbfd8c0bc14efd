// The checks the fuzz target makes of one input, shared with the test that
// replays the kept regression inputs.
#pragma once

#include <cstdint>
#include <span>
#include <string>

// Reads the bytes with every warning answered Yes and with every one answered
// No; lists every song that loads, saves it (questions answered Yes, then No),
// loads the image again and saves that once more. Empty when everything held,
// otherwise what went wrong. Crashes and sanitizer reports are left to the caller.
std::string CheckInput(std::span<const std::uint8_t> file);
