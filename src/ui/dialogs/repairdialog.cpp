/*
 * Shows a list of changes to accept or cancel, with a check box that extends the list. Prepare
 * stores both sets of lines, and ShowReport rebuilds the whole text from them, once in Prepare and
 * again at each toggle. The check box itself holds the user's choice, so CloseNotes must be read
 * before the next Prepare, which unchecks it.
 */
#include "repairdialog.h"

#include "dialogcontrols.h"

#include <QCheckBox>
#include <QFont>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>

namespace {

const QString Caption = QStringLiteral("Repair Midi file");
const QString Intro = QStringLiteral("The file could be repaired with these changes. The file itself stays as it is "
                                     "until you save the repaired song.");
const QString CloseNotesCaption = QStringLiteral("Also &close the notes still on at the end of each track "
                                                 "(this changes the music)");
const QString NothingClosed = QStringLiteral("No note is still on at the end of a track.");

} // namespace

RepairDialog::RepairDialog(QWidget* parent) : FixedDialog(parent)
{
    setObjectName(QStringLiteral("RepairDialog"));
    setWindowTitle(Caption);
    SetClientSize(633, 361);

    label_ = Place(MakeControl<QLabel>(this, QStringLiteral("Label1"), Intro), 8, 8, 617, 33);
    label_->setWordWrap(true);

    text_ = MakeControl<QPlainTextEdit>(this, QStringLiteral("Text1"));
    text_->setReadOnly(true);
    text_->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    text_->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    text_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    text_->setAccessibleName(QStringLiteral("Changes"));
    QFont courier(QStringLiteral("Courier"));
    courier.setStyleHint(QFont::TypeWriter);
    // This font survives the showing: FitTexts resets only labels, frames and the controls
    // directly inside a frame, and this box is a child of the dialog itself.
    text_->setFont(courier);
    Place(text_, 8, 44, 617, 245);

    closeNotes_ = Place(MakeControl<QCheckBox>(this, QStringLiteral("Check1"), CloseNotesCaption), 8, 296, 617, 25);
    connect(closeNotes_, &QCheckBox::toggled, this, [this] { ShowReport(); });

    QPushButton* open = Place(MakeButton(this, ControlName("Command1", 0), QStringLiteral("Open Repaired")), 400, 328,
                              109, 25);
    QPushButton* cancel = Place(MakeButton(this, ControlName("Command1", 1), QStringLiteral("Cancel")), 516, 328, 109,
                                25);
    // Both buttons call Finish directly and are not made by AddButtonPair, so OkButton() stays
    // null in this dialog and SetCancelEnabled does nothing.
    connect(open, &QPushButton::clicked, this, [this] { Finish(true); });
    connect(cancel, &QPushButton::clicked, this, [this] { Finish(false); });
    open->setDefault(false);
}

void RepairDialog::Prepare(const QStringList& report, const QStringList& closing)
{
    ClearResult();
    report_ = report;
    closing_ = closing;
    {
        // Unchecking a box left checked would emit toggled and build the report an extra time. The
        // blocker ends with this scope, so the user's own toggles still get through.
        const QSignalBlocker quiet(closeNotes_);
        closeNotes_->setChecked(false);
    }
    ShowReport();
    text_->moveCursor(QTextCursor::Start);
}

bool RepairDialog::CloseNotes() const
{
    return closeNotes_->isChecked();
}

void RepairDialog::ShowReport()
{
    // Working on a copy keeps the closing lines out of report_, so unchecking the box drops them
    // again.
    QStringList lines = report_;
    // A checked box adds at least one line even when closing_ is empty: three report lines then
    // become four, the last one saying that nothing was closed.
    if (closeNotes_->isChecked())
        lines += closing_.isEmpty() ? QStringList{NothingClosed} : closing_;
    text_->setPlainText(lines.join(QLatin1Char('\n')));
}
