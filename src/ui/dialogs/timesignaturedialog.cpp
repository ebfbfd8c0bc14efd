// The Time Signature dialog: four label and list rows filled once.
#include "timesignaturedialog.h"

#include "metaedit.h"

#include <QComboBox>
#include <QGroupBox>
#include <QLabel>

TimeSignatureDialog::TimeSignatureDialog(QWidget* parent)
    : FixedDialog(parent)
{
    setObjectName(QStringLiteral("FormB"));
    setWindowTitle(QStringLiteral("Edit Time Signature Meta Event"));
    SetClientSize(297, 201);

    QGroupBox* values = Place(MakeControl<QGroupBox>(this, {}, QStringLiteral("Values")), 4, 4, 289, 117);
    const std::array<QString, 4> captions = {QStringLiteral("Numerator:"), QStringLiteral("Denominator:"),
                                             QStringLiteral("Metronome Pulse:"),
                                             QStringLiteral("32nd Notes per Beat:")};
    const std::vector<std::string> byteValues = ByteValueItems();
    const std::vector<std::string> denominators = DenominatorItems();
    for (int k = 0; k < 4; ++k) {
        const int top = 16 + 24 * k;
        Place(MakeControl<QLabel>(values, ControlName("Label1", k), captions[k]), 8, top, 109, 21);
        lists_[k] = Place(MakeList(values, ControlName("Combo1", k), k == 1 ? denominators : byteValues), 120, top,
                          161, 21);
    }

    QGroupBox* note = Place(MakeControl<QGroupBox>(this, {}, QStringLiteral("Please note")), 4, 128, 185, 69);
    auto* noteLabel = Place(MakeControl<QLabel>(note, QStringLiteral("Label2"),
                                                QStringLiteral("Certain value combinations are invalid. Do not edit "
                                                               "these values if you don't know what you're doing.")),
                            8, 16, 169, 45);
    noteLabel->setWordWrap(true);

    AddButtonPair(QStringLiteral("Canc&el"), QRect(196, 128, 97, 32), QRect(196, 165, 97, 32));
}

void TimeSignatureDialog::Prepare(const ByteString& data)
{
    const TimeSignaturePositions positions = TimeSignatureDialogPositions(data);
    for (int k = 0; k < 4; ++k)
        lists_[k]->setCurrentIndex(positions[k]);
}

std::optional<ByteString> TimeSignatureDialog::NewData() const
{
    TimeSignaturePositions positions{};
    for (int k = 0; k < 4; ++k)
        positions[k] = lists_[k]->currentIndex();
    return TimeSignatureData(positions);
}
