// The Go To dialog (Ctrl+G): a time in ticks, bars:beats:ticks or
// minutes:seconds. The window reads it and selects the line it names.
#pragma once

#include "fixeddialog.h"

#include <QString>

class QLineEdit;
class QShowEvent;

class GoToDialog final : public FixedDialog {
    Q_OBJECT
public:
    explicit GoToDialog(QWidget* parent = nullptr);

    // Before every showing; the last typed time stays.
    void Prepare();
    QString TimeText() const;

protected:
    void showEvent(QShowEvent* event) override;

private:
    QLineEdit* text_ = nullptr;
};
