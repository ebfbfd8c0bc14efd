#include "dialogcontrols.h"

#include <QComboBox>
#include <QPushButton>
#include <QStringList>

QString Latin1Text(std::string_view text)
{
    return QString::fromLatin1(text.data(), static_cast<qsizetype>(text.size()));
}

QString ControlName(const char* name, int index)
{
    return index < 0 ? QString::fromLatin1(name) : QString::fromLatin1(name) + '_' + QString::number(index);
}

QPushButton* MakeButton(QWidget* parent, const QString& name, const QString& caption)
{
    auto* button = MakeControl<QPushButton>(parent, name, caption);
    button->setAutoDefault(false);
    return button;
}

QComboBox* MakeList(QWidget* parent, const QString& name, const std::vector<std::string>& items)
{
    auto* list = MakeControl<QComboBox>(parent, name);
    list->setEditable(false);
    FillList(list, items);
    return list;
}

void FillList(QComboBox* list, const std::vector<std::string>& items)
{
    QStringList texts;
    texts.reserve(static_cast<qsizetype>(items.size()));
    for (const std::string& item : items)
        texts.append(Latin1Text(item));
    list->clear();
    list->addItems(texts);
}
