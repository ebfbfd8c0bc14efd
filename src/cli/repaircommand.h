// The command line's --repair: its options (--close-notes, with --json shared
// with --check), and the command that reads a damaged file with the repairing
// reader, prints what it changed and saves the song it made.
#pragma once

#include "filepath.h"

#include <QCommandLineOption>
#include <QCommandLineParser>
#include <QString>

#include <optional>

struct RepairRequest {
    FilePath Out;
    FilePath In;
    bool AnswerYes = false;  // OUT may name FILE itself
    bool CloseNotes = false;
    bool Json = false;
};

class RepairOptions {
public:
    RepairOptions();

    void AddTo(QCommandLineParser& parser) const;
    bool IsSet(const QCommandLineParser& parser) const { return parser.isSet(repair_); }

    // The request the options make, or the one-line reason they are a usage
    // error; --close-notes only goes with --repair. Only the options are read.
    std::optional<QString> Parse(const QCommandLineParser& parser, RepairRequest& request) const;

private:
    QCommandLineOption repair_;
    QCommandLineOption closeNotes_;
};

// Prints each report entry (a line, or with Json a JSON object per line) or
// "Nothing to repair.", and writes OUT atomically. Exit 0 when OUT was written,
// 1 when the file cannot be repaired (nothing written), 2 when it cannot be
// read, OUT names FILE without AnswerYes, or the save fails.
int RunRepair(const RepairRequest& request);
