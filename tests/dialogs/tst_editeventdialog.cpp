// The Edit Event dialog driven like a user: the lists it shows for an event, the
// hidden second parameter, and the values it gives back.
#include "dialogdriver.h"
#include "editeventdialog.h"

#include <QGroupBox>

namespace {

// Both ends are included, so Numbers(1, 16) gives the 16 texts "1" to "16" and Numbers(0, 127)
// gives 128. If last is below first the loop does not run and the list is empty.
QStringList Numbers(int first, int last)
{
    QStringList numbers;
    for (int n = first; n <= last; ++n)
        numbers.append(QString::number(n));
    return numbers;
}

}  // namespace

// Every test builds its own dialog, so no selection carries over between tests. Controls are found
// by object name: Combo1_3 holds the type, Combo1_0 the channel, Combo1_1 and Combo1_2 the two
// parameters, while Command1_0 accepts and Command1_1 cancels.
class TestEditEventDialog : public QObject {
    Q_OBJECT
private slots:
    void listsAndFrames()
    {
        EditEventDialog dialog;
        QCOMPARE(Items(List(dialog, "Combo1_3")),
                 QStringList({"Note Off", "Note On", "Note Aftertouch", "Controller", "Instrument",
                              "Channel Aftertouch", "Pitch Bend"}));
        QCOMPARE(Items(List(dialog, "Combo1_0")), Numbers(1, 16));
        QCOMPARE(Items(List(dialog, "Combo1_1")), Numbers(0, 127));
        QCOMPARE(Items(List(dialog, "Combo1_2")), Numbers(0, 127));
        QStringList frames;
        for (const QGroupBox* frame : dialog.findChildren<QGroupBox*>())
            frames.append(frame->title());
        // Sorted because findChildren follows the object tree; the check is about which frames
        // exist, not the order in which they were created.
        frames.sort();
        QCOMPARE(frames, QStringList({"Channel", "Parameters", "Type"}));
        QVERIFY(!List(dialog, "Combo1_3")->isEditable());
        // Filling again at start-up replaces the items instead of adding to them.
        dialog.FillLists();
        // Appending a second time would give 32 channels here and 256 values below.
        QCOMPARE(List(dialog, "Combo1_0")->count(), 16);
        QCOMPARE(List(dialog, "Combo1_2")->count(), 128);
    }

    void prepareShowsEvent_data()
    {
        QTest::addColumn<int>("channel");
        QTest::addColumn<int>("data1");
        QTest::addColumn<int>("data2");
        // Position in the type list, from 0 for Note Off to 6 for Pitch Bend. Like it, the channel
        // counts from 0, but its list shows one more: channel 9 appears as "10".
        QTest::addColumn<int>("typePosition");
        QTest::addColumn<QStringList>("shown");   // type, channel, left, right
        QTest::addColumn<bool>("secondHidden");
        QTest::newRow("program change, channel 10") << 9 << 0 << 0 << 4
                                                   << QStringList{"Instrument", "10", "0", "0"} << true;
        // The second value 5 must still be selected in its list although that list is hidden for
        // this type.
        QTest::newRow("channel aftertouch") << 0 << 90 << 5 << 5
                                            << QStringList{"Channel Aftertouch", "1", "90", "5"} << true;
        QTest::newRow("pitch bend centre") << 15 << 0 << 64 << 6
                                           << QStringList{"Pitch Bend", "16", "0", "64"} << false;
        // Position 1 must stay Note On even though MIDI treats velocity 0 as a release; the dialog
        // shows the stored kind and does not reinterpret it.
        QTest::newRow("note off* is a note on with velocity 0")
            << 2 << 60 << 0 << 1 << QStringList{"Note On", "3", "60", "0"} << false;
        QTest::newRow("controller") << 0 << 7 << 127 << 3 << QStringList{"Controller", "1", "7", "127"} << false;
    }
    void prepareShowsEvent()
    {
        QFETCH(int, channel);
        QFETCH(int, data1);
        QFETCH(int, data2);
        QFETCH(int, typePosition);
        QFETCH(QStringList, shown);
        QFETCH(bool, secondHidden);
        EditEventDialog dialog;
        // The previous use leaves another type behind; the new one must set the visibility.
        dialog.Prepare({1, 1, 1, secondHidden ? 0 : 4});
        // The initializer order is channel, data1, data2, type position. The call before used Note
        // Off for rows that hide the second parameter and Instrument for rows that show it, so a
        // visibility left unchanged would fail below.
        dialog.Prepare({channel, data1, data2, typePosition});
        QCOMPARE(QStringList({List(dialog, "Combo1_3")->currentText(), List(dialog, "Combo1_0")->currentText(),
                              List(dialog, "Combo1_1")->currentText(), List(dialog, "Combo1_2")->currentText()}),
                 shown);
        // The dialog is not shown in this test, so isVisible() would be false for all its
        // controls; isHidden() reports the explicit hiding alone.
        QCOMPARE(List(dialog, "Combo1_2")->isHidden(), secondHidden);
        QVERIFY(!List(dialog, "Combo1_1")->isHidden());
        // The round trip must be exact, with the channel back to counting from 0 and the hidden
        // second value included.
        const ChannelEventValues values = dialog.Values();
        QCOMPARE(values.Channel, channel);
        QCOMPARE(values.Data1, data1);
        QCOMPARE(values.Data2, data2);
        QCOMPARE(values.TypePosition, typePosition);
    }

    void secondParameterFollowsType()
    {
        EditEventDialog dialog;
        dialog.Prepare({0, 40, 33, 5});
        // A child counts as visible only while its window is, so the isVisible() checks below need
        // the dialog on screen.
        dialog.show();
        QComboBox* type = List(dialog, "Combo1_3");
        QComboBox* second = List(dialog, "Combo1_2");
        QVERIFY(second->isHidden());
        type->setCurrentIndex(1);
        QVERIFY(second->isVisible());
        QCOMPARE(second->currentText(), QString("33"));
        // The keys exercise the list's own handling, where setCurrentIndex above changed it from
        // code. Three steps down from position 1 reach position 4, Instrument; the fourth stays
        // among the one-parameter types and the fifth reaches Pitch Bend, which brings the second
        // list back.
        QTest::keyClick(type, Qt::Key_Down);
        QTest::keyClick(type, Qt::Key_Down);
        QTest::keyClick(type, Qt::Key_Down);
        QCOMPARE(type->currentText(), QString("Instrument"));
        QVERIFY(second->isHidden());
        QTest::keyClick(type, Qt::Key_Down);
        QVERIFY(second->isHidden());
        QTest::keyClick(type, Qt::Key_Down);
        QCOMPARE(type->currentText(), QString("Pitch Bend"));
        QVERIFY(second->isVisible());
    }

    void hiddenSecondParameterIsReadBack()
    {
        EditEventDialog dialog;
        dialog.Prepare({3, 60, 100, 1});
        dialog.show();
        // Going from Note On to Instrument hides the second list while it still holds 100.
        List(dialog, "Combo1_3")->setCurrentIndex(4);
        List(dialog, "Combo1_1")->setCurrentIndex(12);
        Click(dialog, "Command1_0");
        QVERIFY(dialog.Accepted());
        const ChannelEventValues values = dialog.Values();
        QCOMPARE(values.TypePosition, 4);
        QCOMPARE(values.Data1, 12);
        // Values() reports the hidden list's selection as it stands, so a caller must not take
        // Data2 as meaningful for one-parameter types.
        QCOMPARE(values.Data2, 100);
        QCOMPARE(values.Channel, 3);
    }

    void noteOnBecomesNoteOff()
    {
        EditEventDialog dialog;
        dialog.Prepare({0, 60, 0, 1});
        dialog.show();
        List(dialog, "Combo1_3")->setCurrentIndex(0);
        Click(dialog, "Command1_0");
        // The third field is the upper half of the MIDI status byte, 9 for Note On. Type position
        // 0 turns it into 8, Note Off, and the store function returns true because the event
        // changed.
        TrackEvent event{0, 0, 9, 60, 0};
        QVERIFY(StoreChannelEventValues(event, dialog.Values()));
        QCOMPARE(event, (TrackEvent{0, 0, 8, 60, 0}));
    }

    void untouchedAcceptChangesNothing()
    {
        EditEventDialog dialog;
        TrackEvent event{480, 9, 12, 5, 0};
        dialog.Prepare(ChannelEventDialogValues(event));
        dialog.show();
        Click(dialog, "Command1_0");
        // Kind 12 goes out as list position 4 and must come back as 12. With nothing edited the
        // function returns false and the event, its time 480 included, stays equal.
        QVERIFY(!StoreChannelEventValues(event, dialog.Values()));
        QCOMPARE(event, (TrackEvent{480, 9, 12, 5, 0}));
    }

    void stateLastsBetweenShowings()
    {
        EditEventDialog dialog;
        dialog.Prepare({0, 1, 2, 5});
        dialog.show();
        Click(dialog, "Command1_1");
        // Shown again without Prepare, so what is checked next is the state the first showing
        // left: type position 5 keeps the second list hidden, and the first parameter is still 1.
        dialog.show();
        QVERIFY(List(dialog, "Combo1_2")->isHidden());
        QCOMPARE(List(dialog, "Combo1_1")->currentText(), QString("1"));
        QVERIFY(!dialog.Accepted());
    }
};

QTEST_MAIN(TestEditEventDialog)
#include "tst_editeventdialog.moc"
