// FilePath: a file's path as the exact bytes the system names it by, from the
// command line or a folder listing to open(), rename() and back.
//
// On Linux a name is any string of bytes but NUL and need not be UTF-8. Qt turns
// names into QString with QFile::decodeName, which puts U+FFFD in place of bytes
// that are not UTF-8, so a name read as QString and written back names another
// file. Every layer that carries a path carries a FilePath:
// - from argv: FilePath::FromNative(argv[i]) (never QCoreApplication::arguments()
//   for a file argument);
// - through QCommandLineParser: ArgumentText(argv[i]) gives a QString that keeps
//   every byte, FilePath::FromArgumentText turns the parser's value back;
// - from a folder listing: the names as readdir gives them (platform lists folders so);
// - to the screen and into messages: Display(), which may show U+FFFD;
// - from text that is a name as characters (a test, a fixed name): FromText.
// Only platform/ turns a FilePath into system calls; Native() is the bytes.
#pragma once

#include <QByteArray>
#include <QString>

#include <utility>

class FilePath {
public:
    FilePath() = default;
    // The bytes as the system gives them, unchanged.
    static FilePath FromNative(QByteArray bytes);
    // A name written as characters, encoded as UTF-8 (lone surrogates become U+FFFD).
    static FilePath FromText(const QString& text);
    // The inverse of ArgumentText: every byte ArgumentText kept comes back.
    static FilePath FromArgumentText(const QString& text);

    const QByteArray& Native() const { return bytes_; }
    // For captions, lists and messages: bytes that are not UTF-8 show as U+FFFD.
    QString Display() const;
    bool IsEmpty() const { return bytes_.isEmpty(); }
    // False for a path no system call can name: empty, or holding a NUL byte
    // (which would end the name early and so name another file).
    bool IsUsable() const { return !bytes_.isEmpty() && !bytes_.contains('\0'); }

    // The path of name inside this folder, with exactly one '/' between them.
    FilePath Joined(const QByteArray& name) const;
    // The part after the last '/' (all of it when there is none).
    QByteArray FileName() const;

    friend bool operator==(const FilePath&, const FilePath&) = default;

private:
    explicit FilePath(QByteArray bytes) : bytes_(std::move(bytes)) {}
    QByteArray bytes_;
};

// The length of the valid UTF-8 sequence at bytes[i], or 0 when there is none:
// overlong forms, surrogates and code points past U+10FFFF are not valid.
int Utf8SequenceLength(const QByteArray& bytes, qsizetype i);

// argv[i] as text that keeps every byte: UTF-8 decodes as usual, and each byte
// that is not part of valid UTF-8 becomes the lone surrogate U+DC00 + byte,
// which no decoded text holds. Only for carrying an argument through
// QCommandLineParser; show a path with FilePath::Display.
QString ArgumentText(const char* arg);
