// Text from a file on the screen: an event line's tooltip shows its bytes as
// they are (never as markup), wrapped and cut; a very long line is built only
// as far as it can be seen; a path reaches the caption unchanged; and every
// label of the window and its dialogs shows its text as plain text.
#include "changetimedialog.h"
#include "channelprefixportdialog.h"
#include "createeventdialog.h"
#include "dataviewer.h"
#include "editeventdialog.h"
#include "editordialogs.h"
#include "eventlistmodel.h"
#include "keysignaturedialog.h"
#include "noteoffconverterdialog.h"
#include "sequencenumberdialog.h"
#include "settempodialog.h"
#include "texteventdialog.h"
#include "timedivisiondialog.h"
#include "timesignaturedialog.h"
#include "plaintexttip.h"
#include "smfbuilder.h"
#include "uifixture.h"
#include "writer.h"

#include <QDialog>
#include <QGuiApplication>
#include <QHelpEvent>
#include <QLabel>
#include <QListView>
#include <QScreen>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextFragment>
#include <QToolTip>
#include <QWindow>
#include <QtTest>

namespace {

// A track of meta events at time 0, each a type and its data, then End Of Track.
ByteString MetaTrack(std::initializer_list<std::pair<int, QByteArray>> events)
{
    ByteString body;
    for (const auto& [type, data] : events) {
        body.insert(body.end(), {0x00, 0xFF, static_cast<std::uint8_t>(type)});
        AppendVarLen(body, static_cast<std::uint32_t>(data.size()));
        body.insert(body.end(), data.begin(), data.end());
    }
    body.insert(body.end(), {0x00, 0xFF, 0x2F, 0x00});
    return body;
}

ByteString MetaTrack(int type, const QByteArray& data)
{
    return MetaTrack({{type, data}});
}

// Rests the mouse on row of the list, as the window delivers it, and returns the tooltip's label.
QLabel* RestOn(WindowFixture& f, int row)
{
    auto* list = f.Find<QListView>(QStringLiteral("List1"));
    const QPoint at = list->visualRect(list->model()->index(row, 0)).center();
    QHelpEvent rest(QEvent::ToolTip, at, list->viewport()->mapToGlobal(at));
    QApplication::sendEvent(list->viewport(), &rest);
    for (QWidget* widget : QApplication::topLevelWidgets())
        if (widget->objectName() == QLatin1String("qtooltip_label") && widget->isVisible())
            return qobject_cast<QLabel*>(widget);
    return nullptr;
}

// What a tip shows, read back as the label reads it: its text, its rows, and
// whether any piece of it came out bold, as an image or as a link.
struct ShownTip {
    QString Text;
    QStringList Rows;
    bool Styled = false;
};

ShownTip Read(const QString& tip)
{
    QTextDocument document;
    document.setHtml(tip);
    ShownTip shown{document.toPlainText(), document.toPlainText().split(QLatin1Char('\n')), false};
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next())
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextCharFormat format = it.fragment().charFormat();
            shown.Styled = shown.Styled || format.fontWeight() > QFont::Normal || format.isImageFormat()
                           || format.isAnchor() || format.fontItalic() || format.fontUnderline();
        }
    return shown;
}

} // namespace

class TestFileText : public QObject {
    Q_OBJECT

private slots:
    void cleanup() { QToolTip::hideText(); }

    void tooltipShowsTheBytesAsText_data()
    {
        QTest::addColumn<QByteArray>("data");
        QTest::addColumn<QStringList>("rows");
        const QString head = QStringLiteral("0    Meta Event: 1 (Text); Value: ");
        QTest::newRow("bold markup") << QByteArray("<b>x</b>") << QStringList{head + "<b>x</b>"};
        QTest::newRow("huge image") << QByteArray("<img src=\"x\" width=\"20000\" height=\"20000\">")
                                    << QStringList{head + "<img src=\"x\" width=\"20000\" height=\"20000\">"};
        QTest::newRow("entities and a link") << QByteArray("&amp; &lt;<a href=\"x\">y</a>")
                                             << QStringList{head + "&amp; &lt;<a href=\"x\">y</a>"};
        QTest::newRow("a whole document") << QByteArray("<html><body><h1>T</h1></body></html>")
                                          << QStringList{head + "<html><body><h1>T</h1></body></html>"};
        QTest::newRow("controls and a tab") << QByteArray("a\tb\r\nc\0d\x7f", 9)
                                            << QStringList{head + "a    b  c d "};
        QTest::newRow("Latin-1 letters") << QByteArray("caf\xe9 \xbd \xff") << QStringList{head + QString::fromLatin1("caf\xe9 \xbd \xff")};
    }
    void tooltipShowsTheBytesAsText()
    {
        QFETCH(QByteArray, data);
        QFETCH(QStringList, rows);
        WindowFixture f;
        f.Start(f.Write(QStringLiteral("tip.mid"), Song0(1, 96, {MetaTrack(1, data)})));
        f.Window->show();
        QLabel* tip = RestOn(f, 0);
        QVERIFY(tip);
        const ShownTip shown = Read(tip->text());
        QCOMPARE(shown.Rows, rows);
        QVERIFY(!shown.Styled);
    }

    void tooltipWrapsAndCutsALongLine_data()
    {
        QTest::addColumn<QByteArray>("data");
        QTest::addColumn<int>("rowCount");
        QTest::addColumn<bool>("cut");
        QByteArray lyric;
        while (lyric.size() < 300)
            lyric += "la la lalala ";
        QTest::newRow("300-character lyric") << lyric << 5 << false;
        QTest::newRow("one word of 300 letters") << QByteArray(300, 'x') << 5 << false;
        QTest::newRow("just below the cut") << QByteArray(TipLength - 33, 'y') << 38 << false;
        QTest::newRow("just past the cut") << QByteArray(TipLength - 32, 'y') << 38 << true;
        QTest::newRow("a megabyte") << QByteArray(1 << 20, 'z') << 38 << true;
    }
    void tooltipWrapsAndCutsALongLine()
    {
        QFETCH(QByteArray, data);
        QFETCH(int, rowCount);
        QFETCH(bool, cut);
        WindowFixture f;
        f.Start(f.Write(QStringLiteral("long.mid"), Song0(1, 96, {MetaTrack(5, data)})));
        f.Window->show();
        QLabel* tip = RestOn(f, 0);
        QVERIFY(tip);
        const ShownTip shown = Read(tip->text());
        const QString line = QStringLiteral("0    Meta Event: 5 (Lyrics); Value: ") + QString::fromLatin1(data);
        QCOMPARE(shown.Rows.size(), rowCount);
        for (const QString& row : shown.Rows)
            QVERIFY2(row.size() <= TipRowLength, qPrintable(row));
        // The rows put together are the line, up to the cut.
        QString joined = shown.Rows.join(QString());
        QCOMPARE(joined.endsWith(QChar(u'\u2026')), cut);
        if (cut)
            joined.chop(1);
        QCOMPARE(joined, cut ? line.left(TipLength + 3) : line);
        QVERIFY(tip->width() <= tip->screen()->geometry().width());
    }

    void longLineIsBuiltOnlyAsFarAsItIsSeen()
    {
        WindowFixture f;
        QByteArray smpte;
        for (int i = 0; i < 300000; ++i)
            smpte.append(static_cast<char>(i % 200));
        const QByteArray text(4 << 20, 'w');
        f.Start(f.Write(QStringLiteral("huge.mid"),
                        Song0(1, 96, {MetaTrack({{84, smpte}, {6, text}})})));
        f.Window->show();
        QCoreApplication::processEvents();
        const QStringList lines = f.Lines();
        QCOMPARE(lines.size(), 3);
        QCOMPARE(lines[0].size(), qsizetype(EventListModel::ShownLength));
        QVERIFY(lines[0].startsWith(QStringLiteral("0\tMeta Event: 84 (SMPTE Offset); Values: 0, 1, 2, 3,")));
        QCOMPARE(lines[1].size(), qsizetype(EventListModel::ShownLength));
        QCOMPARE(lines[1], (QStringLiteral("0\tMeta Event: 6 (Marker); Value: ") + QString::fromLatin1(text))
                               .left(EventListModel::ShownLength));
        // A line as long as the limit costs its width, not the event's length.
        auto* list = f.Find<QListView>(QStringLiteral("List1"));
        QStyleOptionViewItem option;
        option.initFrom(list);
        const int width = list->itemDelegate()->sizeHint(option, f.ListModel()->index(1, 0)).width();
        QVERIFY(width < list->fontMetrics().horizontalAdvance(QLatin1Char('w')) * (int(EventListModel::ShownLength) + 100));
    }

    void aPathReachesTheCaptionUnchanged_data()
    {
        QTest::addColumn<QString>("name");
        QTest::newRow("placeholder") << "a[*]b.mid";
        QTest::newRow("two placeholders") << "[*][*].mid";
        QTest::newRow("markup") << "<i>x.mid";
    }
    void aPathReachesTheCaptionUnchanged()
    {
        QFETCH(QString, name);
        WindowFixture f;
        const QString path = f.Write(name, Song0(1, 96, {MetaTrack(1, "x")}));
        QVERIFY(f.Start(path));
        f.Window->show();
        QCOMPARE(f.Window->windowHandle()->title(), Loaded(path));
    }

    void labelsShowPlainText()
    {
        WindowFixture f;
        LoadMixed(f);
        // Every dialog the window can open, made beside the window's own.
        EditorDialogs dialogs(*f.Window, f.Prompter);
        const QList<QDialog*> made = {&dialogs.EditEvent(),     &dialogs.TextEvent(),        &dialogs.SequenceNumber(),
                                      &dialogs.SetTempo(),      &dialogs.ChannelPrefixPort(), &dialogs.TimeSignature(),
                                      &dialogs.KeySignature(),  &dialogs.Viewer(),           &dialogs.TimeDivision(),
                                      &dialogs.NoteOffConverter(), &dialogs.CreateEvent(),   &dialogs.ChangeTime()};
        QList<QLabel*> labels = f.Window->findChildren<QLabel*>();
        // The window's eight and those of the dialogs with texts of their own.
        QVERIFY(labels.size() >= 8 + 5);
        for (const QLabel* label : labels)
            QVERIFY2(label->textFormat() == Qt::PlainText, qPrintable(label->objectName()));
    }
};

QTEST_MAIN(TestFileText)
#include "tst_filetext.moc"
