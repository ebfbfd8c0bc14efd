// The text form's commands: --dump prints a song as text, --assemble writes a
// song from that text, --diff compares two songs as a diff of their dumps.
#pragma once

#include <QCommandLineOption>
#include <QCommandLineParser>
#include <QStringList>

#include <optional>

class TextFormOptions {
public:
    TextFormOptions();

    void AddTo(QCommandLineParser& parser) const;
    // How many of --dump, --assemble and --diff are given.
    int Count(const QCommandLineParser& parser) const;
    // Runs the one given with its file arguments; nothing when none is given.
    std::optional<int> Run(const QCommandLineParser& parser, const QStringList& files, bool answerYes) const;

private:
    QCommandLineOption dump_;
    QCommandLineOption assemble_;
    QCommandLineOption diff_;
};
