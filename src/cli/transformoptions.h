// The whole-song transforms of --write: --note-offs, --format, --division or
// --smpte with --rescale, and --minimise, parsed, checked and applied in order.
#pragma once

#include "noteoffs.h"
#include "prompter.h"
#include "song.h"

#include <QCommandLineOption>
#include <QCommandLineParser>
#include <QString>

#include <cstdint>
#include <optional>

struct TransformRequest {
    std::optional<NoteOffDirection> NoteOffs;
    std::optional<int> Format;
    std::optional<std::int32_t> Division; // a division word, or AutoDetectDivision for --minimise
    bool Rescale = false;                  // --rescale, or implied by --minimise
};

class TransformOptions {
public:
    TransformOptions();

    void AddTo(QCommandLineParser& parser) const;

    // The request the options make, or the one-line reason they are a usage error.
    // Only --write may carry them.
    std::optional<QString> Parse(const QCommandLineParser& parser, bool writing, TransformRequest& request) const;

private:
    QCommandLineOption noteOffs_;
    QCommandLineOption format_;
    QCommandLineOption division_;
    QCommandLineOption smpte_;
    QCommandLineOption rescale_;
    QCommandLineOption minimise_;
};

// The reason a request cannot be made of this song (rescaling needs a division in
// ticks per beat other than 0), or nothing.
std::optional<QString> TransformUsageError(const TransformRequest& request, const Song& song);

// Applies the request in order, printing messages through the prompter but never
// the questions that only confirm the command. False after a refusal or a warning
// answered No; the song may then be partly transformed and must not be saved.
bool ApplyTransforms(Song& song, Prompter& prompter, const TransformRequest& request);
