// The options of --list that choose how the lines read: --time (ticks, bars
// or clock time in the first column) and --encoding (the texts' encoding).
#pragma once

#include "textencoding.h"
#include "timecolumn.h"

#include <QCommandLineOption>
#include <QCommandLineParser>
#include <QString>

#include <optional>

struct ListRequest {
    TimeUnit Time = TimeUnit::Ticks;
    TextEncoding Encoding = TextEncoding::Latin1;
};

class ListOptions {
public:
    ListOptions();

    void AddTo(QCommandLineParser& parser) const;

    // The request the options make, or the one-line reason they are a usage
    // error. Only --list may carry them.
    std::optional<QString> Parse(const QCommandLineParser& parser, bool listing, ListRequest& request) const;

private:
    QCommandLineOption time_;
    QCommandLineOption encoding_;
};
