// Making a dialog's controls: an element of a control array is named after the
// array and its index ("Command1_0"), a single control after itself ("Check1").
#pragma once

#include <QString>
#include <QWidget>

inline QString ControlName(const char* name, int index = -1)
{
    return index < 0 ? QString::fromLatin1(name) : QString::fromLatin1(name) + '_' + QString::number(index);
}

// text is the caption (for a text box, its first contents); the caller places it.
template <typename Control>
Control* MakeControl(QWidget* parent, const QString& name, const QString& text)
{
    auto* control = new Control(text, parent);
    control->setObjectName(name);
    return control;
}
