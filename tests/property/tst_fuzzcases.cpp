// The inputs that once made the fuzz target fail (tests/data/fuzz), and the
// public test files, through the fuzz target's own checks.
#include "fileio.h"
#include "inputcheck.h"

#include <QDir>
#include <QtTest>

class TestFuzzCases : public QObject {
    Q_OBJECT
private slots:
    void inputs_data()
    {
        QTest::addColumn<QString>("path");
        for (const QString& folder : {QStringLiteral(BRONTAVEL_SOURCE_DIR "/tests/data/fuzz"),
                                     QStringLiteral(BRONTAVEL_CORPUS_DIR)}) {
            const QDir dir(folder);
            for (const QString& name : dir.entryList(QDir::Files, QDir::Name))
                if (name != "LICENSE.md" && name != "README.md")
                    QTest::newRow(qPrintable(dir.dirName() + "/" + name)) << dir.filePath(name);
        }
    }
    void inputs()
    {
        QFETCH(QString, path);
        const auto bytes = ReadWholeFile(path);
        QVERIFY(bytes);
        QCOMPARE(QString::fromStdString(CheckInput(*bytes)), QString());
    }
};

int RunFuzzCaseTests(int argc, char** argv)
{
    TestFuzzCases cases;
    return QTest::qExec(&cases, argc, argv);
}
#include "tst_fuzzcases.moc"
