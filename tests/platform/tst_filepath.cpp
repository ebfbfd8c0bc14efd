// Paths kept as the system's bytes: every byte string survives the trip through
// the command line parser's text and back, shows as text only for display, and
// folders list their entries by those bytes.
#include "filepath.h"
#include "folderlisting.h"
#include "nativefile.h"

#include <QCommandLineParser>
#include <QTemporaryDir>
#include <QtTest>

#include <sys/stat.h>
#include <unistd.h>

// Qt Test runs each slot once per row of the table filled by the slot of the same name plus _data.
// The names and types given to QFETCH must match the columns added there.
class TestFilePath : public QObject {
    Q_OBJECT
private slots:
    void argumentTextKeepsEveryByte_data()
    {
        // The second column says whether the bytes are strictly valid UTF-8 and picks the closing
        // check: valid text must equal Qt's own decoding, invalid text must differ from it,
        // because fromUtf8 puts U+FFFD for bad bytes and so loses them.
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<bool>("utf8");
        QTest::newRow("ascii") << QByteArray("song.mid") << true;
        QTest::newRow("two-byte character") << QByteArray("caf\xc3\xa9.mid") << true;
        QTest::newRow("four-byte character") << QByteArray("\xf0\x9f\x8e\xb5.mid") << true;
        QTest::newRow("latin-1 byte") << QByteArray("out\xe9.mid") << false;
        QTest::newRow("lone continuation") << QByteArray("\x80") << false;
        QTest::newRow("cut short at the end") << QByteArray("a\xc3") << false;
        // E2 opens a three-byte sequence, but z is no continuation byte; all three bytes must
        // still come back, z included.
        QTest::newRow("cut short before ascii") << QByteArray("\xe2\x82z") << false;
        // C0 AF would work out to U+002F, a slash, which UTF-8 allows only as the single byte 2F.
        // The next row spells the same slash in three bytes.
        QTest::newRow("overlong slash") << QByteArray("\xc0\xaf") << false;
        QTest::newRow("overlong three bytes") << QByteArray("\xe0\x80\xaf") << false;
        // ED A0 80 works out to U+D800, a surrogate, which UTF-8 does not allow.
        QTest::newRow("encoded surrogate") << QByteArray("\xed\xa0\x80") << false;
        // F4 90 80 80 works out to U+110000, one past the last code point.
        QTest::newRow("past U+10FFFF") << QByteArray("\xf4\x90\x80\x80") << false;
        QTest::newRow("ff and fe") << QByteArray("\xff\xfe") << false;
        // The stray E9 stands between two valid characters, so decoding has to pick up again at C3
        // A9 right after it.
        QTest::newRow("valid then invalid") << QByteArray("\xf0\x9f\x8e\xb5\xe9\xc3\xa9") << false;
        // ED B3 A9 works out to U+DCE9, a lone surrogate. It must come back as these three bytes
        // and not shrink to a single one.
        QTest::newRow("escape's own utf-8") << QByteArray("\xed\xb3\xa9") << false;
    }
    void argumentTextKeepsEveryByte()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(bool, utf8);
        const QString text = ArgumentText(bytes.constData());
        QCOMPARE(FilePath::FromArgumentText(text).Native(), bytes);
        // Valid names read as the same text Qt would make, so options parse as usual.
        if (utf8)
            QCOMPARE(text, QString::fromUtf8(bytes));
        else
            QVERIFY(text != QString::fromUtf8(bytes));
    }

    void argumentsThroughTheParser()
    {
        const QByteArray out("out\xe9.mid");
        // One argument mixes a byte that is never valid with a valid two-byte character, on either
        // side of a slash.
        const QByteArray in("\xff/in\xc3\xa9.mid");
        QCommandLineParser parser;
        // The value name OUT makes the option take a value; with an empty one the parser would
        // refuse "--write=...".
        const QCommandLineOption write("write", "", "OUT");
        parser.addOption(write);
        // The parser skips the first entry as the program's name. Option and value are converted
        // as one argument, so the parser cuts at the "=" in the converted text and the rest must
        // still turn back into the bytes of out.
        const QStringList arguments{QStringLiteral("brontavel"), ArgumentText(("--write=" + out).constData()),
                                    ArgumentText(in.constData())};
        QVERIFY(parser.parse(arguments));
        QCOMPARE(FilePath::FromArgumentText(parser.value(write)).Native(), out);
        QCOMPARE(FilePath::FromArgumentText(parser.positionalArguments().value(0)).Native(), in);
    }

    void displayReplacesWhatIsNotText()
    {
        QCOMPARE(FilePath::FromNative("out\xe9.mid").Display(), QStringLiteral("out\uFFFD.mid"));
        QCOMPARE(FilePath::FromNative("caf\xc3\xa9").Display(), QStringLiteral("caf\u00e9"));
        QCOMPARE(FilePath::FromText(QStringLiteral("caf\u00e9")).Native(), QByteArray("caf\xc3\xa9"));
    }

    void usable_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<bool>("usable");
        QTest::newRow("empty") << QByteArray() << false;
        QTest::newRow("plain") << QByteArray("a.mid") << true;
        QTest::newRow("not utf-8") << QByteArray("\xe9") << true;
        // The length is given because the constructor would otherwise stop at the NUL and make the
        // usable name "a". A system call would stop there too and reach another file.
        QTest::newRow("nul inside") << QByteArray("a\0b.mid", 7) << false;
    }
    void usable()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(bool, usable);
        QCOMPARE(FilePath::FromNative(bytes).IsUsable(), usable);
    }

    void joinsAndSplits_data()
    {
        QTest::addColumn<QByteArray>("folder");
        QTest::addColumn<QByteArray>("name");
        QTest::addColumn<QByteArray>("joined");
        // The root already ends in a slash, so joining must not add a second one; the trailing
        // slash row checks the same for "/tmp/".
        QTest::newRow("root") << QByteArray("/") << QByteArray("\xe9.mid") << QByteArray("/\xe9.mid");
        QTest::newRow("folder") << QByteArray("/tmp/\xff") << QByteArray("a.mid") << QByteArray("/tmp/\xff/a.mid");
        QTest::newRow("trailing slash") << QByteArray("/tmp/") << QByteArray("a") << QByteArray("/tmp/a");
    }
    void joinsAndSplits()
    {
        QFETCH(QByteArray, folder);
        QFETCH(QByteArray, name);
        QFETCH(QByteArray, joined);
        const FilePath path = FilePath::FromNative(folder).Joined(name);
        QCOMPARE(path.Native(), joined);
        QCOMPARE(path.FileName(), name);
    }

    // Names come back as bytes, links as what they lead to, in reading order.
    void listsFoldersByBytes()
    {
        QTemporaryDir scratch;
        const QByteArray root = QFile::encodeName(scratch.path());
        // The hidden file is created like the others but is missing from the expected list below:
        // the listing leaves it out.
        const NativeFile files[] = {{root, "b.mid"}, {root, "A.mid"}, {root, "\xe9.mid"}, {root, ".hidden"}};
        for (const NativeFile& file : files)
            QVERIFY(file.Write({}));
        const NativeFile folder(root, "Sub\xff");
        // Made with the system call because the name ends in FF, which is not UTF-8 and would not
        // survive a plain QString path.
        QCOMPARE(::mkdir(folder.Path.constData(), 0755), 0);
        // The target is relative, so it resolves inside root. The link must show up among the
        // folders under its own name, while the dangling one below appears in neither list.
        QCOMPARE(::symlink("Sub\xff", (root + "/link").constData()), 0);
        QCOMPARE(::symlink("nowhere", (root + "/dangling").constData()), 0);
        const std::optional<FolderEntries> entries = ListFolder(FilePath::FromNative(root));
        QVERIFY(entries);
        QCOMPARE(entries->Files, (std::vector<QByteArray>{"A.mid", "b.mid", "\xe9.mid"}));
        // The order ignores case: by plain bytes S (53) would come before l (6C), yet link is
        // expected first.
        QCOMPARE(entries->Folders, (std::vector<QByteArray>{"link", "Sub\xff"}));
        // A path that is a file, or that does not exist, gives no value at all, which differs from
        // a folder with empty lists.
        QVERIFY(!ListFolder(FilePath::FromNative(files[0].Path)));
        QVERIFY(!ListFolder(FilePath::FromNative(root + "/missing")));
    }

    void cleansPaths_data()
    {
        QTest::addColumn<QByteArray>("path");
        QTest::addColumn<QByteArray>("clean");
        QTest::newRow("root") << QByteArray("/") << QByteArray("/");
        // "." goes, "b/.." cancels out and the trailing slashes drop, which leaves "/a/" and the
        // byte E9 unchanged.
        QTest::newRow("dots") << QByteArray("/a/./b/../\xe9//") << QByteArray("/a/\xe9");
        // ".." at the root stays at the root.
        QTest::newRow("above the root") << QByteArray("/../..") << QByteArray("/");
    }
    void cleansPaths()
    {
        QFETCH(QByteArray, path);
        QFETCH(QByteArray, clean);
        QCOMPARE(AbsoluteCleanPath(FilePath::FromNative(path)).Native(), clean);
    }

    void relativePathsStartAtTheCurrentFolder()
    {
        const std::optional<FilePath> current = CurrentFolder();
        QVERIFY(current);
        // "x/.." cancels out, so only y is left to join to the current folder.
        QCOMPARE(AbsoluteCleanPath(FilePath::FromNative("x/../y")).Native(), current->Joined("y").Native());
    }
};

QTEST_GUILESS_MAIN(TestFilePath)
#include "tst_filepath.moc"
