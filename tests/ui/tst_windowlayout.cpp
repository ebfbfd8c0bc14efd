// The main window's controls as the program starts: their captions, first
// states and tooltips, and their places: each the rectangle of the design,
// scaled by the screen's DPI, unless the face here would cut its caption.
#include "changetimedialog.h"
#include "createeventdialog.h"
#include "dialogdriver.h"
#include "editordialogs.h"
#include "keysignaturedialog.h"
#include "noteoffconverterdialog.h"
#include "timedivisiondialog.h"
#include "timesignaturedialog.h"
#include "uifixture.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QtTest>

// Holds the main window's controls against tables of design values and then checks how the layout
// behaves when the window changes size. Qt Test runs a test once for each row of the slot with the
// same name plus _data, and each run builds its own WindowFixture, so sizes or states changed in
// one run can't reach the next. Design rectangles are written for 96 dots per inch and scaled
// before they are compared. Where a caption needs more width than the design gives, the tests
// accept the wider control only after showing that the extra width is needed.
class TestWindowLayout : public QObject {
    Q_OBJECT

private slots:
    // Captions keep their ampersands, since text() returns the mnemonic marker as it was set. An
    // empty caption means that the label must start blank.
    void controlsStartAsDesigned_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("caption");
        QTest::addColumn<bool>("enabled");
        const struct {
            const char* name;
            const char* caption;
            bool enabled;
        } rows[] = {
            {"Command2", "&Open Midi file...", true}, {"Command3", "&Close Midi file", false},
            {"Command7", "&Revert", false},           {"Command8", "&Save Midi file", false},
            {"Command1", "Abou&t...", true},          {"Command4", "E&xit", true},
            {"Command5", "Add E&vent", false},        {"Command9_0", "&Up", false},
            {"Command9_1", "&Dn", false},             {"Command10", "T&ime", false},
            {"Command11", "&Edit", false},            {"Command12", "De&l", false},
            {"Option1_0", "&#", false},               {"Option1_1", "&b", false},
            {"Command6_0", "&None", false},           {"Command6_1", "&All", false},
            {"Check1_0", "Note On", false},           {"Check1_1", "Note Off", false},
            {"Check1_2", "Note Off*", false},         {"Check1_3", "Note Aftr", false},
            {"Check1_4", "Ctrl", false},              {"Check1_5", "Instr Chg", false},
            {"Check1_6", "Chn Aftr", false},          {"Check1_7", "Pitch Bnd", false},
            {"Check1_8", "Meta", false},              {"Check1_9", "Sysex", false},
            {"Label1_1", "Midi Format:", true},       {"Label1_2", "Number of Tracks:", true},
            {"Label1_3", "Time Division:", true},     {"Label1_6", "Number of Events:", true},
            {"Label3", "", false},                    {"Label4", "", true},
            {"Label5", "", false},                    {"Label8", "", true},
            {"Frame1", "Header information", true},   {"Frame2", "Track information", true},
            {"Frame3", "Accidentals", true},          {"Frame4", "Event filter", true},
            {"Frame5", "This Event...", true},
        };
        // The control's name doubles as the row's name, so a failure report says which control
        // differs.
        for (const auto& row : rows)
            QTest::newRow(row.name) << QString::fromLatin1(row.name) << QString::fromLatin1(row.caption) << row.enabled;
    }
    void controlsStartAsDesigned()
    {
        QFETCH(QString, name);
        QFETCH(QString, caption);
        QFETCH(bool, enabled);
        WindowFixture f;
        QVERIFY(f.Start(QString()));
        // Looking up by the base class lets one call serve buttons, labels and frames alike. The
        // check after it ends the run before a missing control is dereferenced.
        QWidget* control = f.Find<QWidget>(name);
        QVERIFY2(control, qPrintable(name));
        // Check boxes and option buttons are abstract buttons too, so the first branch covers
        // them. A control of none of the three kinds would leave the text empty.
        QString text;
        if (auto* button = qobject_cast<QAbstractButton*>(control))
            text = button->text();
        else if (auto* label = qobject_cast<QLabel*>(control))
            text = label->text();
        else if (auto* frame = qobject_cast<QGroupBox*>(control))
            text = frame->title();
        QCOMPARE(text, caption);
        QCOMPARE(control->isEnabled(), enabled);
        // Applies to the ten Check1 rows: the filters start ticked even though they are disabled.
        if (auto* box = qobject_cast<QCheckBox*>(control))
            QVERIFY(box->isChecked());
        // From here on the checks don't depend on the row and are repeated for each one. List1 and
        // Combo1 have no caption to compare, so their disabled state is checked here and not in
        // the table.
        QCOMPARE(f.Find<QRadioButton>(QStringLiteral("Option1_0"))->isChecked(), true);
        QCOMPARE(f.Window->objectName(), QStringLiteral("Form1"));
        QCOMPARE(f.Caption(), NoSong);
        QVERIFY(!f.Find<QWidget>(QStringLiteral("List1"))->isEnabled());
        QVERIFY(!f.Find<QWidget>(QStringLiteral("Combo1"))->isEnabled());
    }

    void rightClickableControlsSayHow_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("tip");
        QTest::newRow("format") << "Label3" << "Right click to change the Midi Format";
        QTest::newRow("division") << "Label5" << "Right click to change the Time Division";
        QTest::newRow("Note Off") << "Check1_1" << "Right click to mass-convert the Note Off events";
        QTest::newRow("Note Off*") << "Check1_2" << "Right click to mass-convert the Note Off events";
    }
    void rightClickableControlsSayHow()
    {
        QFETCH(QString, name);
        QFETCH(QString, tip);
        WindowFixture f;
        QWidget* control = f.Find<QWidget>(name);
        QCOMPARE(control->toolTip(), tip);
        QCOMPARE(control->cursor().shape(), Qt::WhatsThisCursor);
        // Check1_0 is the counterexample: a filter box without the right click keeps the plain
        // arrow, so a cursor set on the whole frame or window would fail here.
        QCOMPARE(f.Find<QWidget>(QStringLiteral("Check1_0"))->cursor().shape(), Qt::ArrowCursor);
    }

    // Each rectangle is x, y, width, height relative to the control's parent, as geometry()
    // reports it: Label1_1 at 8, 20 is measured from the corner of Frame1. List1 and Frame4 are
    // not in the table because width can pass between them; the last test measures them together.
    void controlsHaveTheirDesignedRectangles_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QRect>("designed"); // at 96 dots per inch, inside its frame
        const struct {
            const char* name;
            QRect designed;
        } rows[] = {
            {"Frame1", {4, 4, 325, 97}},         {"Label1_1", {8, 20, 125, 21}},      {"Label1_2", {8, 44, 125, 21}},
            {"Label1_3", {8, 68, 125, 21}},      {"Label3", {136, 20, 181, 21}},      {"Label4", {136, 44, 181, 21}},
            {"Label5", {136, 68, 181, 21}},      {"Command2", {336, 7, 93, 45}},      {"Command7", {436, 7, 93, 45}},
            {"Command1", {536, 7, 93, 45}},      {"Command3", {336, 57, 93, 45}},     {"Command8", {436, 57, 93, 45}},
            {"Command4", {536, 57, 93, 45}},     {"Frame2", {4, 108, 625, 449}},      {"Combo1", {8, 20, 309, 21}},
            {"Label1_6", {8, 44, 125, 21}},      {"Label8", {136, 44, 111, 21}},      {"Command5", {252, 44, 65, 21}},
            {"Frame3", {324, 12, 73, 53}},       {"Option1_0", {8, 20, 25, 25}},      {"Option1_1", {40, 20, 25, 25}},
            {"Frame5", {404, 12, 213, 53}},      {"Command9_0", {8, 20, 35, 25}},     {"Command9_1", {48, 20, 35, 25}},
            {"Command10", {89, 20, 35, 25}},     {"Command11", {129, 20, 35, 25}},    {"Command12", {168, 20, 35, 25}},
            {"Check1_0", {8, 20, 57, 25}},       {"Check1_1", {8, 48, 57, 25}},       {"Check1_2", {8, 76, 57, 25}},
            {"Check1_3", {8, 104, 57, 25}},      {"Check1_4", {8, 132, 57, 25}},      {"Check1_5", {8, 160, 57, 25}},
            {"Check1_6", {8, 188, 57, 25}},      {"Check1_7", {8, 216, 57, 25}},      {"Check1_8", {8, 244, 57, 25}},
            {"Check1_9", {8, 272, 57, 25}},      {"Line1", {8, 304, 56, 1}},          {"Command6_1", {8, 312, 57, 25}},
            {"Command6_0", {8, 340, 57, 25}},
        };
        for (const auto& row : rows)
            QTest::newRow(row.name) << QString::fromLatin1(row.name) << row.designed;
    }
    void controlsHaveTheirDesignedRectangles()
    {
        QFETCH(QString, name);
        QFETCH(QRect, designed);
        WindowFixture f;
        // Qt holds back resize events for a hidden widget, so the window is shown before any
        // geometry is read.
        f.Window->show();
        QWidget* control = f.Find<QWidget>(name);
        const QRect expected = Scaled(*f.Window, designed);
        // Null for labels, frames and the line, which therefore skip the exception below. Push
        // buttons are abstract buttons as well and need the extra cast in the condition to be held
        // to their exact size.
        auto* button = qobject_cast<QAbstractButton*>(control);
        // The one way off the design: an option button or check box that this
        // platform's face would cut is as wide as its caption.
        if (button && !qobject_cast<QPushButton*>(button) && control->width() != expected.width()) {
            // Proves that the width is the smallest that works. With a designed width of 57 and an
            // actual one of 63, the caption must fit at 63 and be cut at both 57 and 62.
            QVERIFY(CaptionShownWhole(*control));
            const int width = control->width();
            control->resize(expected.size());
            QVERIFY2(!CaptionShownWhole(*control), "wider than its designed rectangle without need");
            control->resize(width - 1, expected.height());
            QVERIFY2(!CaptionShownWhole(*control), "wider than its caption needs");
            // Undoes the trial sizes, so that the position and height checks below see the control
            // at its own width again.
            control->resize(width, expected.height());
            // Leaves a note in the test log, since a widened control passes and would otherwise go
            // unnoticed.
            qInfo("%s is %d wide for its caption instead of %d", qPrintable(name), width, designed.width());
            QCOMPARE(control->geometry().topLeft(), expected.topLeft());
            QCOMPARE(control->height(), expected.height());
            // The exact comparison at the end would fail on the width, so a widened control leaves
            // here with only its corner and height held to the design.
            return;
        }
        // A frame grows only when a control in it would reach its border.
        if (name == QLatin1String("Frame3") && control->width() != expected.width()) {
            // right() is the last pixel inside, so adding 1 gives the first one past the button,
            // and 4 scaled pixels of margin follow. By design that is 40 + 25 + 4 = 69, within the
            // frame's 73; at 96 dots per inch the frame has to grow once Option1_1 is wider than
            // 29.
            auto* flat = f.Find<QWidget>(QStringLiteral("Option1_1"));
            QCOMPARE(control->width(), flat->geometry().right() + 1 + Scaled(*f.Window, QRect(0, 0, 4, 4)).width());
            return;
        }
        QCOMPARE(control->geometry(), expected);
    }

    void everyMarkAndCaptionIsShownWhole()
    {
        WindowFixture f;
        f.Window->show();
        EditorDialogs dialogs(*f.Window, f.Prompter);
        const QList<QDialog*> made = {&dialogs.TimeDivision(), &dialogs.NoteOffConverter(), &dialogs.CreateEvent(),
                                      &dialogs.ChangeTime(), &dialogs.KeySignature(), &dialogs.TimeSignature()};
        // A list of QDialog pointers doesn't convert to a list of QWidget pointers, so the dialogs
        // are appended one at a time.
        QList<QWidget*> windows = {f.Window.get()};
        for (QDialog* dialog : made)
            windows.append(dialog);
        // Without this count the test would pass even if the search below found no buttons at all.
        int checked = 0;
        for (QWidget* window : windows) {
            window->show();
            for (QAbstractButton* button : window->findChildren<QAbstractButton*>()) {
                // Push buttons are passed over; only option buttons and check boxes are measured
                // here.
                if (!qobject_cast<QRadioButton*>(button) && !qobject_cast<QCheckBox*>(button))
                    continue;
                QVERIFY2(CaptionShownWhole(*button), qPrintable(window->objectName() + ' ' + button->objectName()));
                ++checked;
            }
            if (window != f.Window.get())
                window->hide();
        }
        // A lower bound, so adding buttons doesn't break it. The 12 equals the ten Check1 boxes
        // and two Option1 buttons of the tables above.
        QVERIFY(checked >= 12 + 8);
    }

    void layoutFollowsTheDesignAndGivesRoomToTheList()
    {
        WindowFixture f;
        const double scale = f.Window->logicalDpiX() / 96.0;
        // Rounds to the nearest pixel, as at 120 dots per inch, where the scale is 1.25 and 633
        // becomes 791.25, then 791.
        const auto px = [scale](int v) { return static_cast<int>(std::lround(v * scale)); };
        QCOMPARE(f.Window->size(), QSize(px(633), px(561)));
        auto* list = f.Find<QWidget>(QStringLiteral("List1"));
        auto* filters = f.Find<QWidget>(QStringLiteral("Frame4"));
        // The filter frame may take width from the list when its captions need it.
        const auto listAndFilters = [&] { return QRect(list->x(), list->y(), filters->geometry().right() - list->x(), list->height()); };
        // Measures list and filter frame as one block, so width moved between them doesn't matter.
        // Its width is right() minus x, one less than the pixels covered, hence the -1: at 96 dots
        // per inch, 617 - 8 - 1 = 608.
        QCOMPARE(listAndFilters(), QRect(px(8), px(72), px(544 + 73) - px(8) - 1, px(368)));
        // Seven free pixels give a difference of 8, because right() is still inside the list. The
        // tolerance of 2 takes up that one and one more for rounding.
        QVERIFY(std::abs(filters->x() - list->geometry().right() - px(7)) <= 2);
        QCOMPARE(f.Find<QWidget>(QStringLiteral("Command8"))->geometry(), QRect(px(436), px(57), px(93), px(45)));
        // Only the position is compared, since the box may be wider than designed for its caption.
        QCOMPARE(f.Find<QWidget>(QStringLiteral("Check1_9"))->pos(), QPoint(px(8), px(272)));
        for (int i = 0; i < FilterCount; ++i)
            QVERIFY(CaptionShownWhole(*f.Find<QWidget>(QStringLiteral("Check1_%1").arg(i))));

        f.Window->show();
        const QSize listBefore = list->size();
        // The distance from the frame's left edge to the window's right edge. mapTo is needed
        // because x() would be relative to the frame's parent, not to the window.
        const int filterRight = f.Window->width() - filters->mapTo(f.Window.get(), QPoint(0, 0)).x();
        f.Window->resize(f.Window->width() + px(200), f.Window->height() + px(100));
        // The list must take the whole increase in both directions, while the filter frame keeps
        // its distance from the right edge and Command8 stays where it was.
        QCOMPARE(list->size(), listBefore + QSize(px(200), px(100)));
        QCOMPARE(f.Window->width() - filters->mapTo(f.Window.get(), QPoint(0, 0)).x(), filterRight);
        QCOMPARE(f.Find<QWidget>(QStringLiteral("Command8"))->geometry(), QRect(px(436), px(57), px(93), px(45)));
        // Qt limits a resize to the widget's minimum size, so asking for far too little shows that
        // the starting size is also the smallest one.
        f.Window->resize(10, 10);
        QCOMPARE(f.Window->size(), QSize(px(633), px(561)));
    }
};

// Creates the application object that widgets need before any test builds a window, then runs the
// test slots.
QTEST_MAIN(TestWindowLayout)
#include "tst_windowlayout.moc"
