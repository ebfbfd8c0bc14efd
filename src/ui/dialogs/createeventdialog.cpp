#include "createeventdialog.h"

#include "dialogcontrols.h"
#include "editmessages.h"

#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QShowEvent>

namespace {

using EventButton = CreateEventDialog::EventButton;

constexpr EventButton NormalButtons[] = {
    {8, "Note Of&f"},     {9, "No&te On"},  {10, "Note &Aftertouch"}, {11, "&Controller"},
    {12, "Instr&ument"}, {13, "Channel Aftertouc&h"}, {14, "Pitch Ben&d"},
};

constexpr EventButton MetaButtons[] = {
    {0, "Se&quence Number"}, {1, "Te&xt"},     {2, "Cop&yright"},       {3, "Track& Name"},
    {4, "&Instrument Name"}, {5, "Lyric&s"},   {6, "Ma&rker"},          {7, "Cu&e Point"},
    {32, "Midi Channe&l"},   {33, "Midi &Port"}, {81, "Te&mpo"},        {88, "Time Si&gnature"},
    {89, "&Key Signature"},
};

} // namespace

CreateEventDialog::CreateEventDialog(QWidget* parent)
    : FixedDialog(parent)
{
    setObjectName("FormD");
    setWindowTitle("Create new Event...");
    SetClientSize(265, 473);

    Time1 = MakeTimeFrame(AddFrame(this, QString(), 4, 4, 257, 77), 257, 117, "T&op", "&Bottom",
                          [this](QWidget* w, const QRect& r) { Place(w, r.x(), r.y(), r.width(), r.height()); });
    connect(Time1.Text1, &QLineEdit::textChanged, this, &CreateEventDialog::Text1_Change);

    QGroupBox* frame2 = AddFrame(this, "Normal Events", 4, 88, 125, 217);
    frame2->setObjectName("Frame2");
    AddEventButtons(frame2, "Command2", NormalButtons, Command2, &CreateEventDialog::Command2_Click);
    QGroupBox* frame3 = AddFrame(this, "Meta Events", 136, 88, 125, 381);
    frame3->setObjectName("Frame3");
    AddEventButtons(frame3, "Command3", MetaButtons, Command3, &CreateEventDialog::Command3_Click);

    auto* cancel = MakeControl<QPushButton>(this, ControlName("Command1"), "Ca&ncel");
    Place(cancel, 4, 312, 125, 157);
    cancel->setAutoDefault(false);
    connect(cancel, &QPushButton::clicked, this, [this] { Command1_Click(); });
}

template <std::size_t Count>
void CreateEventDialog::AddEventButtons(QGroupBox* frame, const char* array, const EventButton (&buttons)[Count],
                                        std::map<int, QPushButton*>& made, void (CreateEventDialog::*handler)(int))
{
    int top = 16;
    for (const EventButton& b : buttons) {
        auto* button = MakeControl<QPushButton>(frame, ControlName(array, b.Index), b.Caption);
        Place(button, 8, top, 109, 25);
        top += 28;
        button->setAutoDefault(false);
        connect(button, &QPushButton::clicked, this, [this, handler, i = b.Index] { (this->*handler)(i); });
        made[b.Index] = button;
    }
}

void CreateEventDialog::Prepare(std::int32_t upperBound, const std::string& initialText)
{
    ResultCode.clear();
    PressedIndex = -1;
    ClearResult();
    UpperBound = upperBound;
    Time1.Frame1->setTitle(Latin1Text(editmsg::AddTimeCaption(upperBound)));
    // Setting the same text again would not announce a change, and the bound may differ.
    Time1.Text1->setText(Latin1Text(initialText));
    Text1_Change();
}

std::optional<NewEventChoice> CreateEventDialog::Choice() const
{
    if (ResultCode.isEmpty())
        return std::nullopt;
    return NewEventChoice{ResultCode == "3", static_cast<std::uint8_t>(PressedIndex)};
}

std::int32_t CreateEventDialog::Time() const
{
    return Time1.Time();
}

Placement CreateEventDialog::TimePlacement() const
{
    return Time1.ChosenPlacement();
}

void CreateEventDialog::DoSomething(bool b)
{
    for (auto& [index, button] : Command2)
        button->setEnabled(b);
    for (auto& [index, button] : Command3)
        button->setEnabled(b);
}

void CreateEventDialog::Command1_Click()
{
    ResultCode.clear();
    PressedIndex = -1;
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
    ResultCode = QString::fromLatin1(result);
    PressedIndex = index;
    Finish(true);
}

void CreateEventDialog::Form_Activate()
{
    Time1.Text1->setFocus();
}

void CreateEventDialog::Text1_Change()
{
    DoSomething(Time1.TimeValid(TimeBounds{0, UpperBound}));
}

void CreateEventDialog::showEvent(QShowEvent* event)
{
    FixedDialog::showEvent(event);
    Form_Activate();
}
