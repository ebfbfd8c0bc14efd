// Editing one event in the main window, driven through its seams: "&Edit" and
// the double click with every kind of editor, the normalisation of wrong meta
// data lengths, the messages instead of a dialog, the data viewer and the life
// of the dialogs. Each test asserts the stored bytes, the list lines, the
// selection, the edited mark and the exact messages.
#include "editmessages.h"
#include "uifixture.h"
#include "windowscripts.h"

#include <QCheckBox>
#include <QLabel>
#include <QListView>
#include <QPushButton>
#include <QtTest>

using Texts = std::vector<std::string>;

// Runs the editor end to end: a test loads a track written as hex text, selects a line, queues
// what the dialog or the message box will answer, clicks Command11 and then compares the stored
// event with the list. Scripts and answers have to be queued before the click, because the dialog
// runs inside it and has closed again when the click returns. Slots ending in _data feed the rows
// to the slot of the same name, and QFETCH has to ask for the column names and types given there.
// Each run builds its own WindowFixture, so no song, filter or dialog carries over from one row to
// the next.
class TestEditing : public QObject {
    Q_OBJECT

private slots:
    // Starting without a file has to create Form3 hidden and no other dialog. It also pins how
    // list positions map to values: in Combo1_0 position 15 reads "16", so channels are shown from
    // 1 but stored from 0, while in Combo1_2 position and text agree.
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
        // findChildren searches the whole object tree, so a second dialog made at startup would be
        // counted even while hidden.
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
        // Both picks are made before the dialog is cancelled, so this fails if a control writes to
        // the event as soon as it changes.
        QTest::newRow("cancel drops every change")
            << -1 << 0 << Picking({{"Combo1_3", 3}, {"Combo1_0", 4}}, "Command1_1") << 1
            << QList<int>{9, 0, 60, 64} << false << noteOn << 5 << 0;
        QTest::newRow("velocity redraws the line")
            << -1 << 0 << Picking({{"Combo1_2", 100}}) << 1 << QList<int>{9, 0, 60, 100} << true
            << QStringLiteral("0\tChannel: 1; Note On: C-5; Velocity: 100") << 5 << 0;
        // Position 9 is stored as channel 9 and drawn as "Channel: 10"; note 61 is one semitone
        // above 60 and is drawn as C#-5.
        QTest::newRow("channel and note")
            << -1 << 0 << Picking({{"Combo1_0", 9}, {"Combo1_1", 61}}) << 1 << QList<int>{9, 9, 61, 64} << true
            << QStringLiteral("0\tChannel: 10; Note On: C#-5; Velocity: 64") << 5 << 0;
        // Position 3 of Combo1_3 becomes kind 11, and position 1 stands for kind 9: the kind is
        // the position plus 8. The data bytes 60 and 64 stay and are read anew as controller
        // number and value.
        QTest::newRow("Note On to Controller, Ctrl shown")
            << -1 << 0 << Picking({{"Combo1_3", 3}}) << 1 << QList<int>{11, 0, 60, 64} << true
            << QStringLiteral("0\tChannel: 1; Controller: 60 (Unknown); Value: 64") << 5 << 0;
        // Box 4 hides the controllers, which takes the five lines down to four. The edited event
        // then turns into a controller itself and leaves the list, so three lines remain and
        // nothing is selected. The line text is empty because there is no selected line to
        // compare.
        QTest::newRow("Note On to Controller, Ctrl hidden, leaves the list")
            << 4 << 0 << Picking({{"Combo1_3", 3}}) << 1 << QList<int>{11, 0, 60, 64} << true << QString() << 3
            << -1;
        // An Instrument event uses one parameter, and the list line shows just that one. Data2
        // still belongs to the stored event and has to come back as 0 after the edit.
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
        const QString path = LoadTrack(f, ChannelTrack);
        // The filter is set before the line is selected, since changing a filter box rebuilds the
        // list and drops the selection. The line number of a row therefore counts the lines left
        // after filtering.
        if (hide >= 0)
            f.Click(QStringLiteral("Check1_%1").arg(hide));
        SelectLine(f, line);
        const QStringList before = f.Lines();
        std::vector<ShownDialog> shown;
        // Queues the script for the next dialog and records that dialog's name, title and Cancel
        // state in shown.
        Expect(f, shown, script);
        f.Click(QStringLiteral("Command11"));

        // QCOMPARE leaves the test when it fails, so this count also guards the access to shown[0]
        // below.
        QCOMPARE(shown.size(), std::size_t{1});
        QCOMPARE(shown[0].Name, QStringLiteral("Form3"));
        QCOMPARE(shown[0].Title, QStringLiteral("Edit Event"));
        QVERIFY(shown[0].CancelEnabled);
        QCOMPARE(FieldsOf(f, event), fields);
        QCOMPARE(MarkedEdited(f, path), edited);
        QCOMPARE(f.Lines().size(), lineCount);
        QCOMPARE(f.Window->SelectedLine(), selected);
        // A row that ends without a selection has -1 here, which must not be used as an index into
        // the lines.
        if (selected >= 0)
            QCOMPARE(f.Lines()[selected], lineText);
        // An edit that changes nothing must leave the whole list alone, not just the selected
        // line.
        if (!edited)
            QCOMPARE(f.Lines(), before);
        QCOMPARE(f.TakeTexts(), Texts{});
        QVERIFY(!f.Runner.LeftOpen);
    }

    // Status 93 is a Note On for stored channel 3, and its velocity is 0. MIDI treats that as a
    // Note Off, but the editor has to show the stored kind: Combo1_3 stands at 1, which is kind 9,
    // not at 0.
    void noteOffStarOpensAsNoteOn()
    {
        WindowFixture f;
        LoadTrack(f, QStringLiteral("00 93 3C 00"));
        SelectLine(f, 0);
        QList<int> positions;
        // The positions are read while the dialog is open, before Ok is pressed, so they show how
        // the dialog was filled from the event.
        f.Runner.Scripts.push_back([&positions](QDialog& dialog) {
            for (const char* list : {"Combo1_0", "Combo1_1", "Combo1_2", "Combo1_3"})
                positions.append(ControlOf<QComboBox>(dialog, list)->currentIndex());
            Press(dialog, "Command1_0");
        });
        f.Click(QStringLiteral("Command11"));
        QCOMPARE(positions, QList<int>({3, 60, 0, 1}));
    }

    // A body is the delta time, FF, the meta type, the length and the data, all in hex. An empty
    // lineText means that the row does not check the text of the line.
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
        // A text control need not give back a byte 0 or a lone CR as it received it. Text the user
        // did not touch must therefore leave the stored bytes exactly as they were, and the song
        // unmarked.
        QTest::newRow("text with bytes 0 and CR untouched")
            << "00 FF 01 04 41 00 0D 42" << ok << "Form5" << "Edit Text Meta Event" << "41 00 0D 42" << false
            << QString();
        QTest::newRow("text with CR LF untouched")
            << "00 FF 05 04 41 0D 0A 42" << ok << "Form5" << "Edit Lyrics Meta Event" << "41 0D 0A 42" << false
            << QString();
        // The data grows from one byte to three. The accented letter U+00E9 is stored as the
        // single byte E9, where UTF-8 would need the two bytes C3 A9.
        QTest::newRow("track name typed")
            << "00 FF 03 01 41" << Typing("Text1", QStringLiteral("Hi\u00e9")) << "Form5"
            << "Edit Track Name Meta Event" << "48 69 E9" << true
            << QStringLiteral("0\tMeta Event: 3 (Track Name); Value: Hi\u00e9");
        // The third argument names the button pressed after typing, here Cancel.
        QTest::newRow("text typed, then cancelled")
            << "00 FF 01 01 41" << Typing("Text1", QStringLiteral("B"), "Command1_1") << "Form5"
            << "Edit Text Meta Event" << "41" << false << QString();
        // The number is stored in two bytes, high byte first: 258 is 1 * 256 + 2, hence 01 02.
        QTest::newRow("sequence number typed")
            << "00 FF 00 02 00 05" << Typing("Text1", QStringLiteral("258")) << "FormC"
            << "Edit Sequence Number Meta Event" << "01 02" << true << QString();
        QTest::newRow("sequence number untouched")
            << "00 FF 00 02 00 05" << ok << "FormC" << "Edit Sequence Number Meta Event" << "00 05" << false
            << QString();
        // The tempo is a three-byte number, high byte first: 250000 is hex 03D090.
        QTest::newRow("tempo typed")
            << "00 FF 51 03 07 A1 20" << Typing("Text1", QStringLiteral("250000")) << "Form6"
            << "Edit Set Tempo Meta Event" << "03 D0 90" << true << QString();
        QTest::newRow("channel prefix picked")
            << "00 FF 20 01 00" << Picking({{"Combo1_0", 9}}) << "FormA" << "Edit Midi Channel Prefix Meta Event"
            << "09" << true << QString();
        // FormA serves the channel prefix and the port, with a list for each: Combo1_0 and
        // Combo1_1. A port may use the whole byte, so position 200 is stored as C8.
        QTest::newRow("port picked")
            << "00 FF 21 01 00" << Picking({{"Combo1_1", 200}}) << "FormA" << "Edit Midi Port Meta Event" << "C8"
            << true << QString();
        // The numerator is stored as picked, and the three bytes after it have to survive the edit
        // unchanged.
        QTest::newRow("time signature numerator")
            << "00 FF 58 04 04 02 18 08" << Picking({{"Combo1_0", 3}}) << "FormB" << "Edit Time Signature Meta Event"
            << "03 02 18 08" << true << QString();
        // The first byte is signed, and Combo1 holds it shifted by 128: position 130 gives 2, two
        // sharps. Position 1 of Combo2 is stored as 01, minor.
        QTest::newRow("key signature two sharps minor")
            << "00 FF 59 02 00 00" << Picking({{"Combo1", 130}, {"Combo2", 1}}) << "Form7"
            << "Edit Key Signature Meta Event" << "02 01" << true << QString();
        // FE is -2, which is position 126. The script moves to 127 and back, so the edited mark
        // has to depend on whether the final value differs, not on whether a control was touched.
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
        const QString path = LoadTrack(f, body);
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

    // A tempo of 0 brings up a warning when Ok is pressed. Yes stores three zero bytes and closes
    // the dialog; No stores nothing and leaves it open for another value.
    void zeroTempoAsksBeforeItIsStored_data()
    {
        QTest::addColumn<PromptAnswer>("answer");
        QTest::addColumn<QString>("data");
        QTest::addColumn<bool>("stayedOpen");
        QTest::newRow("Yes stores it") << PromptAnswer::Yes << "00 00 00" << false;
        QTest::newRow("No keeps the dialog open") << PromptAnswer::No << "07 A1 20" << true;
    }
    void zeroTempoAsksBeforeItIsStored()
    {
        QFETCH(PromptAnswer, answer);
        QFETCH(QString, data);
        QFETCH(bool, stayedOpen);
        WindowFixture f;
        const QString path = LoadTrack(f, QStringLiteral("00 FF 51 03 07 A1 20"));
        SelectLine(f, 0);
        // The answer has to be ready before the click, because the question comes up while the
        // script is still running inside the dialog.
        f.Prompter.Answers = {answer};
        bool open = false;
        f.Runner.Scripts.push_back([&open](QDialog& dialog) {
            // Typing returns a script, which is called here at once. It also presses Ok, so the
            // warning has been answered when the next line looks at the dialog.
            Typing("Text1", QStringLiteral("0"))(dialog);
            open = dialog.isVisible();
            // After No the dialog is still running and would hold up the click, so the script
            // cancels it.
            if (open)
                Press(dialog, "Command1_1");
        });
        f.Click(QStringLiteral("Command11"));
        QCOMPARE(Said(f), QStringList{Msg(WarningText(editmsg::ZeroTempoWarning))});
        QCOMPARE(open, stayedOpen);
        QCOMPARE(DataOf(f, 1), data);
        // The song counts as edited exactly when the zero was stored, that is when the dialog did
        // not stay open.
        QCOMPARE(MarkedEdited(f, path), !stayedOpen);
    }

    // Meta data of the wrong length is put right after the user agrees, and how depends on the
    // type. A sequence number keeps its value or its first two bytes, a port its first byte, a key
    // signature gains a second byte, and tempo and time signature fall back to a standard value.
    void wrongLengthsAreNormalisedWithConsent_data()
    {
        QTest::addColumn<QString>("body");
        QTest::addColumn<PromptAnswer>("answer");
        QTest::addColumn<QString>("dialog");   // empty: no dialog opens
        QTest::addColumn<QString>("data");
        QTest::addColumn<bool>("edited");
        // The zero goes in front, so the number stays 5; appended behind, it would become 05 00,
        // which is 1280.
        QTest::newRow("sequence number 05, Yes") << "00 FF 00 01 05" << PromptAnswer::Yes << "FormC" << "00 05" << true;
        QTest::newRow("sequence number empty, Yes") << "00 FF 00 00" << PromptAnswer::Yes << "FormC" << "00 00" << true;
        // With too many bytes the first two are kept and the rest is dropped.
        QTest::newRow("sequence number 3 bytes, Yes")
            << "00 FF 00 03 01 02 03" << PromptAnswer::Yes << "FormC" << "01 02" << true;
        // Refusing leaves the single byte as it is and also keeps the editor from opening.
        QTest::newRow("sequence number 05, No") << "00 FF 00 01 05" << PromptAnswer::No << "" << "05" << false;
        // The zero goes behind here, so FE stays the count of flats and the added byte means
        // major.
        QTest::newRow("key signature FE, Yes") << "00 FF 59 01 FE" << PromptAnswer::Yes << "Form7" << "FE 00" << true;
        // No bytes of a wrong tempo are reused. It becomes 07 A1 20, which is 500000 microseconds
        // per beat or 120 BPM.
        QTest::newRow("tempo of 2 bytes, Yes") << "00 FF 51 02 01 02" << PromptAnswer::Yes << "Form6" << "07 A1 20"
                                               << true;
        QTest::newRow("tempo of 4 bytes, Yes")
            << "00 FF 51 04 01 02 03 04" << PromptAnswer::Yes << "Form6" << "07 A1 20" << true;
        // The result is 4/4: the second byte is a power of two, so 02 stands for quarter notes.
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
        const QString path = LoadTrack(f, body);
        SelectLine(f, 0);
        f.Prompter.Answers = {answer};
        std::vector<ShownDialog> shown;
        // This is queued for the No row too. If the editor opened there after all, shown would
        // hold an entry and the count below would fail.
        Expect(f, shown, Pressing("Command1_0"));
        f.Click(QStringLiteral("Command11"));

        QCOMPARE(f.TakeTexts(), Texts{std::string(editmsg::NormaliseQuestion)});
        QCOMPARE(shown.size(), dialog.isEmpty() ? std::size_t{0} : std::size_t{1});
        if (!dialog.isEmpty()) {
            QCOMPARE(shown[0].Name, dialog);
            QVERIFY(!shown[0].CancelEnabled);   // the change is made already
        }
        QCOMPARE(DataOf(f, 1), data);
        // The script changes nothing in the dialog, so an edited mark can come only from the
        // normalisation before it.
        QCOMPARE(MarkedEdited(f, path), edited);
    }

    // The dialog has to be filled after the data was normalised: it shows 5, the value of 00 05.
    void normalisedSequenceNumberShowsItsValue()
    {
        WindowFixture f;
        LoadTrack(f, QStringLiteral("00 FF 00 01 05"));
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

    // Two kinds of event are answered with a message and never open a dialog: End Of Track and
    // SMPTE Offset. An End Of Track that wrongly carries data can have it removed.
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
        // The stray byte stays in the event and the song stays unmarked when the user declines.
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
        // These bodies bring their own End Of Track, so false is passed where the other tests
        // leave the default.
        const QString path = LoadTrack(f, body, false);
        SelectLine(f, 0);
        f.Prompter.Answers = {answer};
        f.Click(QStringLiteral("Command11"));
        QCOMPARE(f.Runner.Runs, 0);
        // Exactly one message may appear. The check also guards the access to Calls[0] below.
        QCOMPARE(f.Prompter.Calls.size(), std::size_t{1});
        QCOMPARE(QString::fromStdString(f.Prompter.Calls[0].Text), message);
        QCOMPARE(f.Prompter.Calls[0].Icon, icon);
        QCOMPARE(DataOf(f, 1), data);
        QCOMPARE(MarkedEdited(f, path), edited);
        QCOMPARE(f.Window->SelectedLine(), 0);
        if (edited)
            QCOMPARE(f.Lines().front(), QStringLiteral("0\tMeta Event: 47 (End of Track)"));
    }

    // Events without an editor open read-only in Form9, with a title that depends on the kind of
    // event.
    void viewerShowsWhatCannotBeEdited_data()
    {
        QTest::addColumn<QString>("body");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("text");
        QTest::newRow("sequencer specific") << "00 FF 7F 02 41 42" << "Display Meta Event data" << "41 42";
        QTest::newRow("sysex F7 without data")
            << "00 F7 00" << "Display SysEx Event data" << "This SysEx Event contains no data!";
        // The byte 01 after the status is taken as the length, so the viewer shows just 7F.
        QTest::newRow("status F1") << "00 F1 01 7F" << "Display Unrecognized Event data" << "7F";
    }
    void viewerShowsWhatCannotBeEdited()
    {
        QFETCH(QString, body);
        QFETCH(QString, title);
        QFETCH(QString, text);
        WindowFixture f;
        const QString path = LoadTrack(f, body);
        SelectLine(f, 0);
        QString shownText;
        std::vector<ShownDialog> shown;
        // The text is copied while the dialog is open, and Command1 then closes it.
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

    // A double click with the left button edits whatever line is selected once the press has been
    // handled. On a line that is the line hit; below the lines it is the earlier selection, if
    // there is one. Other buttons never open the editor.
    void doubleClickEditsTheSelectedLine_data()
    {
        QTest::addColumn<int>("selected"); // line clicked first, -1 none
        QTest::addColumn<int>("button");
        QTest::addColumn<int>("at");       // line double-clicked, -1 the empty area below the lines
        QTest::addColumn<int>("edited");   // event opened in the editor, 0 none
        QTest::newRow("left on a line") << -1 << int(Qt::LeftButton) << 1 << 2;
        QTest::newRow("left on another line than the selected") << 0 << int(Qt::LeftButton) << 1 << 2;
        QTest::newRow("left below the lines, a line selected") << 1 << int(Qt::LeftButton) << -1 << 2;
        QTest::newRow("left below the lines, none selected") << -1 << int(Qt::LeftButton) << -1 << 0;
        QTest::newRow("right on a line") << -1 << int(Qt::RightButton) << 1 << 0;
        QTest::newRow("right on the selected line") << 1 << int(Qt::RightButton) << 1 << 0;
        QTest::newRow("middle below the lines, a line selected") << 1 << int(Qt::MiddleButton) << -1 << 0;
    }
    void doubleClickEditsTheSelectedLine()
    {
        QFETCH(int, selected);
        QFETCH(int, button);
        QFETCH(int, at);
        QFETCH(int, edited);
        WindowFixture f;
        const QString path = LoadTrack(f, ChannelTrack);
        // The list needs a real layout before positions of lines and of the empty area mean
        // anything, so the window is shown first.
        f.Window->show();
        auto* list = f.Find<QListView>(QStringLiteral("List1"));
        QWidget* viewport = list->viewport();
        const auto lineAt = [&](int line) { return list->visualRect(list->model()->index(line, 0)).center(); };
        if (selected >= 0)
            QTest::mouseClick(viewport, Qt::LeftButton, Qt::NoModifier, lineAt(selected));
        QCOMPARE(f.Window->SelectedLine(), selected);
        // The point lies 4 pixels above the lower edge of the list. The next check makes sure that
        // it hits no line, which would fail if the lines ever filled the view.
        const QPoint point = at >= 0 ? lineAt(at) : QPoint(viewport->width() / 2, viewport->height() - 4);
        QVERIFY(list->indexAt(point).isValid() == (at >= 0));

        const QList<QList<int>> before = {FieldsOf(f, 1), FieldsOf(f, 2)};
        std::vector<ShownDialog> shown;
        // The script is queued for the rows that expect no dialog as well. An editor opened by
        // mistake would set Data2 to 5 and be caught by the comparisons below.
        Expect(f, shown, Picking({{"Combo1_2", 5}}));
        DoubleClick(viewport, Qt::MouseButton(button), point);
        QCOMPARE(shown.size(), std::size_t(edited != 0 ? 1 : 0));
        QCOMPARE(f.Runner.Runs, edited != 0 ? 1 : 0);
        // Both events are compared, so an edit that lands on the wrong one is noticed. Index 3 is
        // Data2, the one field the script changes.
        for (int e = 1; e <= 2; ++e) {
            QList<int> fields = before[e - 1];
            if (e == edited)
                fields[3] = 5;
            QCOMPARE(FieldsOf(f, e), fields);
        }
        QCOMPARE(MarkedEdited(f, path), edited != 0);
        // A press below the lines leaves the selection where it was.
        QCOMPARE(f.Window->SelectedLine(), at >= 0 ? at : selected);
    }

    void dialogsAreMadeOnceAndKeepTheirState()
    {
        WindowFixture f;
        LoadTrack(f, QStringLiteral("00 FF 51 03 07 A1 20 00 FF 51 03 03 D0 90"));
        for (int line : {0, 1, 0}) {
            SelectLine(f, line);
            // One script is used up by each opening, so it is queued anew inside the loop.
            f.Runner.Scripts.push_back(Pressing("Command1_1"));
            f.Click(QStringLiteral("Command11"));
        }
        QCOMPARE(f.Runner.Runs, 3);
        QCOMPARE(f.Window->findChildren<QDialog*>(QStringLiteral("Form6")).size(), 1);
        QVERIFY(!f.Find<QDialog>(QStringLiteral("Form6"))->isVisible());
    }
};

// Supplies main with the application object that widgets need. The moc output is included below
// because the class with Q_OBJECT is declared in this source file.
QTEST_MAIN(TestEditing)
#include "tst_editing.moc"
