/*
 * Collects a time and an event kind in one step: pressing an event button both chooses the kind
 * and closes the dialog. Edits of the time box run Text1_Change, which enables or disables the
 * event buttons by the current upper bound. A press goes through Command2_Click or Command3_Click
 * to Choose, which tests the time again and records the button group and index for Choice to
 * return. A caller sets the time reader, calls Prepare, shows the dialog and then reads the
 * results.
 */
#include "createeventdialog.h"

#include "dialogcontrols.h"
#include "editmessages.h"
#include "eventtypes.h"

#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QShowEvent>

namespace {

using EventButton = CreateEventDialog::EventButton;

// Each button's index is the kind or the meta type it creates.
constexpr EventButton NormalButtons[] = {
    {NumberOf(EventKind::NoteOff), "Note Of&f"},
    {NumberOf(EventKind::NoteOn), "No&te On"},
    {NumberOf(EventKind::NoteAftertouch), "Note &Aftertouch"},
    {NumberOf(EventKind::Controller), "&Controller"},
    {NumberOf(EventKind::Instrument), "Instr&ument"},
    {NumberOf(EventKind::ChannelAftertouch), "Channel Aftertouc&h"},
    {NumberOf(EventKind::PitchBend), "Pitch Ben&d"},
};

// The order here is the order on screen from top to bottom. Thirteen buttons just fit the frame of
// height 381: the last starts at 16 + 12 * 28 = 352 and ends at 377, so another entry needs a
// taller frame.
constexpr EventButton MetaButtons[] = {
    {NumberOf(MetaType::SequenceNumber), "Se&quence Number"},
    {NumberOf(MetaType::Text), "Te&xt"},
    {NumberOf(MetaType::Copyright), "Cop&yright"},
    {NumberOf(MetaType::TrackName), "Track& Name"},
    {NumberOf(MetaType::InstrumentName), "&Instrument Name"},
    {NumberOf(MetaType::Lyrics), "Lyric&s"},
    {NumberOf(MetaType::Marker), "Ma&rker"},
    {NumberOf(MetaType::CuePoint), "Cu&e Point"},
    {NumberOf(MetaType::ChannelPrefix), "Midi Channe&l"},
    {NumberOf(MetaType::Port), "Midi &Port"},
    {NumberOf(MetaType::SetTempo), "Te&mpo"},
    {NumberOf(MetaType::TimeSignature), "Time Si&gnature"},
    {NumberOf(MetaType::KeySignature), "&Key Signature"},
};

} // namespace

CreateEventDialog::CreateEventDialog(QWidget* parent)
    : FixedDialog(parent)
{
    setObjectName("FormD");
    setWindowTitle("Create new Event...");
    SetClientSize(265, 473);

    QGroupBox* frame1 = Place(MakeControl<QGroupBox>(this, {}, QString()), 4, 4, 257, 77);
    timeFrame_ =
        MakeTimeFrame(frame1, 257, 117, "T&op", "&Bottom", [this](QWidget* w, const QRect& r) { Place(w, r); });
    connect(timeFrame_.Text1, &QLineEdit::textChanged, this, &CreateEventDialog::Text1_Change);

    QGroupBox* frame2 = Place(MakeControl<QGroupBox>(this, "Frame2", "Normal Events"), 4, 88, 125, 217);
    AddEventButtons(frame2, "Command2", NormalButtons, command2_, &CreateEventDialog::Command2_Click);
    QGroupBox* frame3 = Place(MakeControl<QGroupBox>(this, "Frame3", "Meta Events"), 136, 88, 125, 381);
    AddEventButtons(frame3, "Command3", MetaButtons, command3_, &CreateEventDialog::Command3_Click);

    QPushButton* cancel = Place(MakeButton(this, "Command1", "Ca&ncel"), 4, 312, 125, 157);
    // The class also brings in the base's Command1_Click(int), so a bare member pointer would be
    // ambiguous; the lambda calls the one without arguments.
    connect(cancel, &QPushButton::clicked, this, [this] { Command1_Click(); });
}

// Stacks one button per table entry, 28 pixels apart. The entry's index, not its place in the
// table, names the button, keys it in the map and reaches the handler, so entries can be reordered
// without changing what they create.
template <std::size_t Count>
void CreateEventDialog::AddEventButtons(QGroupBox* frame, const char* array, const EventButton (&buttons)[Count],
                                        std::map<int, QPushButton*>& made, void (CreateEventDialog::*handler)(int))
{
    int top = 16;
    for (const EventButton& b : buttons) {
        QPushButton* button = Place(MakeButton(frame, ControlName(array, b.Index), b.Caption), 8, top, 109, 25);
        top += 28;
        connect(button, &QPushButton::clicked, this, [this, handler, i = b.Index] { (this->*handler)(i); });
        made[b.Index] = button;
    }
}

void CreateEventDialog::Prepare(std::int32_t upperBound, const std::string& initialText)
{
    // Drops the choice of an earlier showing, so Choice returns nothing until an event button is
    // accepted in this one.
    resultCode_.clear();
    pressedIndex_ = -1;
    ClearResult();
    // Must precede setText, whose change signal tests the text against this bound.
    upperBound_ = upperBound;
    timeFrame_.ShowCaption(Latin1Text(editmsg::AddTimeCaption(upperBound)));
    // Setting the same text again would not announce a change, and the bound may differ.
    timeFrame_.Text1->setText(Latin1Text(initialText));
    Text1_Change();
}

std::optional<NewEventChoice> CreateEventDialog::Choice() const
{
    if (resultCode_.isEmpty())
        return std::nullopt;
    // Choose sets the code and the index together, so the -1 that stands for no button is not cast
    // here.
    return NewEventChoice{resultCode_ == "3", static_cast<std::uint8_t>(pressedIndex_)};
}

std::int32_t CreateEventDialog::Time() const
{
    return timeFrame_.Time();
}

Placement CreateEventDialog::TimePlacement() const
{
    return timeFrame_.ChosenPlacement();
}

void CreateEventDialog::DoSomething(bool b)
{
    // The cancel button is in neither map, so it stays enabled whatever the time box holds.
    for (auto& [index, button] : command2_)
        button->setEnabled(b);
    for (auto& [index, button] : command3_)
        button->setEnabled(b);
}

void CreateEventDialog::Command1_Click()
{
    resultCode_.clear();
    pressedIndex_ = -1;
    Finish(false);
}

void CreateEventDialog::Command2_Click(int index)
{
    Choose("2", index);
}

void CreateEventDialog::Command3_Click(int index)
{
    Choose("3", index);
}

void CreateEventDialog::Choose(const char* result, int index)
{
    // A refused time leaves the dialog open and the stored choice as it was.
    if (!timeFrame_.Accept(TimeBounds{0, upperBound_}))
        return;
    // Both values are stored before Finish, so they are in place when the dialog reports its
    // result.
    resultCode_ = QString::fromLatin1(result);
    pressedIndex_ = index;
    Finish(true);
}

void CreateEventDialog::Form_Activate()
{
    timeFrame_.Text1->setFocus();
}

void CreateEventDialog::SetTimeReader(TimeReader reader, Prompter* refusals)
{
    timeFrame_.Reader = std::move(reader);
    timeFrame_.Refusals = refusals;
}

void CreateEventDialog::Text1_Change()
{
    // The lower bound is 0 here and in Choose; the two must use the same bounds, or an enabled
    // button could be refused.
    DoSomething(timeFrame_.TimeValid(TimeBounds{0, upperBound_}));
    timeFrame_.ShowTypedTick();
}

void CreateEventDialog::showEvent(QShowEvent* event)
{
    FixedDialog::showEvent(event);
    Form_Activate();
}
