/*
 * Builds an EventCriteria from the tick boxes and text boxes and records which button was pressed;
 * the search itself is left to the caller. Every text edit runs Revalidate, which enables the
 * three search buttons only while all text boxes can be read. Criteria and CriteriaValid read the
 * same boxes with the same helpers and bounds, and Criteria drops what it can't read, so its
 * result is complete only while CriteriaValid holds. Prepare comes before a showing, as the
 * encoding and time reader it stores decide how text and ticks are read.
 */
#include "finddialog.h"

#include "dialogcontrols.h"
#include "numberfields.h"
#include "trackedit.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace {

// The order must follow EventClass: Criteria casts the position of a ticked box straight to that
// enum, so a caption out of place would search for another kind.
const char* const KindCaptions[EventClassCount] = {
    "Note On",    "Note Off",           "Note Off*",  "Note Aftertouch", "Controller",
    "Instrument", "Channel Aftertouch", "Pitch Bend", "Meta",            "Sysex"};

constexpr SignedBounds ChannelBounds{1, 16};
constexpr SignedBounds DataBounds{0, 127};
constexpr SignedBounds TickBounds{0, LargestTime};
constexpr SignedBounds MetaTypeBounds{0, 255};

std::optional<NumberRange> RangeOf(const RangeField& field)
{
    // An unreadable range and an empty one both come out as no limit. The difference shows only in
    // CriteriaValid, which has to be asked first.
    if (!field.Valid || !field.Given)
        return std::nullopt;
    return NumberRange{field.Low, field.High};
}

// Text as the list shows bytes: one character, one byte; nothing for a
// character no byte shows.
std::optional<ByteString> BytesOf(const QString& text)
{
    ByteString bytes;
    bytes.reserve(static_cast<std::size_t>(text.size()));
    for (const QChar c : text) {
        // Latin-1 characters have the same number as their byte: é is 0xE9 and fits, while € is
        // 0x20AC and makes the whole text fail. A character outside the basic plane arrives as two
        // surrogates, both above 0xFF, and fails too.
        if (c.unicode() > 0xFF)
            return std::nullopt;
        bytes.push_back(static_cast<std::uint8_t>(c.unicode()));
    }
    return bytes;
}

} // namespace

FindDialog::FindDialog(QWidget* parent)
    : FixedDialog(parent)
{
    setObjectName(QStringLiteral("FindDialog"));
    setWindowTitle(QStringLiteral("Find"));
    SetClientSize(353, 335);

    QGroupBox* kinds = Place(MakeControl<QGroupBox>(this, "KindFrame", "Kinds (none ticked: every kind)"), 4, 4, 345, 105);
    for (int i = 0; i < EventClassCount; ++i) {
        auto* box = MakeControl<QCheckBox>(kinds, ControlName("Kind", i), KindCaptions[i]);
        // Two columns of five, filled downwards: box 7 goes to the right column, x 176, in row 2
        // at 18 + 17 * 2 = 52.
        Place(box, i < 5 ? 8 : 176, 18 + 17 * (i % 5), 161, 17);
        kinds_[static_cast<std::size_t>(i)] = box;
    }

    QGroupBox* ranges =
        Place(MakeControl<QGroupBox>(this, "RangeFrame", "Ranges (an empty box: no limit)"), 4, 112, 345, 117);
    channels_ = AddRange(ranges, "Channel (1..16):", "Channel", 18);
    numbers_ = AddRange(ranges, "Number (0..127):", "Number", 42);
    values_ = AddRange(ranges, "Value (0..127):", "Value", 66);
    ticks_ = AddRange(ranges, "Tick:", "Tick", 90);

    QGroupBox* data = Place(MakeControl<QGroupBox>(this, "DataFrame", "Meta and Sysex"), 4, 232, 345, 69);
    auto* metaLabel = Place(MakeControl<QLabel>(data, "MetaTypeLabel", "Meta type:"), 8, 18, 100, 21);
    metaType_ = Place(MakeControl<QLineEdit>(data, "MetaType", QString()), 108, 18, 100, 21);
    ignoreCase_ = Place(MakeControl<QCheckBox>(data, "IgnoreCase", "Ignore case"), 218, 18, 119, 21);
    auto* textLabel = Place(MakeControl<QLabel>(data, "TextContainsLabel", "Text contains:"), 8, 42, 100, 21);
    text_ = Place(MakeControl<QLineEdit>(data, "TextContains", QString()), 108, 42, 229, 21);
    // A box is named by its label for assistive technology.
    metaLabel->setBuddy(metaType_);
    textLabel->setBuddy(text_);
    for (QLineEdit* box : {metaType_, text_})
        connect(box, &QLineEdit::textChanged, this, &FindDialog::Revalidate);

    const struct {
        const char* Name;
        const char* Caption;
        FindAction Action;
    } buttons[] = {{"SelectAll", "Select All", FindAction::SelectAll},
                   {"FindNext", "Find Next", FindAction::Next},
                   {"FindPrevious", "Find Previous", FindAction::Previous},
                   {"Close", "Close", FindAction::None}};
    // The four buttons start at 4, 91, 178 and 265, and the last ends at 349 in a window 353 wide.
    for (int i = 0; i < 4; ++i) {
        auto* button = Place(MakeButton(this, buttons[i].Name, buttons[i].Caption), 4 + 87 * i, 306, 84, 25);
        const FindAction action = buttons[i].Action;
        connect(button, &QPushButton::clicked, this, [this, action] { Choose(action); });
        // "Close" is left out of actions_, so Revalidate can't disable it and the dialog can be
        // left with unreadable text in a box.
        if (i < 3)
            actions_[static_cast<std::size_t>(i)] = button;
    }
    // Enter in a box finds the next match.
    actions_[1]->setDefault(true);
    // Sets the first state of the buttons. The boxes were created empty before they were
    // connected, so no earlier change has run Revalidate while some members were still null.
    Revalidate();
}

FindDialog::Range FindDialog::AddRange(QWidget* frame, const char* caption, const char* name, int top)
{
    const QString base = QString::fromLatin1(name);
    auto* fromLabel =
        Place(MakeControl<QLabel>(frame, base + QStringLiteral("Label"), QString::fromLatin1(caption)), 8, top, 96, 21);
    Range range;
    range.From = Place(MakeControl<QLineEdit>(frame, base + QStringLiteral("From"), QString()), 108, top, 100, 21);
    auto* toLabel = Place(MakeControl<QLabel>(frame, base + QStringLiteral("ToLabel"), QStringLiteral("to")), 214, top, 20, 21);
    range.To = Place(MakeControl<QLineEdit>(frame, base + QStringLiteral("To"), QString()), 237, top, 100, 21);
    fromLabel->setBuddy(range.From);
    toLabel->setBuddy(range.To);
    // "to" alone would not say of what.
    QString what = QString::fromLatin1(caption);
    // Removes the colon, so "Channel (1..16):" gives the second box the name "Channel (1..16) to".
    what.chop(1);
    range.To->setAccessibleName(what + QStringLiteral(" to"));
    for (QLineEdit* box : {range.From, range.To})
        connect(box, &QLineEdit::textChanged, this, &FindDialog::Revalidate);
    return range;
}

// Leaves the ticks and typed texts as they were, so a search can be repeated or refined, and
// clears only the last action and result.
void FindDialog::Prepare(TextEncoding resolved, TimeReader reader)
{
    encoding_ = resolved;
    reader_ = std::move(reader);
    action_ = FindAction::None;
    ClearResult();
    // Needed although no text changed: a text that one encoding can store may fail in another, and
    // a time with a colon is readable only with a reader.
    Revalidate();
}

EventCriteria FindDialog::Criteria() const
{
    EventCriteria criteria;
    // With no box ticked no bit is added to Classes, which the frame's caption promises to mean
    // every kind.
    for (int i = 0; i < EventClassCount; ++i)
        if (kinds_[static_cast<std::size_t>(i)]->isChecked())
            criteria.Classes |= EventCriteria::Bit(static_cast<EventClass>(i));
    // A blank box leaves the meta type unset rather than 0, since 0 is itself a type that can be
    // searched for.
    if (!metaType_->text().trimmed().isEmpty())
        if (const auto type = SignedValue(metaType_->text(), MetaTypeBounds))
            criteria.MetaTypeIs = static_cast<std::uint8_t>(*type);
    criteria.Channels = RangeOf(ReadRange(channels_.From->text(), channels_.To->text(), ChannelBounds));
    criteria.Numbers = RangeOf(ReadRange(numbers_.From->text(), numbers_.To->text(), DataBounds));
    criteria.Values = RangeOf(ReadRange(values_.From->text(), values_.To->text(), DataBounds));
    criteria.Ticks = RangeOf(TickRange());
    // Text that can't be encoded becomes an empty text here, the same as an empty box.
    criteria.TextContains = TextBytes().value_or(ByteString());
    criteria.TextIgnoresCase = ignoreCase_->isChecked();
    return criteria;
}

// Blank boxes count as valid and set no limit. A new criterion read in Criteria needs its test
// here too, or an unreadable entry would be dropped without disabling the buttons.
bool FindDialog::CriteriaValid() const
{
    const bool metaValid =
        metaType_->text().trimmed().isEmpty() || SignedValue(metaType_->text(), MetaTypeBounds).has_value();
    return metaValid && ReadRange(channels_.From->text(), channels_.To->text(), ChannelBounds).Valid
           && ReadRange(numbers_.From->text(), numbers_.To->text(), DataBounds).Valid
           && ReadRange(values_.From->text(), values_.To->text(), DataBounds).Valid
           && TickRange().Valid && TextBytes().has_value();
}

// A time in the list's unit (it holds a colon, as the time dialogs take it)
// as the number of its tick; nothing for one that names no time.
std::optional<QString> FindDialog::AsTicks(const QString& text) const
{
    // Text without a colon is taken as a tick number even when the list shows another unit. It
    // passes through unchanged, blanks included, and ReadRange judges it.
    if (!reader_ || !text.contains(QLatin1Char(':')))
        return text;
    const TypedTime typed = reader_(text.trimmed().toStdString());
    if (!typed.Tick)
        return std::nullopt;
    // Turned back into digits so that typed times and plain ticks go through the same range test:
    // a time the reader places at tick 960 becomes "960".
    return QString::number(*typed.Tick);
}

RangeField FindDialog::TickRange() const
{
    const std::optional<QString> from = AsTicks(ticks_.From->text());
    const std::optional<QString> to = AsTicks(ticks_.To->text());
    // One end that names no time voids the whole range; the other end is not used alone.
    if (!from || !to)
        return {};
    return ReadRange(*from, *to, TickBounds);
}

// The bytes the typed text is in the shown encoding; nothing when it holds a
// character the encoding cannot store, which no text of the list can show.
std::optional<ByteString> FindDialog::TextBytes() const
{
    // Latin-1 is converted here character by character; the other encodings go through EncodeText.
    if (encoding_ == TextEncoding::Latin1)
        return BytesOf(text_->text());
    return EncodeText(text_->text(), encoding_).Bytes;
}

void FindDialog::Revalidate()
{
    // One answer serves all three buttons, so a single unreadable box disables them together.
    const bool valid = CriteriaValid();
    for (QPushButton* button : actions_)
        button->setEnabled(valid);
}

void FindDialog::Choose(FindAction action)
{
    // Tests again at the moment of the press, so no search action is reported with unreadable
    // criteria. Closing skips the test.
    if (action != FindAction::None && !CriteriaValid())
        return;
    // Stored before Finish, so the action can be read as soon as the result is known. "Close"
    // finishes with false, the three searches with true.
    action_ = action;
    Finish(action != FindAction::None);
}

void FindDialog::showEvent(QShowEvent* event)
{
    FixedDialog::showEvent(event);
    // Each showing starts at the first kind box, not at the control used last.
    kinds_[0]->setFocus();
}
