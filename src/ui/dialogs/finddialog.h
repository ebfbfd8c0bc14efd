// The Find dialog: the criteria that choose events of the shown track (kinds,
// meta type, channel, number, value and tick ranges, a text the data contain)
// and what to do with them. Its controls are named for what they hold: the
// kind boxes Kind_0 .. Kind_9 in the order of the window's filter boxes,
// MetaType, ChannelFrom/ChannelTo, NumberFrom/NumberTo, ValueFrom/ValueTo,
// TickFrom/TickTo, TextContains, IgnoreCase, and the buttons SelectAll,
// FindNext, FindPrevious and Close. A box left empty (and no kind ticked)
// takes every event. The caller selects the events. The text is typed as the
// list shows it, and the tick boxes take times in the list's unit as well.
#pragma once

#include "eventcriteria.h"
#include "fixeddialog.h"
#include "numberfields.h"
#include "textencoding.h"
#include "timeframe.h"

#include <array>
#include <optional>

class QCheckBox;
class QLineEdit;
class QPushButton;
class QShowEvent;

enum class FindAction { None, SelectAll, Next, Previous };

class FindDialog final : public FixedDialog {
    Q_OBJECT
public:
    explicit FindDialog(QWidget* parent = nullptr);

    // Before every showing; the criteria stay as the user left them. resolved:
    // the encoding the list shows the texts in; reader: while the list shows
    // bars or clock time, what reads a time typed in them (empty for ticks).
    void Prepare(TextEncoding resolved = TextEncoding::Latin1, TimeReader reader = {});
    // The button that closed the dialog; None after "Close".
    FindAction Action() const { return action_; }
    // The criteria the controls hold; the action buttons are enabled only while they are valid.
    EventCriteria Criteria() const;
    bool CriteriaValid() const;

protected:
    void showEvent(QShowEvent* event) override;

private:
    struct Range {
        QLineEdit* From = nullptr;
        QLineEdit* To = nullptr;
    };
    Range AddRange(QWidget* frame, const char* caption, const char* name, int top);
    void Revalidate();
    RangeField TickRange() const;
    std::optional<QString> AsTicks(const QString& text) const;
    std::optional<ByteString> TextBytes() const;
    void Choose(FindAction action);

    std::array<QCheckBox*, EventClassCount> kinds_{};
    QLineEdit* metaType_ = nullptr;
    Range channels_;
    Range numbers_;
    Range values_;
    Range ticks_;
    QLineEdit* text_ = nullptr;
    QCheckBox* ignoreCase_ = nullptr;
    std::array<QPushButton*, 3> actions_{};
    FindAction action_ = FindAction::None;
    TextEncoding encoding_ = TextEncoding::Latin1;
    TimeReader reader_;
};
