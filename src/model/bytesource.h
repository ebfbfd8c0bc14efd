// Where the reader takes a file's bytes from when they are not all in memory:
// each read asks for the bytes at a position, so that a load holds only what it
// has reached, whatever the file's size.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

class ByteSource {
public:
    virtual ~ByteSource() = default;

    // The file's size when it was opened; nothing past it is read.
    virtual std::size_t Size() const = 0;

    // Reads up to out.size() bytes at offset, all within Size(), into out and
    // returns how many it read: at least one, or 0 when the file cannot be read
    // there (a read error, or a file that shrank). Called from several threads
    // at once.
    virtual std::size_t ReadAt(std::size_t offset, std::span<std::uint8_t> out) const = 0;
};
