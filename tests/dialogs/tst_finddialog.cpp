// The Find dialog driven through its controls: the criteria the boxes give,
// the buttons that only valid boxes enable, the action each button closes
// the dialog with, and its captions shown whole.
#include "dialogdriver.h"
#include "finddialog.h"

#include <QCheckBox>
#include <QLabel>
#include <QComboBox>
#include <QtTest>

#include <functional>

namespace {

using Setup = std::function<void(FindDialog&)>;

// Box names are object names of line edits. The tests that need text no typing helper is used for
// call setText on the box directly instead.
void TypeInto(FindDialog& dialog, const char* box, const QString& text)
{
    Type(Find<QLineEdit>(dialog, QString::fromLatin1(box)), text);
}

// Makes a setup step for a table row: the box and text pairs are filled in the order given, once
// the test hands over its dialog.
Setup Typing(std::vector<std::pair<const char*, QString>> boxes)
{
    // The pairs are captured by copy because the function is stored in the data table and runs
    // after this call has returned; a reference to the parameter would dangle. The box names are
    // bare pointers, so callers must pass string literals or other text that lives as long.
    return [boxes](FindDialog& dialog) {
        for (const auto& [box, text] : boxes)
            TypeInto(dialog, box, text);
    };
}

// Starts from default criteria and lets the callback change the fields under test. The later
// comparison therefore also proves that the dialog left the other fields at their defaults.
EventCriteria With(const std::function<void(EventCriteria&)>& set)
{
    EventCriteria criteria;
    set(criteria);
    return criteria;
}

} // namespace

// Test table columns hold their values in QVariant, so the types used with addColumn and QFETCH
// must be known to Qt's meta-type system.
Q_DECLARE_METATYPE(Setup)
Q_DECLARE_METATYPE(EventCriteria)
Q_DECLARE_METATYPE(FindAction)

class TestFindDialog : public QObject {
    Q_OBJECT
private slots:
    void criteriaFromTheControls_data()
    {
        QTest::addColumn<Setup>("setup");
        QTest::addColumn<EventCriteria>("criteria");
        // The setup does nothing, so untouched boxes must give exactly the default criteria.
        QTest::newRow("nothing given: every event") << Setup([](FindDialog&) {}) << EventCriteria{};
        QTest::newRow("two kinds ticked") << Setup([](FindDialog& d) {
            Click(Find<QCheckBox>(d, "Kind_0"));
            Click(Find<QCheckBox>(d, "Kind_4"));
        }) << With([](EventCriteria& c) {
            // Classes is a set of bits, one for each kind, so two ticked boxes give the two bits
            // joined with OR.
            c.Classes = EventCriteria::Bit(EventClass::NoteOn) | EventCriteria::Bit(EventClass::Controller);
        });
        // Channels stay numbered from 1 as typed: 3 and 5 give the range 3 to 5, not 2 to 4.
        QTest::newRow("a channel range") << Typing({{"ChannelFrom", "3"}, {"ChannelTo", "5"}})
                                         << With([](EventCriteria& c) { c.Channels = NumberRange{3, 5}; });
        // A box left empty takes the limit of its field, here 127 for the high end.
        QTest::newRow("only the low end of the numbers")
            << Typing({{"NumberFrom", "60"}}) << With([](EventCriteria& c) { c.Numbers = NumberRange{60, 127}; });
        // The low end falls back to 0, and the blanks around the 10 are ignored.
        QTest::newRow("only the high end of the values")
            << Typing({{"ValueTo", " 10 "}}) << With([](EventCriteria& c) { c.Values = NumberRange{0, 10}; });
        QTest::newRow("one tick") << Typing({{"TickFrom", "480"}, {"TickTo", "480"}})
                                  << With([](EventCriteria& c) { c.Ticks = NumberRange{480, 480}; });
        // The open high end of the ticks is the largest signed 32-bit number.
        QTest::newRow("ticks up to the largest time") << Typing({{"TickFrom", "96"}})
                                                       << With([](EventCriteria& c) { c.Ticks = NumberRange{96, 2147483647}; });
        QTest::newRow("a meta type") << Typing({{"MetaType", "81"}})
                                     << With([](EventCriteria& c) { c.MetaTypeIs = std::uint8_t{81}; });
        QTest::newRow("a text, ignoring case") << Setup([](FindDialog& d) {
            TypeInto(d, "TextContains", "Verse");
            Click(Find<QCheckBox>(d, "IgnoreCase"));
        }) << With([](EventCriteria& c) {
            c.TextContains = BytesOf("Verse");
            c.TextIgnoresCase = true;
        });
        // The letter U+00E9 must become the single byte E9, not the two bytes it would take in
        // UTF-8.
        QTest::newRow("a Latin-1 letter is its byte") << Setup([](FindDialog& d) {
            Find<QLineEdit>(d, "TextContains")->setText(QString(QChar(0xE9)));
        }) << With([](EventCriteria& c) { c.TextContains = ByteString{0xE9}; });
    }
    void criteriaFromTheControls()
    {
        QFETCH(Setup, setup);
        QFETCH(EventCriteria, criteria);
        FindDialog dialog;
        dialog.Prepare();
        dialog.show();
        // The setup runs after Prepare and show, so it works on the dialog in the state a user
        // meets.
        setup(dialog);
        QVERIFY(dialog.CriteriaValid());
        QVERIFY(dialog.Criteria() == criteria);
        QVERIFY(Button(dialog, "SelectAll")->isEnabled());
    }

    void invalidBoxesDisableTheActions_data()
    {
        QTest::addColumn<QString>("box");
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("valid");
        // The rows come in pairs around a limit: 16 passes and 17 fails, as do 255 and 256 for the
        // meta type. Each row fills one box of a fresh dialog, so the outcome depends on that box
        // alone.
        QTest::newRow("channel 16") << "ChannelTo" << "16" << true;
        QTest::newRow("channel 0") << "ChannelFrom" << "0" << false;
        QTest::newRow("channel 17") << "ChannelTo" << "17" << false;
        QTest::newRow("a number below 0") << "NumberFrom" << "-1" << false;
        QTest::newRow("a value above 127") << "ValueTo" << "128" << false;
        QTest::newRow("letters") << "ValueFrom" << "ten" << false;
        // Blanks count as an empty box, which sets no limit, and not as a failed number.
        QTest::newRow("blanks only: no limit") << "NumberFrom" << "   " << true;
        QTest::newRow("a tick past 32 bits") << "TickTo" << "2147483648" << false;
        // This number does not fit 64 bits either, so it must be refused and not wrapped into
        // something that looks valid.
        QTest::newRow("a long row of digits") << "TickTo" << "99999999999999999999999" << false;
        QTest::newRow("meta type 255") << "MetaType" << "255" << true;
        QTest::newRow("meta type 256") << "MetaType" << "256" << false;
        // U+20AC lies outside Latin-1, so there is no single byte to search for.
        QTest::newRow("a character no byte shows") << "TextContains" << QString(QChar(0x20AC)) << false;
    }
    void invalidBoxesDisableTheActions()
    {
        QFETCH(QString, box);
        QFETCH(QString, text);
        QFETCH(bool, valid);
        FindDialog dialog;
        dialog.Prepare();
        dialog.show();
        // setText emits textChanged but not textEdited, so the buttons must also follow changes
        // made from code.
        Find<QLineEdit>(dialog, box)->setText(text);
        for (const char* name : {"SelectAll", "FindNext", "FindPrevious"})
            QCOMPARE(Button(dialog, name)->isEnabled(), valid);
        // Leaving the dialog must stay possible whatever the boxes hold.
        QVERIFY(Button(dialog, "Close")->isEnabled());
    }

    void aRangeTheWrongWayRoundIsRefused()
    {
        FindDialog dialog;
        dialog.Prepare();
        dialog.show();
        TypeInto(dialog, "NumberFrom", "70");
        // Both numbers are valid alone; it is the pair 70 to 60 that disables the button. Equal
        // ends, 70 to 70, are a range of one number and enable it again.
        TypeInto(dialog, "NumberTo", "60");
        QVERIFY(!Button(dialog, "FindNext")->isEnabled());
        TypeInto(dialog, "NumberTo", "70");
        QVERIFY(Button(dialog, "FindNext")->isEnabled());
    }

    void eachButtonClosesWithItsAction_data()
    {
        QTest::addColumn<QString>("button");
        QTest::addColumn<FindAction>("action");
        QTest::newRow("Select All") << "SelectAll" << FindAction::SelectAll;
        QTest::newRow("Find Next") << "FindNext" << FindAction::Next;
        QTest::newRow("Find Previous") << "FindPrevious" << FindAction::Previous;
        // Close shares the value None with a dialog in which nothing was chosen, so it must also
        // leave Accepted() false.
        QTest::newRow("Close") << "Close" << FindAction::None;
    }
    void eachButtonClosesWithItsAction()
    {
        QFETCH(QString, button);
        QFETCH(FindAction, action);
        FindDialog dialog;
        dialog.Prepare();
        dialog.show();
        TypeInto(dialog, "ChannelFrom", "10");
        // The 10 typed before is a valid channel, so the three action buttons are enabled when
        // clicked.
        Click(dialog, button);
        QVERIFY(!dialog.isVisible());
        QCOMPARE(dialog.Action(), action);
        QCOMPARE(dialog.Accepted(), action != FindAction::None);
        // The next showing starts with no action and the boxes as they were left.
        dialog.Prepare();
        QCOMPARE(dialog.Action(), FindAction::None);
        QCOMPARE(Find<QLineEdit>(dialog, "ChannelFrom")->text(), QStringLiteral("10"));
    }

    void enterFindsTheNext()
    {
        FindDialog dialog;
        dialog.Prepare();
        dialog.show();
        QLineEdit* box = Find<QLineEdit>(dialog, "TickFrom");
        box->setFocus();
        // Return inside a text box must act as Find Next, not as one of the other buttons. The
        // boxes are empty, which is valid, so that button is enabled.
        QTest::keyClick(box, Qt::Key_Return);
        QCOMPARE(dialog.Action(), FindAction::Next);
    }

    void everyCaptionIsShownWhole()
    {
        FindDialog dialog;
        dialog.show();
        QCOMPARE(dialog.windowTitle(), QStringLiteral("Find"));
        QStringList captions;
        // QAbstractButton covers push buttons and check boxes alike. All captions are collected,
        // but only the check boxes are measured.
        for (QAbstractButton* button : dialog.findChildren<QAbstractButton*>()) {
            captions << button->text();
            if (qobject_cast<QCheckBox*>(button))
                QVERIFY2(CaptionShownWhole(*button), qPrintable(button->objectName()));
        }
        // The match is exact, so a mnemonic "&" inside one of these captions would fail the test.
        for (const char* caption : {"Select All", "Find Next", "Find Previous"})
            QVERIFY(captions.contains(QString::fromLatin1(caption)));
    }

    void everyBoxIsNamedForScreenReaders()
    {
        FindDialog dialog;
        dialog.show();
        QStringList unnamed;
        // The helper receives the second list to fill with boxes that have no accessible name.
        const QStringList names = AccessibleBoxNames(dialog, unnamed);
        QVERIFY2(unnamed.isEmpty(), qPrintable(unnamed.join(", ")));
        // Without a minimum count the test would pass even if the helper found no boxes at all.
        QVERIFY(names.size() > 5);
    }
};

QTEST_MAIN(TestFindDialog)
#include "tst_finddialog.moc"
