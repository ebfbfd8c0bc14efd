// The base of the editing dialogs: a window that closes only through its own
// buttons (no close button, Escape and close requests ignored), laid out in
// pixels at 96 DPI scaled to the screen, and reporting "1" or "" as its result.
#pragma once

#include "buttononlydialog.h"
#include "dialogcontrols.h"

#include <QString>

class QPushButton;

class FixedDialog : public ButtonOnlyDialog {
    Q_OBJECT
public:
    explicit FixedDialog(QWidget* parent);

    // The result is "1" after "O&k", "" after the cancel button or before any use.
    bool Accepted() const { return result_ == QStringLiteral("1"); }
    void ClearResult() { result_.clear(); }

    // The cancel button of the button pair (index 1); does nothing without one.
    void SetCancelEnabled(bool enabled);

protected:
    int Scaled(int pixels) const;
    // Puts widget at a rectangle given in pixels at 96 DPI and hands it back.
    template <typename Widget>
    Widget* Place(Widget* widget, int left, int top, int width, int height) const
    {
        widget->setGeometry(Scaled(left), Scaled(top), Scaled(width), Scaled(height));
        return widget;
    }
    template <typename Widget>
    Widget* Place(Widget* widget, const QRect& box) const
    {
        return Place(widget, box.x(), box.y(), box.width(), box.height());
    }
    void SetClientSize(int width, int height);

    // The control array Command1: "O&k" (Command1_0) and the cancel button (Command1_1).
    void AddButtonPair(const QString& cancelCaption, const QRect& ok, const QRect& cancel);
    QPushButton* OkButton() const { return ok_; }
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
