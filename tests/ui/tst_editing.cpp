// The event commands of the main window driven through its seams: Edit and the
// double click with every kind of editor, Delete, Up/Dn, and the dialogs' life.
// Each test asserts the stored bytes, the list lines, the selection, the edited
// mark and the exact messages.
#include "editmessages.h"
#include "uifixture.h"
#include "windowscripts.h"

#include <QCheckBox>
#include <QLabel>
#include <QListView>
#include <QPushButton>
#include <QtTest>

using Texts = std::vector<std::string>;

namespace {

constexpr int M = MaxDeltaTime;

// One format-1 track made of hex; returns the path.
QString Load(WindowFixture& f, const QString& hex, bool closeTrack = true)
{
    return LoadTracks(f, 1, 96, {hex}, closeTrack);
}

QList<int> Fields(const WindowFixture& f, int event)
{
    const TrackEvent& e = f.Window->CurrentSong().Event(1, event);
    return {e.Kind, e.Channel, e.Data1, e.Data2};
}

QString DataOf(const WindowFixture& f, int event)
{
    const Song& song = f.Window->CurrentSong();
    const DataRecord* record = song.RecordOf(song.Event(1, event));
    return record ? HexText(record->Data) : QStringLiteral("none");
}

// Note On, Controller, Note Off, Instrument at 0, 0, 96, 96.
const QString Channels = QStringLiteral("00 90 3C 40 00 B0 07 64 60 80 3C 00 00 C0 05");

} // namespace

class TestEditing : public QObject {
    Q_OBJECT

private slots:
    void startupMakesOnlyTheEditEventDialog()
    {
        WindowFixture f;
        QVERIFY(f.Start(QString()));
        const auto* dialog = f.Find<QDialog>(QStringLiteral("Form3"));
        QVERIFY(dialog);
        QCOMPARE(ControlOf<QComboBox>(*dialog, "Combo1_0")->count(), 16);
        QCOMPARE(ControlOf<QComboBox>(*dialog, "Combo1_0")->itemText(15), QStringLiteral("16"));
        QCOMPARE(ControlOf<QComboBox>(*dialog, "Combo1_1")->count(), 128);
        QCOMPARE(ControlOf<QComboBox>(*dialog, "Combo1_2")->itemText(127), QStringLiteral("127"));
        QCOMPARE(f.Window->findChildren<QDialog*>().size(), 1);
        QVERIFY(!dialog->isVisible());
    }

    void editChannelEvent_data()
    {
        QTest::addColumn<int>("hide");   // filter box unchecked first, -1 none
        QTest::addColumn<int>("line");
        QTest::addColumn<Script>("script");
        QTest::addColumn<int>("event");
        QTest::addColumn<QList<int>>("fields");   // Kind, Channel, Data1, Data2 afterwards
        QTest::addColumn<bool>("edited");
        QTest::addColumn<QString>("lineText");    // the line at the selected position afterwards
        QTest::addColumn<int>("lineCount");
        QTest::addColumn<int>("selected");

        const QString noteOn = QStringLiteral("0\tChannel: 1; Note On: C-5; Velocity: 64");
        QTest::newRow("O&k untouched marks nothing")
            << -1 << 0 << Pressing("Command1_0") << 1 << QList<int>{9, 0, 60, 64} << false << noteOn << 5 << 0;
        QTest::newRow("cancel drops every change")
            << -1 << 0 << Picking({{"Combo1_3", 3}, {"Combo1_0", 4}}, "Command1_1") << 1
            << QList<int>{9, 0, 60, 64} << false << noteOn << 5 << 0;
        QTest::newRow("velocity redraws the line")
            << -1 << 0 << Picking({{"Combo1_2", 100}}) << 1 << QList<int>{9, 0, 60, 100} << true
            << QStringLiteral("0\tChannel: 1; Note On: C-5; Velocity: 100") << 5 << 0;
        QTest::newRow("channel and note")
            << -1 << 0 << Picking({{"Combo1_0", 9}, {"Combo1_1", 61}}) << 1 << QList<int>{9, 9, 61, 64} << true
            << QStringLiteral("0\tChannel: 10; Note On: C#-5; Velocity: 64") << 5 << 0;
        QTest::newRow("Note On to Controller, Ctrl shown")
            << -1 << 0 << Picking({{"Combo1_3", 3}}) << 1 << QList<int>{11, 0, 60, 64} << true
            << QStringLiteral("0\tChannel: 1; Controller: 60 (Unknown); Value: 64") << 5 << 0;
        QTest::newRow("Note On to Controller, Ctrl hidden, leaves the list")
            << 4 << 0 << Picking({{"Combo1_3", 3}}) << 1 << QList<int>{11, 0, 60, 64} << true << QString() << 3
            << -1;
        QTest::newRow("hidden second parameter of Instrument is read back")
            << -1 << 3 << Picking({{"Combo1_1", 7}}) << 4 << QList<int>{12, 0, 7, 0} << true
            << QStringLiteral("96\tChannel: 1; Instrument: 7 (Clavinet)") << 5 << 3;
    }
    void editChannelEvent()
    {
        QFETCH(int, hide);
        QFETCH(int, line);
        QFETCH(Script, script);
        QFETCH(int, event);
        QFETCH(QList<int>, fields);
        QFETCH(bool, edited);
        QFETCH(QString, lineText);
        QFETCH(int, lineCount);
        QFETCH(int, selected);
        WindowFixture f;
        const QString path = Load(f, Channels);
        if (hide >= 0)
            f.Click(QStringLiteral("Check1_%1").arg(hide));
        SelectLine(f, line);
        const QStringList before = f.Lines();
        std::vector<ShownDialog> shown;
        Expect(f, shown, script);
        f.Click(QStringLiteral("Command11"));

        QCOMPARE(shown.size(), std::size_t{1});
        QCOMPARE(shown[0].Name, QStringLiteral("Form3"));
        QCOMPARE(shown[0].Title, QStringLiteral("Edit Event"));
        QVERIFY(shown[0].CancelEnabled);
        QCOMPARE(Fields(f, event), fields);
        QCOMPARE(MarkedEdited(f, path), edited);
        QCOMPARE(f.Lines().size(), lineCount);
        QCOMPARE(f.Window->SelectedLine(), selected);
        if (selected >= 0)
            QCOMPARE(f.Lines()[selected], lineText);
        if (!edited)
            QCOMPARE(f.Lines(), before);
        QCOMPARE(f.TakeTexts(), Texts{});
        QVERIFY(!f.Runner.LeftOpen);
    }

    void noteOffStarOpensAsNoteOn()
    {
        WindowFixture f;
        Load(f, QStringLiteral("00 93 3C 00"));
        SelectLine(f, 0);
        QList<int> positions;
        f.Runner.Scripts.push_back([&positions](QDialog& dialog) {
            for (const char* list : {"Combo1_0", "Combo1_1", "Combo1_2", "Combo1_3"})
                positions.append(ControlOf<QComboBox>(dialog, list)->currentIndex());
            Press(dialog, "Command1_0");
        });
        f.Click(QStringLiteral("Command11"));
        QCOMPARE(positions, QList<int>({3, 60, 0, 1}));
    }

    void editMetaEvent_data()
    {
        QTest::addColumn<QString>("body");
        QTest::addColumn<Script>("script");
        QTest::addColumn<QString>("dialog");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("data");   // of event 1 afterwards
        QTest::addColumn<bool>("edited");
        QTest::addColumn<QString>("lineText");

        const Script ok = Pressing("Command1_0");
        QTest::newRow("text with bytes 0 and CR untouched")
            << "00 FF 01 04 41 00 0D 42" << ok << "Form5" << "Edit Text Meta Event" << "41 00 0D 42" << false
            << QString();
        QTest::newRow("text with CR LF untouched")
            << "00 FF 05 04 41 0D 0A 42" << ok << "Form5" << "Edit Lyrics Meta Event" << "41 0D 0A 42" << false
            << QString();
        QTest::newRow("track name typed")
            << "00 FF 03 01 41" << Typing("Text1", QStringLiteral("Hi\u00e9")) << "Form5"
            << "Edit Track Name Meta Event" << "48 69 E9" << true
            << QStringLiteral("0\tMeta Event: 3 (Track Name); Value: Hi\u00e9");
        QTest::newRow("text typed, then cancelled")
            << "00 FF 01 01 41" << Typing("Text1", QStringLiteral("B"), "Command1_1") << "Form5"
            << "Edit Text Meta Event" << "41" << false << QString();
        QTest::newRow("sequence number typed")
            << "00 FF 00 02 00 05" << Typing("Text1", QStringLiteral("258")) << "FormC"
            << "Edit Sequence Number Meta Event" << "01 02" << true << QString();
        QTest::newRow("sequence number untouched")
            << "00 FF 00 02 00 05" << ok << "FormC" << "Edit Sequence Number Meta Event" << "00 05" << false
            << QString();
        QTest::newRow("tempo typed")
            << "00 FF 51 03 07 A1 20" << Typing("Text1", QStringLiteral("250000")) << "Form6"
            << "Edit Set Tempo Meta Event" << "03 D0 90" << true << QString();
        QTest::newRow("channel prefix picked")
            << "00 FF 20 01 00" << Picking({{"Combo1_0", 9}}) << "FormA" << "Edit Midi Channel Prefix Meta Event"
            << "09" << true << QString();
        QTest::newRow("port picked")
            << "00 FF 21 01 00" << Picking({{"Combo1_1", 200}}) << "FormA" << "Edit Midi Port Meta Event" << "C8"
            << true << QString();
        QTest::newRow("time signature numerator")
            << "00 FF 58 04 04 02 18 08" << Picking({{"Combo1_0", 3}}) << "FormB" << "Edit Time Signature Meta Event"
            << "03 02 18 08" << true << QString();
        QTest::newRow("key signature two sharps minor")
            << "00 FF 59 02 00 00" << Picking({{"Combo1", 130}, {"Combo2", 1}}) << "Form7"
            << "Edit Key Signature Meta Event" << "02 01" << true << QString();
        QTest::newRow("key signature picked back to itself")
            << "00 FF 59 02 FE 00" << Picking({{"Combo1", 127}, {"Combo1", 126}}) << "Form7"
            << "Edit Key Signature Meta Event" << "FE 00" << false << QString();
    }
    void editMetaEvent()
    {
        QFETCH(QString, body);
        QFETCH(Script, script);
        QFETCH(QString, dialog);
        QFETCH(QString, title);
        QFETCH(QString, data);
        QFETCH(bool, edited);
        QFETCH(QString, lineText);
        WindowFixture f;
        const QString path = Load(f, body);
        SelectLine(f, 0);
        const QStringList before = f.Lines();
        std::vector<ShownDialog> shown;
        Expect(f, shown, script);
        f.Click(QStringLiteral("Command11"));

        QCOMPARE(shown.size(), std::size_t{1});
        QCOMPARE(shown[0].Name, dialog);
        QCOMPARE(shown[0].Title, title);
        QVERIFY(shown[0].CancelEnabled);
        QCOMPARE(DataOf(f, 1), data);
        QCOMPARE(MarkedEdited(f, path), edited);
        QCOMPARE(f.Window->SelectedLine(), 0);
        if (!lineText.isEmpty())
            QCOMPARE(f.Lines().front(), lineText);
        if (!edited)
            QCOMPARE(f.Lines(), before);
        QCOMPARE(f.TakeTexts(), Texts{});
    }

    void wrongLengthsAreNormalisedWithConsent_data()
    {
        QTest::addColumn<QString>("body");
        QTest::addColumn<PromptAnswer>("answer");
        QTest::addColumn<QString>("dialog");   // empty: no dialog opens
        QTest::addColumn<QString>("data");
        QTest::addColumn<bool>("edited");
        QTest::newRow("sequence number 05, Yes") << "00 FF 00 01 05" << PromptAnswer::Yes << "FormC" << "00 05" << true;
        QTest::newRow("sequence number empty, Yes") << "00 FF 00 00" << PromptAnswer::Yes << "FormC" << "00 00" << true;
        QTest::newRow("sequence number 3 bytes, Yes")
            << "00 FF 00 03 01 02 03" << PromptAnswer::Yes << "FormC" << "01 02" << true;
        QTest::newRow("sequence number 05, No") << "00 FF 00 01 05" << PromptAnswer::No << "" << "05" << false;
        QTest::newRow("key signature FE, Yes") << "00 FF 59 01 FE" << PromptAnswer::Yes << "Form7" << "FE 00" << true;
        QTest::newRow("tempo of 2 bytes, Yes") << "00 FF 51 02 01 02" << PromptAnswer::Yes << "Form6" << "07 A1 20"
                                               << true;
        QTest::newRow("tempo of 4 bytes, Yes")
            << "00 FF 51 04 01 02 03 04" << PromptAnswer::Yes << "Form6" << "07 A1 20" << true;
        QTest::newRow("time signature of 3 bytes, Yes")
            << "00 FF 58 03 01 02 03" << PromptAnswer::Yes << "FormB" << "04 02 18 08" << true;
        QTest::newRow("port 05 07, Yes") << "00 FF 21 02 05 07" << PromptAnswer::Yes << "FormA" << "05" << true;
    }
    void wrongLengthsAreNormalisedWithConsent()
    {
        QFETCH(QString, body);
        QFETCH(PromptAnswer, answer);
        QFETCH(QString, dialog);
        QFETCH(QString, data);
        QFETCH(bool, edited);
        WindowFixture f;
        const QString path = Load(f, body);
        SelectLine(f, 0);
        f.Prompter.Answers = {answer};
        std::vector<ShownDialog> shown;
        Expect(f, shown, Pressing("Command1_0"));
        f.Click(QStringLiteral("Command11"));

        QCOMPARE(f.TakeTexts(), Texts{std::string(editmsg::NormaliseQuestion)});
        QCOMPARE(f.Prompter.Calls.size(), std::size_t{0});
        QCOMPARE(shown.size(), dialog.isEmpty() ? std::size_t{0} : std::size_t{1});
        if (!dialog.isEmpty()) {
            QCOMPARE(shown[0].Name, dialog);
            QVERIFY(!shown[0].CancelEnabled);   // the change is made already
        }
        QCOMPARE(DataOf(f, 1), data);
        QCOMPARE(MarkedEdited(f, path), edited);
    }

    void normalisedSequenceNumberShowsItsValue()
    {
        WindowFixture f;
        Load(f, QStringLiteral("00 FF 00 01 05"));
        SelectLine(f, 0);
        f.Prompter.Answers = {PromptAnswer::Yes};
        QString text;
        f.Runner.Scripts.push_back([&text](QDialog& dialog) {
            text = ControlOf<QLineEdit>(dialog, "Text1")->text();
            Press(dialog, "Command1_0");
        });
        f.Click(QStringLiteral("Command11"));
        QCOMPARE(text, QStringLiteral("5"));
    }

    void messagesInsteadOfADialog_data()
    {
        QTest::addColumn<QString>("body");
        QTest::addColumn<PromptAnswer>("answer");
        QTest::addColumn<QString>("message");
        QTest::addColumn<PromptIcon>("icon");
        QTest::addColumn<QString>("data");
        QTest::addColumn<bool>("edited");
        const QString notEditable = Msg(editmsg::EndOfTrackNotEditable);
        const QString fix = Msg(editmsg::EndOfTrackFixQuestion);
        QTest::newRow("valid End Of Track")
            << "00 FF 2F 00" << PromptAnswer::Ok << notEditable << PromptIcon::Exclamation << "" << false;
        QTest::newRow("End Of Track with data, Yes")
            << "00 FF 2F 01 00" << PromptAnswer::Yes << fix << PromptIcon::Question << "" << true;
        QTest::newRow("End Of Track with data, No")
            << "00 FF 2F 01 00" << PromptAnswer::No << fix << PromptIcon::Question << "00" << false;
        QTest::newRow("SMPTE Offset")
            << "00 FF 54 05 01 02 03 04 05 00 FF 2F 00" << PromptAnswer::Ok
            << QStringLiteral("Editing of this kind of Meta Event is not implemented yet.\r\n")
            << PromptIcon::Exclamation << "01 02 03 04 05" << false;
    }
    void messagesInsteadOfADialog()
    {
        QFETCH(QString, body);
        QFETCH(PromptAnswer, answer);
        QFETCH(QString, message);
        QFETCH(PromptIcon, icon);
        QFETCH(QString, data);
        QFETCH(bool, edited);
        WindowFixture f;
        const QString path = Load(f, body, false);
        SelectLine(f, 0);
        f.Prompter.Answers = {answer};
        f.Click(QStringLiteral("Command11"));
        QCOMPARE(f.Runner.Runs, 0);
        QCOMPARE(f.Prompter.Calls.size(), std::size_t{1});
        QCOMPARE(QString::fromStdString(f.Prompter.Calls[0].Text), message);
        QCOMPARE(f.Prompter.Calls[0].Icon, icon);
        QCOMPARE(DataOf(f, 1), data);
        QCOMPARE(MarkedEdited(f, path), edited);
        QCOMPARE(f.Window->SelectedLine(), 0);
        if (edited)
            QCOMPARE(f.Lines().front(), QStringLiteral("0\tMeta Event: 47 (End of Track)"));
    }

    void viewerShowsWhatCannotBeEdited_data()
    {
        QTest::addColumn<QString>("body");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("text");
        QTest::newRow("sequencer specific") << "00 FF 7F 02 41 42" << "Display Meta Event data" << "41 42";
        QTest::newRow("sysex F7 without data")
            << "00 F7 00" << "Display SysEx Event data" << "This SysEx Event contains no data!";
        QTest::newRow("status F1") << "00 F1 01 7F" << "Display Unrecognized Event data" << "7F";
    }
    void viewerShowsWhatCannotBeEdited()
    {
        QFETCH(QString, body);
        QFETCH(QString, title);
        QFETCH(QString, text);
        WindowFixture f;
        const QString path = Load(f, body);
        SelectLine(f, 0);
        QString shownText;
        std::vector<ShownDialog> shown;
        Expect(f, shown, [&shownText](QDialog& dialog) {
            shownText = ControlOf<QPlainTextEdit>(dialog, "Text1")->toPlainText();
            Press(dialog, "Command1");
        });
        f.Click(QStringLiteral("Command11"));
        QCOMPARE(shown.size(), std::size_t{1});
        QCOMPARE(shown[0].Name, QStringLiteral("Form9"));
        QCOMPARE(shown[0].Title, title);
        QCOMPARE(shownText, text);
        QVERIFY(!MarkedEdited(f, path));
        QCOMPARE(f.Window->SelectedLine(), 0);
        QVERIFY(!f.Runner.LeftOpen);
    }

    void doubleClickEditsOnlyASelectedLine()
    {
        WindowFixture f;
        const QString path = Load(f, Channels);
        auto* list = f.Find<QListView>(QStringLiteral("List1"));
        emit list->doubleClicked(QModelIndex());
        QCOMPARE(f.Runner.Runs, 0);

        SelectLine(f, 1);
        std::vector<ShownDialog> shown;
        Expect(f, shown, Picking({{"Combo1_2", 5}}));
        emit list->doubleClicked(list->model()->index(1, 0));
        QCOMPARE(shown.size(), std::size_t{1});
        QCOMPARE(shown[0].Name, QStringLiteral("Form3"));
        QCOMPARE(Fields(f, 2), QList<int>({11, 0, 7, 5}));
        QVERIFY(MarkedEdited(f, path));
    }

    void dialogsAreMadeOnceAndKeepTheirState()
    {
        WindowFixture f;
        Load(f, QStringLiteral("00 FF 51 03 07 A1 20 00 FF 51 03 03 D0 90"));
        for (int line : {0, 1, 0}) {
            SelectLine(f, line);
            f.Runner.Scripts.push_back(Pressing("Command1_1"));
            f.Click(QStringLiteral("Command11"));
        }
        QCOMPARE(f.Runner.Runs, 3);
        QCOMPARE(f.Window->findChildren<QDialog*>(QStringLiteral("Form6")).size(), 1);
        QVERIFY(!f.Find<QDialog>(QStringLiteral("Form6"))->isVisible());
    }

    void deleteEvent_data()
    {
        QTest::addColumn<QString>("body");
        QTest::addColumn<int>("hide");
        QTest::addColumn<int>("line");
        QTest::addColumn<QList<PromptAnswer>>("answers");
        QTest::addColumn<QStringList>("messages");
        QTest::addColumn<QList<std::int32_t>>("times");   // afterwards
        QTest::addColumn<int>("selected");
        QTest::addColumn<bool>("edited");

        const QString question = Msg(editmsg::DeleteQuestion);
        const QString gap = Msg(editmsg::DeleteGapTooLarge);
        const QString startGap = Msg(editmsg::DeleteStartGapTooLarge);
        const QList<PromptAnswer> yes{PromptAnswer::Yes};
        // Times 0, M, 2M and the End Of Track at 2M.
        const QString wide = QStringLiteral("00 90 3C 40 FF FF FF 7F 90 3E 40 FF FF FF 7F 80 3C 00");
        QTest::newRow("gap too large") << wide << -1 << 1 << yes << QStringList{gap}
                                       << QList<std::int32_t>{0, M, 2 * M, 2 * M} << 1 << false;
        QTest::newRow("last event, no check") << wide << -1 << 3 << yes << QStringList{question}
                                              << QList<std::int32_t>{0, M, 2 * M} << 2 << true;
        // Times M - 1 and M + 1.
        QTest::newRow("start gap too large")
            << "FF FF FF 7E 90 3C 40 02 80 3C 00" << -1 << 0 << yes << QStringList{startGap}
            << QList<std::int32_t>{M - 1, M + 1, M + 1} << 0 << false;
        QTest::newRow("answered No") << Channels << -1 << 1 << QList<PromptAnswer>{PromptAnswer::No}
                                     << QStringList{question} << QList<std::int32_t>{0, 0, 96, 96, 96} << 1 << false;
        QTest::newRow("inner line selects the next event")
            << Channels << -1 << 1 << yes << QStringList{question} << QList<std::int32_t>{0, 96, 96, 96} << 1 << true;
        QTest::newRow("last shown line selects the line above")
            << Channels << 8 << 3 << yes << QStringList{question} << QList<std::int32_t>{0, 0, 96, 96} << 2 << true;
        QTest::newRow("only event") << "" << -1 << 0 << yes << QStringList{question} << QList<std::int32_t>{} << -1
                                    << true;
        // Times 0, 10 (hidden), 20, M (hidden), M + 5: the shown neighbours of the
        // event at 20 are too far apart, its neighbours in the track are not.
        QTest::newRow("check looks at the track, not the list")
            << "00 90 3C 40 0A C0 01 0A 90 3E 40 FF FF FF 6B C0 02 05 80 3C 00" << 5 << 1 << yes
            << QStringList{question} << QList<std::int32_t>{0, 10, M, M + 5, M + 5} << 1 << true;
    }
    void deleteEvent()
    {
        QFETCH(QString, body);
        QFETCH(int, hide);
        QFETCH(int, line);
        QFETCH(QList<PromptAnswer>, answers);
        QFETCH(QStringList, messages);
        QFETCH(QList<std::int32_t>, times);
        QFETCH(int, selected);
        QFETCH(bool, edited);
        WindowFixture f;
        const QString path = Load(f, body);
        if (hide >= 0)
            f.Click(QStringLiteral("Check1_%1").arg(hide));
        SelectLine(f, line);
        f.Prompter.Answers.assign(answers.begin(), answers.end());
        const QString label = LabelText(f, "Label8");
        f.Click(QStringLiteral("Command12"));

        QCOMPARE(Said(f), messages);
        QCOMPARE(Times(f), times);
        QCOMPARE(f.Window->SelectedLine(), selected);
        QCOMPARE(MarkedEdited(f, path), edited);
        if (!edited) {
            QCOMPARE(LabelText(f, "Label8"), label);
            return;
        }
        const bool anySelected = selected >= 0;
        QCOMPARE(f.Button(QStringLiteral("Command12"))->isEnabled(), anySelected);
        QCOMPARE(f.Button(QStringLiteral("Command11"))->isEnabled(), anySelected);
        QCOMPARE(LabelText(f, "Label8").section(QLatin1Char(' '), 0, 0), QString::number(times.size()));
    }

    void deleteMakesRoomInAFullTrack()
    {
        WindowFixture f;
        QString body;
        for (int i = 0; i < MaxEvents - 1; ++i)
            body += QStringLiteral("00 C0 01 ");
        Load(f, body);
        QVERIFY(!f.Button(QStringLiteral("Command5"))->isEnabled());
        SelectLine(f, 0);
        f.Prompter.Answers = {PromptAnswer::Yes};
        f.Click(QStringLiteral("Command12"));
        QCOMPARE(f.Window->CurrentSong().EventCount(1), MaxEvents - 1);
        QVERIFY(f.Button(QStringLiteral("Command5"))->isEnabled());
    }

    void deletedRecordIsNotReused()
    {
        WindowFixture f;
        Load(f, QStringLiteral("00 FF 51 03 07 A1 20"));
        const int records = f.Window->CurrentSong().DataCount();
        SelectLine(f, 0);
        f.Prompter.Answers = {PromptAnswer::Yes};
        f.Click(QStringLiteral("Command12"));
        QCOMPARE(f.Window->CurrentSong().DataCount(), records);
    }

    void reorderSimultaneousEvents_data()
    {
        QTest::addColumn<int>("hide");
        QTest::addColumn<int>("line");
        QTest::addColumn<QList<int>>("buttons");   // 0 Up, 1 Dn, pressed in turn
        QTest::addColumn<QList<int>>("kinds");     // of the three events at 480 afterwards
        QTest::addColumn<int>("selected");
        QTest::addColumn<bool>("upEnabled");
        QTest::addColumn<bool>("downEnabled");
        // Controller, Note On, Note Off at 480 after a Note On at 0.
        QTest::newRow("Up") << -1 << 2 << QList<int>{0} << QList<int>{9, 11, 8} << 1 << false << true;
        QTest::newRow("Dn") << -1 << 2 << QList<int>{1} << QList<int>{11, 8, 9} << 3 << true << true;
        QTest::newRow("Up then Dn restores") << -1 << 2 << QList<int>{0, 1} << QList<int>{11, 9, 8} << 2 << true
                                             << true;
        // With the Note Ons hidden the Note Off is on line 1, under the Controller.
        QTest::newRow("hidden middle event stays") << 0 << 1 << QList<int>{0} << QList<int>{8, 9, 11} << 0 << false
                                                   << true;
    }
    void reorderSimultaneousEvents()
    {
        QFETCH(int, hide);
        QFETCH(int, line);
        QFETCH(QList<int>, buttons);
        QFETCH(QList<int>, kinds);
        QFETCH(int, selected);
        QFETCH(bool, upEnabled);
        QFETCH(bool, downEnabled);
        WindowFixture f;
        const QString path = Load(f, QStringLiteral("00 90 30 40 83 60 B0 07 64 00 90 3C 40 00 80 3C 00"));
        if (hide >= 0)
            f.Click(QStringLiteral("Check1_%1").arg(hide));
        SelectLine(f, line);
        const QStringList before = f.Lines();
        const QString label = LabelText(f, "Label8");
        const int records = f.Window->CurrentSong().DataCount();
        for (int button : buttons)
            f.Click(QStringLiteral("Command9_%1").arg(button));

        QList<int> after;
        for (int e = 2; e <= 4; ++e)
            after.append(Fields(f, e)[0]);
        QCOMPARE(after, kinds);
        QCOMPARE(f.Window->SelectedLine(), selected);
        QCOMPARE(f.Button(QStringLiteral("Command9_0"))->isEnabled(), upEnabled);
        QCOMPARE(f.Button(QStringLiteral("Command9_1"))->isEnabled(), downEnabled);
        QVERIFY(MarkedEdited(f, path));
        QCOMPARE(LabelText(f, "Label8"), label);
        QCOMPARE(f.Window->CurrentSong().DataCount(), records);
        // Only the lines of the exchanged events changed, and they read as a rebuild would.
        QStringList rebuilt = f.Lines();
        f.Window->RefreshEventList(-1);
        QCOMPARE(f.Lines(), rebuilt);
        QCOMPARE(rebuilt.size(), before.size());
    }

    void reorderKeepsMetaDataWithItsEvent()
    {
        WindowFixture f;
        const QString path = Load(f, QStringLiteral("00 FF 51 03 07 A1 20 00 FF 58 04 03 02 18 08"));
        SelectLine(f, 1);
        f.Click(QStringLiteral("Command9_0"));
        QCOMPARE(DataOf(f, 1), QStringLiteral("03 02 18 08"));
        QCOMPARE(DataOf(f, 2), QStringLiteral("07 A1 20"));
        QCOMPARE(f.Lines()[0].left(24), QStringLiteral("0\tMeta Event: 88 (Time S"));
        QCOMPARE(f.Window->SelectedLine(), 0);
        QVERIFY(MarkedEdited(f, path));
    }
};

QTEST_MAIN(TestEditing)
#include "tst_editing.moc"
