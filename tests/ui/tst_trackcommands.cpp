// The commands that change a track's shape, driven through the main window's
// seams: "Add E&vent" with the Create Event dialog and the new event's editor,
// "De&l", "&Up"/"&Dn" and "T&ime" with the Change Time dialog. Each test asserts
// the times and contents stored, the list, the selection afterwards, the edited
// mark and the exact messages.
#include "editmessages.h"
#include "uifixture.h"
#include "windowscripts.h"

#include <QGroupBox>
#include <QLineEdit>
#include <QListView>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalSpy>
#include <QtTest>

namespace {

// The largest distance between two neighbouring events: 268435455 ticks, written FF FF FF 7F in a
// track. Sums such as 2 * M + 1000 still fit 32 bits.
constexpr int M = MaxDeltaTime;

// In the Create Event dialog: the time typed, Top or Bottom, then the button pressed.
Script Creating(const QString& time, bool top, const char* button)
{
    // The script runs later, when the dialog is open, so it captures by value. For button that
    // copies just the pointer: pass a string literal or something else that outlives the run.
    return [time, top, button](QDialog& dialog) {
        ControlOf<QLineEdit>(dialog, "Text1")->setText(time);
        ControlOf<QRadioButton>(dialog, top ? "Option1_0" : "Option1_1")->click();
        // The press comes last, because it makes the dialog act on the time and placement set
        // above.
        Press(dialog, button);
    };
}

// The same in the Change Time dialog, closed with "O&k".
Script Moving(const QString& time, bool top)
{
    // Works because both dialogs use the names Text1, Option1_0 and Option1_1. Command1_0 confirms
    // here, while in the Create Event dialog an event button does so.
    return Creating(time, top, "Command1_0");
}

// Top mirrors Option1_0; false means that Bottom was chosen, or that nothing has been read yet.
struct TimeFrameState {
    QString Caption;
    QString Text;
    bool Top = false;
};

// Reads the time frame as the dialog opened, then runs script.
Script Reading(TimeFrameState& state, Script script)
{
    // state is held by reference and filled when the dialog runs, so it must outlive the click
    // that opens the dialog. The script is moved into the lambda, which owns it.
    return [&state, script = std::move(script)](QDialog& dialog) {
        // Read before the script runs, since the script overwrites the same controls.
        state = {ControlOf<QGroupBox>(dialog, "Frame1")->title(), ControlOf<QLineEdit>(dialog, "Text1")->text(),
                 ControlOf<QRadioButton>(dialog, "Option1_0")->isChecked()};
        script(dialog);
    };
}

} // namespace

// Drives the window through its buttons and reads the song back. Each test builds its own
// WindowFixture, so nothing carries over between tests. Dialog scripts and prompt answers are
// queued before the click that uses them, in the order in which the dialogs open. Mind the two
// ways of counting: list lines and the Combo1 index start at 0, while the event numbers given to
// FieldsOf and DataOf and the track numbers given to EventCount and Times start at 1.
class TestTrackCommands : public QObject {
    Q_OBJECT

private slots:
    void deleteEvent_data()
    {
        QTest::addColumn<QString>("body");
        // The number of the Check1 box to click before the selection, or -1 for none.
        QTest::addColumn<int>("hide");
        // Counted among the lines still shown after hide.
        QTest::addColumn<int>("line");
        QTest::addColumn<QList<PromptAnswer>>("answers");
        QTest::addColumn<QStringList>("messages");
        QTest::addColumn<QList<std::int32_t>>("times");   // afterwards
        QTest::addColumn<int>("selected");
        QTest::addColumn<bool>("edited");

        const QString question = Msg(editmsg::DeleteQuestion);
        const QString gap = Msg(editmsg::DeleteGapTooLarge);
        const QString startGap = Msg(editmsg::DeleteStartGapTooLarge);
        // The rows refused for their gap queue this answer too. They expect the gap message alone,
        // so a question asked there would show up as a second message.
        const QList<PromptAnswer> yes{PromptAnswer::Yes};
        // Times 0, M, 2M and the End Of Track at 2M.
        const QString wide = QStringLiteral("00 90 3C 40 FF FF FF 7F 90 3E 40 FF FF FF 7F 80 3C 00");
        // Without the event at M, the one at 0 would be followed by one at 2M, a distance of 2M
        // where M is the limit. The track stays as it was.
        QTest::newRow("gap too large") << wide << -1 << 1 << yes << QStringList{gap}
                                       << QList<std::int32_t>{0, M, 2 * M, 2 * M} << 1 << false;
        QTest::newRow("last event, no check") << wide << -1 << 3 << yes << QStringList{question}
                                              << QList<std::int32_t>{0, M, 2 * M} << 2 << true;
        // Times M - 1 and M + 1.
        QTest::newRow("start gap too large")
            << "FF FF FF 7E 90 3C 40 02 80 3C 00" << -1 << 0 << yes << QStringList{startGap}
            << QList<std::int32_t>{M - 1, M + 1, M + 1} << 0 << false;
        // Same track and line as the next row, so the answer alone makes the difference.
        QTest::newRow("answered No") << ChannelTrack << -1 << 1 << QList<PromptAnswer>{PromptAnswer::No}
                                     << QStringList{question} << QList<std::int32_t>{0, 0, 96, 96, 96} << 1 << false;
        QTest::newRow("inner line selects the next event")
            << ChannelTrack << -1 << 1 << yes << QStringList{question} << QList<std::int32_t>{0, 96, 96, 96} << 1 << true;
        QTest::newRow("last shown line selects the line above")
            << ChannelTrack << 8 << 3 << yes << QStringList{question} << QList<std::int32_t>{0, 0, 96, 96} << 2 << true;
        // An empty body still loads with an End Of Track. Deleting it leaves a track of no events
        // and no selection.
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
        const QString path = LoadTrack(f, body);
        // The filter is set before the selection, since a filter change would end the selection
        // and line counts the shown lines.
        if (hide >= 0)
            f.Click(QStringLiteral("Check1_%1").arg(hide));
        SelectLine(f, line);
        f.Prompter.Answers.assign(answers.begin(), answers.end());
        // Taken with the line already selected, so that an attempt that changes nothing can be
        // compared with it.
        const QString label = LabelText(f, "Label8");
        f.Click(QStringLiteral("Command12"));

        QCOMPARE(Said(f), messages);
        QCOMPARE(Times(f), times);
        QCOMPARE(f.Window->SelectedLine(), selected);
        QCOMPARE(MarkedEdited(f, path), edited);
        // A refused or declined delete must leave the label untouched too; the checks further down
        // apply to a real deletion.
        if (!edited) {
            QCOMPARE(LabelText(f, "Label8"), label);
            return;
        }
        // After the last event is gone there is nothing to act on, so both buttons must be
        // disabled.
        const bool anySelected = selected >= 0;
        QCOMPARE(f.Button(QStringLiteral("Command12"))->isEnabled(), anySelected);
        QCOMPARE(f.Button(QStringLiteral("Command11"))->isEnabled(), anySelected);
        // Only the first word of the label is the number of events; what follows it is not
        // compared.
        QCOMPARE(LabelText(f, "Label8").section(QLatin1Char(' '), 0, 0), QString::number(times.size()));
    }

    void deleteMakesRoomInAFullTrack()
    {
        WindowFixture f;
        QString body;
        // One event short of the limit, because the End Of Track added on loading takes the last
        // place.
        for (int i = 0; i < MaxEvents - 1; ++i)
            body += QStringLiteral("00 C0 01 ");
        LoadTrack(f, body);
        QVERIFY(!f.Button(QStringLiteral("Command5"))->isEnabled());
        SelectLine(f, 0);
        f.Prompter.Answers = {PromptAnswer::Yes};
        f.Click(QStringLiteral("Command12"));
        // One deletion frees exactly one place, and that is enough to enable Command5 again.
        QCOMPARE(f.Window->CurrentSong().EventCount(1), MaxEvents - 1);
        QVERIFY(f.Button(QStringLiteral("Command5"))->isEnabled());
    }

    void deletedRecordIsNotReused()
    {
        WindowFixture f;
        LoadTrack(f, QStringLiteral("00 FF 51 03 07 A1 20"));
        const int records = f.Window->CurrentSong().DataCount();
        SelectLine(f, 0);
        f.Prompter.Answers = {PromptAnswer::Yes};
        f.Click(QStringLiteral("Command12"));
        // The count stays the same although the tempo event is gone: deleting an event does not
        // give its data record back.
        QCOMPARE(f.Window->CurrentSong().DataCount(), records);
    }

    void reorderSimultaneousEvents_data()
    {
        QTest::addColumn<int>("hide");
        QTest::addColumn<int>("line");
        QTest::addColumn<QList<int>>("buttons");   // 0 Up, 1 Dn, pressed in turn
        // 11 is the Controller, 9 the Note On and 8 the Note Off, so the track starts as 11, 9, 8.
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
        // 83 60 is a delta of 3 * 128 + 96 = 480; the zero deltas after it put the next events at
        // the same time.
        const QString path = LoadTrack(f, QStringLiteral("00 90 30 40 83 60 B0 07 64 00 90 3C 40 00 80 3C 00"));
        if (hide >= 0)
            f.Click(QStringLiteral("Check1_%1").arg(hide));
        SelectLine(f, line);
        const QStringList before = f.Lines();
        const QString label = LabelText(f, "Label8");
        const int records = f.Window->CurrentSong().DataCount();
        for (int button : buttons)
            f.Click(QStringLiteral("Command9_%1").arg(button));

        QList<int> after;
        // Event 1 is the Note On at 0, so the three events at 480 are numbers 2 to 4. The first
        // field is the kind.
        for (int e = 2; e <= 4; ++e)
            after.append(FieldsOf(f, e)[0]);
        QCOMPARE(after, kinds);
        QCOMPARE(f.Window->SelectedLine(), selected);
        QCOMPARE(f.Button(QStringLiteral("Command9_0"))->isEnabled(), upEnabled);
        QCOMPARE(f.Button(QStringLiteral("Command9_1"))->isEnabled(), downEnabled);
        QVERIFY(MarkedEdited(f, path));
        QCOMPARE(LabelText(f, "Label8"), label);
        // Exchanging two events must not add data records.
        QCOMPARE(f.Window->CurrentSong().DataCount(), records);
        // Only the lines of the exchanged events changed, and they read as a rebuild would.
        QStringList rebuilt = f.Lines();
        // rebuilt holds the lines as the buttons left them. This call builds the list anew, and
        // both versions must agree.
        f.Window->RefreshEventList(-1);
        QCOMPARE(f.Lines(), rebuilt);
        QCOMPARE(rebuilt.size(), before.size());
    }

    void reorderKeepsMetaDataWithItsEvent()
    {
        WindowFixture f;
        // A tempo with three data bytes and a time signature with four, both at 0. The different
        // lengths would expose data left behind with the old position.
        const QString path = LoadTrack(f, QStringLiteral("00 FF 51 03 07 A1 20 00 FF 58 04 03 02 18 08"));
        SelectLine(f, 1);
        f.Click(QStringLiteral("Command9_0"));
        QCOMPARE(DataOf(f, 1), QStringLiteral("03 02 18 08"));
        QCOMPARE(DataOf(f, 2), QStringLiteral("07 A1 20"));
        // 88 is the type byte 58 in decimal. The first 24 characters are enough to tell which
        // event now comes first.
        QCOMPARE(f.Lines()[0].left(24), QStringLiteral("0\tMeta Event: 88 (Time S"));
        QCOMPARE(f.Window->SelectedLine(), 0);
        QVERIFY(MarkedEdited(f, path));
    }

    void addEvent_data()
    {
        QTest::addColumn<QString>("body");   // with its own End Of Track
        QTest::addColumn<int>("line");       // selected first, -1 none
        QTest::addColumn<Script>("create");
        QTest::addColumn<QString>("caption");
        QTest::addColumn<QString>("initialText");
        QTest::addColumn<QString>("editor");  // the dialog that opens for the new event
        QTest::addColumn<int>("index");       // of the new event
        // The first number is the event kind, the same as in the name of the channel event's
        // button: Command2_9 gives 9. Meta events have kind 15.
        QTest::addColumn<QList<int>>("fields");
        // "none" stands for an event without data, while an empty string is a meta event whose
        // data has length zero.
        QTest::addColumn<QString>("data");
        QTest::addColumn<QList<std::int32_t>>("times");

        // Times 0, 480, 480 and the End Of Track at 960.
        const QString track = QStringLiteral("00 90 3C 40 83 60 90 3E 40 00 80 3C 00 83 60 FF 2F 00");
        // The bound is the time of the last event plus M, since an event appended there may be at
        // most M away from it.
        const QString caption = QStringLiteral("Absolute Time of the new Event (0 .. %1)").arg(960 + M);
        const QList<int> noteOn{9, 0, 0, 0};
        QTest::newRow("Top at 480 goes before both") << track << 1 << Creating("480", true, "Command2_9") << caption
                                                     << "480" << "Form3" << 2 << noteOn << "none"
                                                     << QList<std::int32_t>{0, 480, 480, 480, 960};
        // With no line selected the dialog proposes 0. Bottom goes behind events 2 and 3, so the
        // new one is number 4.
        QTest::newRow("Bottom at 480 goes after both") << track << -1 << Creating("480", false, "Command2_9")
                                                       << caption << "0" << "Form3" << 4 << noteOn << "none"
                                                       << QList<std::int32_t>{0, 480, 480, 480, 960};
        // The End Of Track gets no special place: Bottom at its time puts the new event behind it.
        // The 64 is the high half of 64 * 128 = 8192, the centre of the pitch bend range.
        QTest::newRow("Bottom at 960 goes after the End Of Track")
            << track << 3 << Creating("960", false, "Command2_14") << caption << "960" << "Form3" << 5
            << QList<int>{14, 0, 0, 64} << "none" << QList<std::int32_t>{0, 480, 480, 960, 960};
        // No event is at 5000, so Top has nothing to go before and the time alone decides the
        // place.
        QTest::newRow("Top at 5000 is appended") << track << -1 << Creating("5000", true, "Command2_8") << caption
                                                 << "0" << "Form3" << 5 << QList<int>{8, 0, 0, 0} << "none"
                                                 << QList<std::int32_t>{0, 480, 480, 960, 5000};
        // Bottom at 0 goes behind the Note On, as number 2. The bytes 07 A1 20 are 500000
        // microseconds per beat.
        QTest::newRow("Set Tempo") << track << -1 << Creating("0", false, "Command3_81") << caption << "0" << "Form6"
                                   << 2 << QList<int>{15, 15, 0, 2} << "07 A1 20"
                                   << QList<std::int32_t>{0, 0, 480, 480, 960};
        // Top at 0 goes before the Note On and makes this the first event of the track.
        QTest::newRow("Text") << track << -1 << Creating("0", true, "Command3_1") << caption << "0" << "Form5" << 1
                              << QList<int>{15, 15, 0, 2} << "" << QList<std::int32_t>{0, 0, 480, 480, 960};
        QTest::newRow("Key Signature") << track << -1 << Creating("1", true, "Command3_89") << caption << "0"
                                       << "Form7" << 2 << QList<int>{15, 15, 0, 2} << "00 00"
                                       << QList<std::int32_t>{0, 1, 480, 480, 960};
    }
    void addEvent()
    {
        QFETCH(QString, body);
        QFETCH(int, line);
        QFETCH(Script, create);
        QFETCH(QString, caption);
        QFETCH(QString, initialText);
        QFETCH(QString, editor);
        QFETCH(int, index);
        QFETCH(QList<int>, fields);
        QFETCH(QString, data);
        QFETCH(QList<std::int32_t>, times);
        WindowFixture f;
        // false because the body brings its own End Of Track; a second one would upset the
        // expected times.
        const QString path = LoadTrack(f, body, false);
        if (line >= 0)
            SelectLine(f, line);
        std::vector<ShownDialog> shown;
        TimeFrameState opened;
        // One click on Command5 opens two dialogs in turn, so both scripts are queued first: the
        // creation dialog, then the editor, which is confirmed unchanged.
        Expect(f, shown, Reading(opened, create));
        Expect(f, shown, Pressing("Command1_0"));
        f.Click(QStringLiteral("Command5"));

        // QCOMPARE returns from the test when it fails, so the indexing below is reached only with
        // two entries.
        QCOMPARE(shown.size(), std::size_t{2});
        QCOMPARE(shown[0].Name, QStringLiteral("FormD"));
        QCOMPARE(shown[0].Title, QStringLiteral("Create new Event..."));
        QCOMPARE(opened.Caption, caption);
        QCOMPARE(opened.Text, initialText);
        QCOMPARE(shown[1].Name, editor);
        // The editor of a new event offers no way to cancel; only the creation dialog can be
        // cancelled.
        QVERIFY(!shown[1].CancelEnabled);
        QCOMPARE(Times(f), times);
        QCOMPARE(FieldsOf(f, index), fields);
        QCOMPARE(DataOf(f, index), data);
        QVERIFY(MarkedEdited(f, path));
        QCOMPARE(f.Lines().size(), times.size());
        // Adding ends with no line selected, even if one was selected before. Deleting and
        // changing a time keep a selection where they can.
        QCOMPARE(f.Window->SelectedLine(), -1);
        QCOMPARE(EnabledOf(f, {"Command9_0", "Command9_1", "Command10", "Command11", "Command12"}), QStringList());
        // The whole label is compared here, unlike after a deletion: it holds the count and
        // nothing else.
        QCOMPARE(LabelText(f, "Label8"), QString::number(times.size()));
        QCOMPARE(f.TakeTexts(), std::vector<std::string>{});
    }

    void newEventKeepsWhatItsEditorSets()
    {
        WindowFixture f;
        LoadTrack(f, QString());
        f.Runner.Scripts.push_back(Creating("0", true, "Command3_81"));
        QString tempo;
        // Keeps the tempo the editor opened with before typing over it. Typing returns a script,
        // which is run at once on the same dialog.
        f.Runner.Scripts.push_back([&tempo](QDialog& dialog) {
            tempo = ControlOf<QLineEdit>(dialog, "Text1")->text();
            Typing("Text1", "250000")(dialog);
        });
        f.Click(QStringLiteral("Command5"));
        QCOMPARE(tempo, QStringLiteral("500000"));
        // 250000 is 3 * 65536 + 208 * 256 + 144, hence 03 D0 90. At that many microseconds per
        // beat, 60000000 / 250000 gives the 240 BPM in the list.
        QCOMPARE(DataOf(f, 1), QStringLiteral("03 D0 90"));
        QCOMPARE(f.Lines().front(), QStringLiteral("0\tMeta Event: 81 (Set Tempo); Value: 250000 Microseconds per Beat (240 BPM)"));
    }

    void cancelledCreationChangesNothing()
    {
        WindowFixture f;
        const QString path = LoadTrack(f, ChannelTrack);
        // Command1 is the cancel button here, pressed after a time and a placement were set, so
        // both must be dropped.
        f.Runner.Scripts.push_back(Creating("100", true, "Command1"));
        f.Click(QStringLiteral("Command5"));
        // One run means that the editor did not open after the cancelled dialog.
        QCOMPARE(f.Runner.Runs, 1);
        QCOMPARE(Times(f), QList<std::int32_t>({0, 0, 96, 96, 96}));
        QVERIFY(!MarkedEdited(f, path));
    }

    void addBoundAndPlacementLastForTheRun()
    {
        WindowFixture f;
        // The last event at 1000.
        LoadTrack(f, QStringLiteral("00 90 3C 40 87 68 FF 2F 00"), false);
        // Both flags start with the opposite of what is expected, so a script that never ran would
        // fail the test.
        bool atBound = false;
        bool pastBound = true;
        TimeFrameState first;
        TimeFrameState second;
        f.Runner.Scripts.push_back(Reading(first, [&](QDialog& dialog) {
            auto* text = ControlOf<QLineEdit>(dialog, "Text1");
            text->setText(QString::number(1000 + M + 1));
            // One enabled button is enough to fail here, whereas at the bound itself both must be
            // enabled. A channel and a meta button are sampled.
            pastBound = ControlOf<QPushButton>(dialog, "Command2_8")->isEnabled()
                        || ControlOf<QPushButton>(dialog, "Command3_0")->isEnabled();
            text->setText(QString::number(1000 + M));
            atBound = ControlOf<QPushButton>(dialog, "Command2_8")->isEnabled()
                      && ControlOf<QPushButton>(dialog, "Command3_89")->isEnabled();
            ControlOf<QRadioButton>(dialog, "Option1_0")->click();
            Press(dialog, "Command2_8");
        }));
        f.Runner.Scripts.push_back(Pressing("Command1_0"));
        // The second dialog is only read and then cancelled, so the track keeps its three events.
        f.Runner.Scripts.push_back(Reading(second, Pressing("Command1")));
        // The first click uses up two scripts, the creation dialog and the editor; the second
        // click uses the third.
        f.Click(QStringLiteral("Command5"));
        f.Click(QStringLiteral("Command5"));
        QVERIFY(atBound);
        QVERIFY(!pastBound);
        QVERIFY(!first.Top);
        // Bottom is preset the first time; the choice of Top then carries over to the next
        // opening.
        QVERIFY(second.Top);
        // The event just added at 1000 + M is now the last one, so the bound grows by another M.
        QCOMPARE(second.Caption, QStringLiteral("Absolute Time of the new Event (0 .. %1)").arg(1000 + 2 * M));
        QCOMPARE(Times(f), QList<std::int32_t>({0, 1000, 1000 + M}));
    }

    void addToAnEmptyTrack()
    {
        WindowFixture f;
        const QString path = LoadTrack(f, QString());
        SelectLine(f, 0);
        // A loaded track holds at least its End Of Track, so that event is deleted first to reach
        // zero events.
        f.Prompter.Answers = {PromptAnswer::Yes};
        f.Click(QStringLiteral("Command12"));
        QCOMPARE(f.Window->CurrentSong().EventCount(1), 0);
        TimeFrameState opened;
        f.Runner.Scripts.push_back(Reading(opened, Creating("7", false, "Command2_12")));
        f.Runner.Scripts.push_back(Pressing("Command1_0"));
        f.Click(QStringLiteral("Command5"));
        // With no last event the bound counts from 0, which leaves M itself.
        QCOMPARE(opened.Caption, QStringLiteral("Absolute Time of the new Event (0 .. 268435455)"));
        QCOMPARE(opened.Text, QStringLiteral("0"));
        // The new event stands alone; adding does not bring an End Of Track back.
        QCOMPARE(Times(f), QList<std::int32_t>({7}));
        QCOMPARE(FieldsOf(f, 1), QList<int>({12, 0, 0, 0}));
        QVERIFY(MarkedEdited(f, path));
    }

    void addingTheLastPlaceDisablesAdd()
    {
        WindowFixture f;
        QString body;
        // With the End Of Track added on loading this makes MaxEvents - 1 events, so exactly one
        // place is free.
        for (int i = 0; i < MaxEvents - 2; ++i)
            body += QStringLiteral("00 C0 01 ");
        LoadTracks(f, 1, 96, {body, QString()});
        f.Runner.Scripts.push_back(Creating("0", true, "Command2_12"));
        f.Runner.Scripts.push_back(Pressing("Command1_0"));
        f.Click(QStringLiteral("Command5"));
        QCOMPARE(f.Window->CurrentSong().EventCount(1), MaxEvents);
        QVERIFY(!f.Button(QStringLiteral("Command5"))->isEnabled());
        // The limit holds for each track: the second one has just its End Of Track, so adding is
        // possible there.
        f.Find<QComboBox>(QStringLiteral("Combo1"))->setCurrentIndex(1);
        QVERIFY(f.Button(QStringLiteral("Command5"))->isEnabled());
    }

    void fullDataPoolRefusesAMetaEvent()
    {
        WindowFixture f;
        // 32766 records in track 1 (the End Of Track included) and the 32767th in track 2.
        QString body;
        for (int i = 0; i < MaxDataRecords - 2; ++i)
            body += QStringLiteral("00 FF 01 00 ");
        const QString path = LoadTracks(f, 1, 96, {body, QString()});
        QCOMPARE(f.Window->CurrentSong().DataCount(), MaxDataRecords);
        // The second track has plenty of room for events, so the refusal can come from the shared
        // data pool alone.
        f.Find<QComboBox>(QStringLiteral("Combo1"))->setCurrentIndex(1);
        // A text event needs a data record even when its text is empty, and the pool has none
        // left.
        f.Runner.Scripts.push_back(Creating("0", true, "Command3_1"));
        f.Click(QStringLiteral("Command5"));
        QCOMPARE(Said(f), QStringList{Msg(editmsg::DataPoolFull)});
        // The refusal comes after the type is picked in the first dialog and before an editor
        // opens, so one script is enough.
        QCOMPARE(f.Runner.Runs, 1);
        // The refused event must not stay behind half added: the track still has its End Of Track
        // alone.
        QCOMPARE(Times(f, 2), QList<std::int32_t>({0}));
        QCOMPARE(f.Window->CurrentSong().DataCount(), MaxDataRecords);
        QVERIFY(!MarkedEdited(f, path));
    }

    void changeTime_data()
    {
        QTest::addColumn<QString>("body");   // with its own End Of Track
        QTest::addColumn<int>("line");
        QTest::addColumn<Script>("move");
        QTest::addColumn<QString>("caption");
        QTest::addColumn<QList<std::int32_t>>("times");
        QTest::addColumn<QList<int>>("kinds");   // of every event afterwards
        QTest::addColumn<int>("selected");
        QTest::addColumn<bool>("edited");
        // Whether the list model was reset; a change that leaves the order alone must do without a
        // reset.
        QTest::addColumn<bool>("rebuilt");

        // Note On at 0, Controller at 480, Note Off at 960, End Of Track at 1000.
        const QString spread = QStringLiteral("00 90 3C 40 83 60 B0 07 64 83 60 80 3C 00 28 FF 2F 00");
        // The End Of Track at 1000 is the last event and stays in place while another one moves,
        // so the bound is 1000 + M.
        const QString spreadRange = QStringLiteral("New Absolute Time of the Event (0 .. %1)").arg(1000 + M);
        // Times 0, 0, then three events at 100 (Instrument, Note On, Controller), End Of Track at 110.
        const QString group =
            QStringLiteral("00 90 3C 40 00 80 3C 00 64 C0 01 00 90 3E 40 00 B0 07 64 0A FF 2F 00");
        const QString groupRange = QStringLiteral("New Absolute Time of the Event (0 .. %1)").arg(110 + M);
        QTest::newRow("new time, same place redraws the line")
            << spread << 1 << Moving("500", false) << spreadRange << QList<std::int32_t>{0, 500, 960, 1000}
            << QList<int>{9, 11, 8, 15} << 1 << true << false;
        QTest::newRow("later than the End Of Track")
            << spread << 1 << Moving("2000", true) << spreadRange << QList<std::int32_t>{0, 960, 1000, 2000}
            << QList<int>{9, 8, 15, 11} << 3 << true << true;
        QTest::newRow("End Of Track moved among the others")
            << spread << 3 << Moving("480", true) << QStringLiteral("New Absolute Time of the Event (0 .. %1)").arg(960 + M)
            << QList<std::int32_t>{0, 480, 480, 960} << QList<int>{9, 15, 11, 8} << 1 << true << true;
        QTest::newRow("Top in a group of three")
            << group << 4 << Moving("100", true) << groupRange << QList<std::int32_t>{0, 0, 100, 100, 100, 110}
            << QList<int>{9, 8, 11, 12, 9, 15} << 2 << true << true;
        // The Controller is already the last of the three events at 100, so neither time nor order
        // changes. The song must not be marked edited and the list must not be reset.
        QTest::newRow("Bottom in place changes nothing")
            << group << 4 << Moving("100", false) << groupRange << QList<std::int32_t>{0, 0, 100, 100, 100, 110}
            << QList<int>{9, 8, 12, 9, 11, 15} << 4 << false << false;
        QTest::newRow("blanks around the time") << group << 4 << Moving(" 12 ", false) << groupRange
                                                << QList<std::int32_t>{0, 0, 12, 100, 100, 110}
                                                << QList<int>{9, 8, 11, 12, 9, 15} << 2 << true << true;
        // A valid new time is typed before cancelling, so that a dialog that applied it anyway
        // would be noticed. The lambda is wrapped in Script because the value must have the exact
        // type of the column.
        QTest::newRow("Can&cel") << spread << 1 << Script([](QDialog& d) {
            ControlOf<QLineEdit>(d, "Text1")->setText(QStringLiteral("7"));
            Press(d, "Command1_1");
        }) << spreadRange << QList<std::int32_t>{0, 480, 960, 1000} << QList<int>{9, 11, 8, 15} << 1 << false
                                 << false;
    }
    void changeTime()
    {
        QFETCH(QString, body);
        QFETCH(int, line);
        QFETCH(Script, move);
        QFETCH(QString, caption);
        QFETCH(QList<std::int32_t>, times);
        QFETCH(QList<int>, kinds);
        QFETCH(int, selected);
        QFETCH(bool, edited);
        QFETCH(bool, rebuilt);
        WindowFixture f;
        const QString path = LoadTrack(f, body, false);
        SelectLine(f, line);
        // No filter is set, so the line number is also the index into the times.
        const QString oldTime = QString::number(Times(f)[line]);
        // Created after loading and selecting, so it counts just the resets caused by the change
        // of time.
        QSignalSpy resets(f.ListModel(), &QAbstractItemModel::modelReset);
        std::vector<ShownDialog> shown;
        TimeFrameState opened;
        Expect(f, shown, Reading(opened, move));
        f.Click(QStringLiteral("Command10"));

        QCOMPARE(shown.size(), std::size_t{1});
        QCOMPARE(shown[0].Name, QStringLiteral("FormE"));
        QCOMPARE(shown[0].Title, QStringLiteral("Change time of Event..."));
        QCOMPARE(opened.Caption, caption);
        QCOMPARE(opened.Text, oldTime);
        QCOMPARE(Times(f), times);
        QList<int> after;
        // Event numbers start at 1, so the loop includes times.size().
        for (int e = 1; e <= times.size(); ++e)
            after.append(FieldsOf(f, e)[0]);
        QCOMPARE(after, kinds);
        QCOMPARE(f.Window->SelectedLine(), selected);
        QCOMPARE(MarkedEdited(f, path), edited);
        QCOMPARE(resets.size(), rebuilt ? 1 : 0);
        // The first column of a line is the time; this checks the shown text of the moved event,
        // redrawn or rebuilt.
        QCOMPARE(f.Lines()[selected].section(QLatin1Char('\t'), 0, 0), QString::number(times[selected]));
        // The selection handler ran for the moved event: its neighbours of equal time decide Up/Dn.
        const bool upExpected = selected > 0 && times[selected - 1] == times[selected];
        const bool downExpected = selected + 1 < times.size() && times[selected + 1] == times[selected];
        QCOMPARE(f.Button(QStringLiteral("Command9_0"))->isEnabled(), upExpected);
        QCOMPARE(f.Button(QStringLiteral("Command9_1"))->isEnabled(), downExpected);
        QVERIFY(f.Button(QStringLiteral("Command10"))->isEnabled());
    }

    void changeTimeRangeOfALoneEndOfTrack()
    {
        WindowFixture f;
        LoadTrack(f, QString());
        SelectLine(f, 0);
        TimeFrameState opened;
        f.Runner.Scripts.push_back(Reading(opened, Pressing("Command1_1")));
        f.Click(QStringLiteral("Command10"));
        // Leaving out the moved event leaves nothing here, so the bound counts from 0, as when
        // adding to an empty track.
        QCOMPARE(opened.Caption, QStringLiteral("New Absolute Time of the Event (0 .. 268435455)"));
        QCOMPARE(opened.Text, QStringLiteral("0"));
    }

    void changeTimeKeepsItsPlacementForTheRun()
    {
        WindowFixture f;
        LoadTrack(f, ChannelTrack);
        TimeFrameState first;
        TimeFrameState second;
        SelectLine(f, 0);
        // Confirms with Top for an event already first at its time; the choice of placement is
        // what matters here.
        f.Runner.Scripts.push_back(Reading(first, Moving("0", true)));
        f.Click(QStringLiteral("Command10"));
        SelectLine(f, 2);
        // The second opening is only read and then cancelled.
        f.Runner.Scripts.push_back(Reading(second, Pressing("Command1_1")));
        f.Click(QStringLiteral("Command10"));
        QVERIFY(!first.Top);
        QVERIFY(second.Top);
        // The placement is carried over but the time is not: the text is that of the event
        // selected now.
        QCOMPARE(second.Text, QStringLiteral("96"));
        // Two openings leave a single dialog object in the window, so it is kept and used again.
        QCOMPARE(f.Window->findChildren<QDialog*>(QStringLiteral("FormE")).size(), 1);
    }
};

// The class uses Q_OBJECT in a .cpp file, so its moc output is included right after this line.
QTEST_MAIN(TestTrackCommands)
#include "tst_trackcommands.moc"
