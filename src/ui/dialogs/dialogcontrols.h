// Making controls: the dialogs and the main window build theirs with these, so
// every control gets its object name, caption and first contents one way. An
// element of a control array is named after the array and its index
// ("Command1_0"), a single control after itself ("Check1"). The caller places it.
// A label shows its text as plain text, never as markup, whatever it is given.
#pragma once

#include <QLabel>
#include <QString>
#include <QWidget>

#include <concepts>
#include <string>
#include <string_view>
#include <vector>

class QComboBox;
class QPushButton;

// Text the core built from bytes: one byte, one Latin-1 character.
QString Latin1Text(std::string_view text);

QString ControlName(const char* name, int index = -1);

// text is the caption (for a text box, its first contents).
template <typename Control>
    requires std::constructible_from<Control, const QString&, QWidget*>
Control* MakeControl(QWidget* parent, const QString& name, const QString& text)
{
    auto* control = new Control(text, parent);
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

// A pick-only list holding items.
QComboBox* MakeList(QWidget* parent, const QString& name, const std::vector<std::string>& items);
// Replaces the list's items.
void FillList(QComboBox* list, const std::vector<std::string>& items);
