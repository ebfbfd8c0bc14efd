// The base of the editing dialogs: a window that closes only through its own
// buttons (no close button, Escape and close requests ignored), laid out in
// pixels at 96 DPI scaled to the screen, and reporting "1" or "" as its result.
#pragma once

#include "buttononlydialog.h"

#include <QString>

#include <string>
#include <string_view>
#include <vector>

class QComboBox;
class QGroupBox;
class QPushButton;

// Text the core built from bytes: one byte, one Latin-1 character.
QString Latin1Text(std::string_view text);

class FixedDialog : public ButtonOnlyDialog {
    Q_OBJECT
public:
    explicit FixedDialog(QWidget* parent);

    // "1" after "O&k", "" after the cancel button or before any use.
    const QString& Result() const { return result_; }
    bool Accepted() const { return result_ == QStringLiteral("1"); }
    void ClearResult() { result_.clear(); }

    // The cancel button of the button pair (index 1); does nothing without one.
    void SetCancelEnabled(bool enabled);

protected:
    int Scaled(int pixels) const;
    void Place(QWidget* widget, int left, int top, int width, int height) const;
    void SetClientSize(int width, int height);
    QGroupBox* AddFrame(QWidget* parent, const QString& title, int left, int top, int width, int height);
    // Pick-only list filled with items, placed as given.
    QComboBox* AddList(QWidget* parent, const QString& name, const std::vector<std::string>& items, int left,
                       int top, int width, int height);
    static void FillList(QComboBox* list, const std::vector<std::string>& items);

    // The control array Command1: "O&k" (Command1_0) and the cancel button (Command1_1).
    void AddButtonPair(const QString& cancelCaption, const QRect& ok, const QRect& cancel);
    QPushButton* OkButton() const { return ok_; }
    QPushButton* CancelButton() const { return cancel_; }
    // Index 0 accepts, any other cancels; a dialog may refuse to accept.
    virtual void Command1_Click(int index);
    // Sets the result and hides the dialog (ending a modal run).
    void Finish(bool accepted);

    // Shrinks the font of each label and frame title that its place cannot hold,
    // so a font wider than the layout's is not clipped.
    void FitTexts();

    void showEvent(QShowEvent* event) override;

private:
    QString result_;
    QPushButton* ok_ = nullptr;
    QPushButton* cancel_ = nullptr;
};
