// Making controls: the dialogs and the main window build theirs with these, so
// every control gets its object name, caption and first contents one way. An
// element of a control array is named after the array and its index
// ("Command1_0"), a single control after itself ("Check1"). The caller places it.
// A label shows its text as plain text, never as markup, whatever it is given;
// an option button or a check box answers a click anywhere in its rectangle.
#pragma once

#include <QCheckBox>
#include <QLabel>
#include <QRadioButton>
#include <QString>
#include <QWidget>

#include <concepts>
#include <string>
#include <string_view>
#include <vector>

class QAbstractButton;
class QComboBox;
class QPushButton;

// Text the core built from bytes: one byte, one Latin-1 character.
QString Latin1Text(std::string_view text);

QString ControlName(const char* name, int index = -1);

// An option button or check box that the whole of its rectangle toggles, not
// only its mark and caption: the rectangle a window gives it is the control.
template <typename Button>
class WholeRectButton final : public Button {
public:
    using Button::Button;

protected:
    bool hitButton(const QPoint& pos) const override { return this->rect().contains(pos); }
};

// text is the caption (for a text box, its first contents).
template <typename Control>
    requires std::constructible_from<Control, const QString&, QWidget*>
Control* MakeControl(QWidget* parent, const QString& name, const QString& text)
{
    Control* control = nullptr;
    if constexpr (std::same_as<Control, QRadioButton> || std::same_as<Control, QCheckBox>)
        control = new WholeRectButton<Control>(text, parent);
    else
        control = new Control(text, parent);
    control->setObjectName(name);
    if constexpr (std::derived_from<Control, QLabel>)
        control->setTextFormat(Qt::PlainText);
    return control;
}

// A control without a caption: a list, a line, a list view.
template <typename Control>
Control* MakeControl(QWidget* parent, const QString& name)
{
    auto* control = new Control(parent);
    control->setObjectName(name);
    if constexpr (std::derived_from<Control, QLabel>)
        control->setTextFormat(Qt::PlainText);
    return control;
}

// A button that Return never presses for the user: it does not become the
// default button when it has the focus.
QPushButton* MakeButton(QWidget* parent, const QString& name, const QString& caption);

// The width in pixels at which an option button or check box shows its
// caption whole: its mark, the gap and the ink of the caption's text.
int CaptionWidth(const QAbstractButton& button);

// A pick-only list holding items.
QComboBox* MakeList(QWidget* parent, const QString& name, const std::vector<std::string>& items);
// Replaces the list's items.
void FillList(QComboBox* list, const std::vector<std::string>& items);
