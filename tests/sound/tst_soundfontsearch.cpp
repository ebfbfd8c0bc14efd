// Which sound font is taken: the one named, then BRONTAVEL_SOUNDFONT, then the
// fonts of Debian's packages, the larger first; and the message when the one
// asked for is not there. Debian's folder is played by a scratch folder whose
// fonts lead to a real one.
#include "soundfontsearch.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

namespace {

// Runs FindSoundFont against a scratch folder and compares the path or error it returns.
// FontFolder fills that folder with links to RealFont and hands back its path, which goes in as
// the folder to search. The environment variable belongs to the whole process, so init and cleanup
// clear it around the tests, and a test sets it only for itself.
const QString RealFont = QStringLiteral("/usr/share/sounds/sf2/TimGM6mb.sf2");

// A scratch folder with the given Debian font names, each a link to the real font.
QString FontFolder(const QTemporaryDir& dir, const QStringList& names)
{
    // An empty result means that a link could not be made, for example because the name is already
    // taken; no names at all still give the folder's path.
    for (const QString& name : names)
        if (!QFile::link(RealFont, dir.filePath(name)))
            return {};
    return dir.path();
}

} // namespace

class TestSoundFontSearch : public QObject {
    Q_OBJECT
private slots:
    void initTestCase()
    {
        // A link can be made to a file that does not exist, so FontFolder would not notice a
        // missing font. A failure here keeps the other tests from running.
        QVERIFY2(QFile::exists(RealFont), "the sound font tests need Debian's timgm6mb-soundfont (tools/deps installs it)");
    }
    void init() { qunsetenv("BRONTAVEL_SOUNDFONT"); }
    // Runs even when a comparison has ended the test early, so the variable cannot leak into the
    // next one.
    void cleanup() { qunsetenv("BRONTAVEL_SOUNDFONT"); }

    void debianFontsLargerFirst_data()
    {
        QTest::addColumn<QStringList>("installed");
        QTest::addColumn<QString>("chosen");
        // The smaller font is linked first, so taking the fonts in the order they were installed
        // would fail this row.
        QTest::newRow("both packages") << QStringList{"TimGM6mb.sf2", "FluidR3_GM.sf2"} << "FluidR3_GM.sf2";
        QTest::newRow("fluid-soundfont-gm alone") << QStringList{"FluidR3_GM.sf2"} << "FluidR3_GM.sf2";
        QTest::newRow("timgm6mb-soundfont alone") << QStringList{"TimGM6mb.sf2"} << "TimGM6mb.sf2";
        QTest::newRow("the alternative's name") << QStringList{"default-GM.sf2"} << "default-GM.sf2";
        QTest::newRow("TimGM6mb before the alternative") << QStringList{"default-GM.sf2", "TimGM6mb.sf2"} << "TimGM6mb.sf2";
    }
    void debianFontsLargerFirst()
    {
        QFETCH(QStringList, installed);
        QFETCH(QString, chosen);
        const QTemporaryDir dir;
        const QString folder = FontFolder(dir, installed);
        QVERIFY(!folder.isEmpty());
        const SoundFontChoice choice = FindSoundFont({}, folder);
        QCOMPARE(choice.Path, dir.filePath(chosen));
        QCOMPARE(choice.Error, QString());
    }

    void namedBeforeTheVariableBeforeDebian()
    {
        const QTemporaryDir dir;
        const QString folder = FontFolder(dir, {"FluidR3_GM.sf2", "named.sf2", "variable.sf2"});
        QVERIFY(!folder.isEmpty());
        qputenv("BRONTAVEL_SOUNDFONT", QFile::encodeName(dir.filePath("variable.sf2")));
        QCOMPARE(FindSoundFont({}, folder).Path, dir.filePath("variable.sf2"));
        QCOMPARE(FindSoundFont(dir.filePath("named.sf2"), folder).Path, dir.filePath("named.sf2"));
        // The named font wins even when the variable's is missing, and the other way round.
        qputenv("BRONTAVEL_SOUNDFONT", QFile::encodeName(dir.filePath("none.sf2")));
        QCOMPARE(FindSoundFont(dir.filePath("named.sf2"), folder).Path, dir.filePath("named.sf2"));
        qputenv("BRONTAVEL_SOUNDFONT", QFile::encodeName(dir.filePath("variable.sf2")));
        // The variable points to an existing font and the folder holds FluidR3_GM.sf2, yet neither
        // steps in: a named font that is missing is an error, not a reason to search on.
        const SoundFontChoice missing = FindSoundFont(dir.filePath("none.sf2"), folder);
        QCOMPARE(missing.Path, QString());
        QCOMPARE(missing.Error, "The sound font " + dir.filePath("none.sf2") + " does not exist or is no regular file.");
    }

    void whatIsNoFont_data()
    {
        QTest::addColumn<QString>("name");
        QTest::newRow("missing") << "none.sf2";
        QTest::newRow("a folder") << "folder.sf2";
    }
    void whatIsNoFont()
    {
        QFETCH(QString, name);
        const QTemporaryDir dir;
        QVERIFY(QDir(dir.path()).mkdir("folder.sf2"));
        // A usable font lies in the folder, so the empty path shows that the search did not fall
        // back to it.
        const SoundFontChoice choice = FindSoundFont(dir.filePath(name), FontFolder(dir, {"FluidR3_GM.sf2"}));
        QCOMPARE(choice.Path, QString());
        QCOMPARE(choice.Error, "The sound font " + dir.filePath(name) + " does not exist or is no regular file.");
    }

    void noFontAtAll()
    {
        const QTemporaryDir dir;
        const SoundFontChoice choice = FindSoundFont({}, dir.path());
        QCOMPARE(choice.Path, QString());
        QCOMPARE(choice.Error, QString("No General MIDI sound font was found.\n"
                                       "Install the Debian package timgm6mb-soundfont (or fluid-soundfont-gm), or name a "
                                       ".sf2 file with --soundfont or the environment variable BRONTAVEL_SOUNDFONT."));
    }
};

QTEST_GUILESS_MAIN(TestSoundFontSearch)
#include "tst_soundfontsearch.moc"
