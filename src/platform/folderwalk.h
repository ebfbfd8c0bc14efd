// The Midi files below a folder, found one at a time in the order of their
// paths, so that a collection of any size is walked with the memory of one
// branch of its tree.
#pragma once

#include <QByteArray>

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

struct WalkEntry {
    QByteArray Path;   // the system's bytes
    bool Folder = false; // a folder that could not be searched; Error says why
    int Error = 0;
    bool Regular = false; // the folder listed it as a regular file
};

// True for the names *.mid, *.midi, *.kar and *.rmi in any letter case.
bool HasMidiName(const QByteArray& name);

class FolderWalk {
public:
    // Every folder below root is searched, hidden ones too; symbolic links to
    // files are taken, links to folders are not (so the walk never loops).
    // With readAhead, a thread of the walk's own walks the tree while the
    // caller deals with the files already found (up to about five hundred
    // ahead); the caller may then be any thread, one at a time.
    explicit FolderWalk(QByteArray root, bool readAhead = false);
    ~FolderWalk();
    FolderWalk(const FolderWalk&) = delete;
    FolderWalk& operator=(const FolderWalk&) = delete;

    // The next file with a Midi name (whatever kind of file it is: the reading
    // decides) or folder that could not be searched; nothing once all are given.
    // Paths come in byte order, as if the whole tree had been listed and sorted.
    std::optional<WalkEntry> Next();

private:
    // A name of a folder's listing, kept in the listing's Text.
    struct Name {
        std::size_t Offset = 0;
        std::size_t Length = 0; // with the '/' after a folder's name
        bool Folder = false;
        bool Regular = false;
    };
    struct Level {
        QByteArray Path;
        std::string Text; // the names, one after another: one block to free, whichever thread frees it
        std::vector<Name> Names;
        std::size_t Next = 0;
        int Error = 0; // the folder could not be listed

        // The name with a '/' after a folder's: sorted so, the paths are in order.
        std::string_view KeyOf(const Name& name) const { return std::string_view(Text).substr(name.Offset, name.Length); }
    };
    // What the walk found besides its path.
    struct Found {
        bool Folder = false;
        int Error = 0;
        bool Regular = false;
    };
    // Entries of the read-ahead, their paths one after another in one block.
    struct Batch {
        struct Entry {
            std::size_t Offset = 0;
            std::size_t Length = 0;
            Found Facts;
        };
        std::string Paths;
        std::vector<Entry> Entries;
    };
    class ReadAhead;

    // A folder's names, sorted, or the error that kept it from being listed.
    static Level List(const QByteArray& path);
    // Lists a folder onto the stack; the error when it cannot be listed.
    int Enter(const QByteArray& path);
    // The next entry of the walk itself, its path added to the end of path.
    std::optional<Found> Advance(std::string& path);

    std::unique_ptr<ReadAhead> ahead_;
    std::vector<Level> stack_;
    QByteArray root_;
    int rootError_ = 0; // the root could not be listed: it is the one entry
    std::string path_;  // the path being made
    Batch batch_;       // from the read-ahead: the entries at hand
    std::size_t taken_ = 0; // of batch_
};
