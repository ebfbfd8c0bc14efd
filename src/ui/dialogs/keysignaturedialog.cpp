// The Key Signature dialog: the signed accidentals count kept as a list position.
#include "keysignaturedialog.h"

#include "metaedit.h"

#include <QComboBox>
#include <QGroupBox>

KeySignatureDialog::KeySignatureDialog(QWidget* parent)
    : FixedDialog(parent)
{
    setObjectName(QStringLiteral("Form7"));
    setWindowTitle(QStringLiteral("Edit Key Signature Meta Event"));
    SetClientSize(237, 106);
    QGroupBox* accidentals =
        Place(MakeControl<QGroupBox>(this, {}, QStringLiteral("Accidentals in Key")), 4, 4, 141, 45);
    // The position in this list is the value itself, so adding, dropping or sorting items would
    // change the bytes that NewData gives.
    accidentals_ = Place(MakeList(accidentals, QStringLiteral("Combo1"), AccidentalsItems()), 8, 16, 125, 21);
    QGroupBox* mode = Place(MakeControl<QGroupBox>(this, {}, QStringLiteral("Key mode")), 4, 56, 141, 45);
    mode_ = Place(MakeList(mode, QStringLiteral("Combo2"), KeyModeItems()), 8, 16, 125, 21);
    AddButtonPair(QStringLiteral("Ca&ncel"), QRect(152, 8, 81, 41), QRect(152, 60, 81, 41));
}

void KeySignatureDialog::Prepare(const ByteString& data)
{
    // The offset of 128 puts negative counts before positive ones: a first byte of 255, which is
    // -1 when signed, stands at position 127, just before 0 at position 128.
    const KeySignaturePositions positions = KeySignatureDialogPositions(data);
    accidentals_->setCurrentIndex(positions.Accidentals);
    mode_->setCurrentIndex(positions.Mode);
}

std::optional<ByteString> KeySignatureDialog::NewData() const
{
    // The order in the braces matters: both positions are plain ints, so swapping accidentals and
    // mode would still compile.
    return KeySignatureData({accidentals_->currentIndex(), mode_->currentIndex()});
}
