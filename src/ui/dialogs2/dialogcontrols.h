// Making a dialog's controls: an element of a control array is named after the
// array and its index ("Command1_0"), a single control after itself ("Check1").
#pragma once

#include <QRect>
#include <QString>
#include <QWidget>

inline QString ControlName(const char* name, int index)
{
    return index < 0 ? QString::fromLatin1(name) : QString::fromLatin1(name) + '_' + QString::number(index);
}

// index -1 for a control that is not part of an array; text is the caption
// (or, for a text box, its first contents).
template <typename Control>
Control* MakeControl(QWidget* parent, const char* name, int index, const QString& text, const QRect& geometry)
{
    auto* control = new Control(parent);
    control->setObjectName(ControlName(name, index));
    if constexpr (requires { control->setTitle(text); })
        control->setTitle(text);
    else
        control->setText(text);
    control->setGeometry(geometry);
    return control;
}
