// What every editing dialog shares: its frame, its size, closing only through its
// own buttons, and the result value those buttons leave.
#include "channelprefixportdialog.h"
#include "dataviewer.h"
#include "dialogdriver.h"
#include "editeventdialog.h"
#include "fakeprompter.h"
#include "keysignaturedialog.h"
#include "sequencenumberdialog.h"
#include "settempodialog.h"
#include "smfbuilder.h"
#include "texteventdialog.h"
#include "timesignaturedialog.h"

#include <QGroupBox>
#include <QLabel>

#include <memory>

namespace {

// The expected look of one dialog. Name is the dialog's object name and also the key by which
// MakePrepared picks the class, so the two must agree.
struct DialogCase {
    const char* Name;
    // Width and Height are pixels at 96 DPI, like the button rectangle; the test scales them to
    // the actual screen.
    int Width;
    int Height;
    const char* Caption;         // after preparing it as below
    const char* CancelCaption;   // empty: the dialog has only "O&k"
    QRect Ok;                    // at 96 DPI
};

// A row added here runs through all the data-driven tests below, those about Cancel only if it has
// a Cancel caption. It also needs a branch in MakePrepared.
const DialogCase Cases[] = {
    {"Form3", 245, 141, "Edit Event", "Canc&el", {4, 104, 116, 33}},
    {"Form5", 429, 269, "Edit Lyrics Meta Event", "Can&cel", {4, 228, 208, 37}},
    {"FormC", 253, 53, "Edit Sequence Number Meta Event", "Ca&ncel", {88, 8, 77, 41}},
    {"Form6", 213, 177, "Edit Set Tempo Meta Event", "Ca&ncel", {4, 108, 205, 29}},
    {"Form9", 409, 177, "Display SysEx Event data", "", {4, 152, 401, 21}},
    {"FormA", 237, 101, "Edit Midi Port Meta Event", "Ca&ncel", {4, 56, 112, 41}},
    {"FormB", 297, 201, "Edit Time Signature Meta Event", "Canc&el", {196, 128, 97, 32}},
    {"Form7", 237, 106, "Edit Key Signature Meta Event", "Ca&ncel", {152, 8, 81, 41}},
};

// Each dialog created and prepared with ordinary data, as its caller does before a showing.
std::unique_ptr<FixedDialog> MakePrepared(const QString& name, Prompter& prompter)
{
    if (name == "Form3") {
        auto dialog = std::make_unique<EditEventDialog>();
        dialog->Prepare({0, 60, 100, 1});
        return dialog;
    }
    // Meta type 5 is what makes the caption say Lyrics, so the number and the caption in the table
    // belong together.
    if (name == "Form5") {
        auto dialog = std::make_unique<TextEventDialog>();
        dialog->Prepare(5, BytesOf("la"));
        return dialog;
    }
    if (name == "FormC") {
        auto dialog = std::make_unique<SequenceNumberDialog>();
        dialog->Prepare(H("00 01"));
        return dialog;
    }
    // The three bytes are 500000 microseconds per quarter note, which is 120 beats per minute.
    if (name == "Form6") {
        auto dialog = std::make_unique<SetTempoDialog>(prompter);
        dialog->Prepare(H("07 A1 20"));
        return dialog;
    }
    if (name == "Form9") {
        auto dialog = std::make_unique<DataViewer>(prompter);
        dialog->Prepare("SysEx Event", H("7E 7F"));
        return dialog;
    }
    // Type 33 selects the Midi Port caption and its list; 32 would turn the same dialog into the
    // Channel Prefix one.
    if (name == "FormA") {
        auto dialog = std::make_unique<ChannelPrefixPortDialog>();
        dialog->Prepare(33, H("01"));
        return dialog;
    }
    if (name == "FormB") {
        auto dialog = std::make_unique<TimeSignatureDialog>();
        dialog->Prepare(H("04 02 18 08"));
        return dialog;
    }
    // Form7 has no test of its own name: any name not matched above ends here, so a new table row
    // without a branch would get this dialog and fail the object name check.
    auto dialog = std::make_unique<KeySignatureDialog>();
    dialog->Prepare(H("00 00"));
    return dialog;
}

// Form9 has a single button, whose name carries no index; the other dialogs number theirs, with 0
// for Ok and 1 for Cancel.
QString OkName(const QString& dialogName) { return dialogName == "Form9" ? "Command1" : "Command1_0"; }

}  // namespace

class TestFixedDialog : public QObject {
    Q_OBJECT
private:
    // One prompter serves all the tests and outlives every dialog made with it. Its record of
    // calls is not cleared between tests, so a prompt raised by an earlier test would also show up
    // in the check for no calls.
    FakePrompter prompter_;

    // Builds the shared table for each _data function. With withCancelOnly set, dialogs without a
    // Cancel button are left out, because those tests look up Command1_1.
    void addDialogRows(bool withCancelOnly)
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<int>("width");
        QTest::addColumn<int>("height");
        QTest::addColumn<QString>("caption");
        QTest::addColumn<QString>("cancelCaption");
        QTest::addColumn<QRect>("ok");
        for (const DialogCase& c : Cases) {
            if (withCancelOnly && !*c.CancelCaption)
                continue;
            // The values must follow the order of the addColumn calls above. Plain C strings are
            // stored as QString, which matches the column types.
            QTest::newRow(c.Name) << c.Name << c.Width << c.Height << c.Caption << c.CancelCaption << c.Ok;
        }
    }

private slots:
    void frameSizeAndButtons_data() { addDialogRows(false); }
    void frameSizeAndButtons()
    {
        QFETCH(QString, name);
        QFETCH(int, width);
        QFETCH(int, height);
        QFETCH(QString, caption);
        QFETCH(QString, cancelCaption);
        QFETCH(QRect, ok);
        auto dialog = MakePrepared(name, prompter_);
        QCOMPARE(dialog->objectName(), name);
        QCOMPARE(dialog->windowTitle(), caption);
        QVERIFY(!(dialog->windowFlags() & Qt::WindowCloseButtonHint));
        // At 120 DPI the scale is 1.25, so Form3's 245 by 141 becomes 306 by 176 after rounding.
        const double scale = dialog->logicalDpiX() / 96.0;
        QCOMPARE(dialog->size(), QSize(qRound(width * scale), qRound(height * scale)));
        QCOMPARE(Button(*dialog, OkName(name))->text(), QString("O&k"));
        const auto scaled = [scale](int pixels) { return qRound(pixels * scale); };
        // Position and size are rounded one by one. At scale 1.25 the rectangle 4, 104, 116, 33
        // becomes 5, 130, 145, 41.
        QCOMPARE(Button(*dialog, OkName(name))->geometry(),
                 QRect(scaled(ok.x()), scaled(ok.y()), scaled(ok.width()), scaled(ok.height())));
        if (!cancelCaption.isEmpty())
            QCOMPARE(Button(*dialog, "Command1_1")->text(), cancelCaption);
        // Preparing a dialog must not by itself leave an accepted result.
        QVERIFY(!dialog->Accepted());
    }

    // Wider platform fonts get smaller in labels and frame titles instead of being cut off.
    void textsFitTheirPlaces_data() { addDialogRows(false); }
    void textsFitTheirPlaces()
    {
        QFETCH(QString, name);
        auto dialog = MakePrepared(name, prompter_);
        dialog->show();
        for (const QLabel* label : dialog->findChildren<QLabel*>()) {
            const QFontMetrics metrics(label->font());
            const QRect room = label->contentsRect();
            // Wrapped text is laid out in the label's width with ample height, 10000, so the
            // measured height is what the text really needs. Text on one line is measured by its
            // width instead.
            if (label->wordWrap())
                QVERIFY2(metrics.boundingRect(QRect(0, 0, room.width(), 10000), Qt::TextWordWrap, label->text())
                                 .height() <= room.height(),
                         qPrintable(label->text()));
            else
                QVERIFY2(metrics.horizontalAdvance(label->text()) <= room.width(), qPrintable(label->text()));
        }
        for (const QGroupBox* frame : dialog->findChildren<QGroupBox*>()) {
            QVERIFY2(QFontMetrics(frame->font()).horizontalAdvance(frame->title()) < frame->width(),
                     qPrintable(frame->title()));
            // Children inherit a frame's font, so shrinking the title could shrink the controls
            // inside too; they must keep the dialog's font. Labels are exempt since they may be
            // shrunk themselves, and the search stops at direct children to leave out the inner
            // widgets of lists.
            for (const QWidget* control : frame->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
                if (!qobject_cast<const QLabel*>(control))
                    QCOMPARE(control->font(), dialog->font());
        }
    }

    void escapeAndCloseLeaveItOpen_data() { addDialogRows(false); }
    void escapeAndCloseLeaveItOpen()
    {
        QFETCH(QString, name);
        auto dialog = MakePrepared(name, prompter_);
        dialog->show();
        // QDialog normally turns Escape into reject(), which hides it. The key, a close request
        // and a direct reject() are tried in turn, and none may hide the dialog or set a result.
        QTest::keyClick(dialog.get(), Qt::Key_Escape);
        QVERIFY(dialog->isVisible());
        // close() returns false when the widget refuses the close event.
        QVERIFY(!dialog->close());
        QVERIFY(dialog->isVisible());
        dialog->reject();
        QVERIFY(dialog->isVisible());
        QVERIFY(!dialog->Accepted());
        QVERIFY(prompter_.Calls.empty());
    }

    void okAcceptsAndHides_data() { addDialogRows(false); }
    void okAcceptsAndHides()
    {
        QFETCH(QString, name);
        auto dialog = MakePrepared(name, prompter_);
        dialog->show();
        Click(*dialog, OkName(name));
        QVERIFY(dialog->isHidden());
        QVERIFY(dialog->Accepted());
        // Asked twice on purpose: reading the result must not reset it. ClearResult does that.
        QVERIFY(dialog->Accepted());
        dialog->ClearResult();
        QVERIFY(!dialog->Accepted());
    }

    void cancelClearsAndHides_data() { addDialogRows(true); }
    void cancelClearsAndHides()
    {
        QFETCH(QString, name);
        auto dialog = MakePrepared(name, prompter_);
        dialog->show();
        // Accepting first sets the result to true, so the check after Cancel proves that Cancel
        // clears it and does not just find the initial false.
        Click(*dialog, "Command1_0");
        dialog->show();
        Click(*dialog, "Command1_1");
        QVERIFY(dialog->isHidden());
        QVERIFY(!dialog->Accepted());
        QVERIFY(!dialog->Accepted());
    }

    void disabledCancelCannotBeUsed_data() { addDialogRows(true); }
    void disabledCancelCannotBeUsed()
    {
        QFETCH(QString, name);
        auto dialog = MakePrepared(name, prompter_);
        dialog->SetCancelEnabled(false);
        dialog->show();
        QVERIFY(!Button(*dialog, "Command1_1")->isEnabled());
        // A click on the disabled button must have no effect, so the dialog stays open and can
        // still be accepted with Ok.
        Click(*dialog, "Command1_1");
        QVERIFY(dialog->isVisible());
        Click(*dialog, "Command1_0");
        QVERIFY(dialog->Accepted());
        // The setting can be reversed after the dialog has closed, so one dialog object can serve
        // showings with and without Cancel.
        dialog->SetCancelEnabled(true);
        QVERIFY(Button(*dialog, "Command1_1")->isEnabled());
    }
};

QTEST_MAIN(TestFixedDialog)
#include "tst_fixeddialog.moc"
