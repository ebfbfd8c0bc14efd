// The report of a check of many files: one block of text or one JSON line per
// file, and the summary.
#pragma once

#include "filecheck.h"

#include <QByteArray>

#include <string>

struct CheckCounts {
    long long Files = 0;
    long long Loaded = 0;
    long long Refused = 0;
    long long Unreadable = 0;

    void Add(CheckOutcome outcome);
};

// A path as it may reach a terminal: valid UTF-8 as it is, except that a
// backslash is doubled and the bytes of every control character (C0 and C1),
// line or paragraph separator and bidirectional control, and every byte that is
// not part of valid UTF-8, are written \xNN. Nothing a file name holds can move
// the cursor, end a line, start an escape sequence or reorder the text around it.
std::string ShownPath(const QByteArray& path);

// The path's line, then every message as the single-file check prints it, each
// followed by a line with its place in the file (and, for the general read
// error, the cause the reader met) before the empty line.
std::string TextBlock(const CheckedFile& checked);
// One JSON object and a line break; the schema is in the README.
std::string JsonLine(const CheckedFile& checked);

// Appends text, valid UTF-8, as a JSON string: the quote, the backslash and the
// control characters escaped.
void AppendJsonString(std::string& out, std::string_view text);

std::string TextSummary(const CheckCounts& counts);
std::string JsonSummary(const CheckCounts& counts);
