// The Data Viewer: hex text in a read-only box, the raw bytes kept beside it.
#include "dataviewer.h"

#include "editmessages.h"
#include "viewertext.h"

#include <QFont>
#include <QLabel>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QPushButton>

#include <algorithm>

DataViewer::DataViewer(Prompter& prompter, QWidget* parent)
    : FixedDialog(parent)
    , prompter_(prompter)
{
    setObjectName(QStringLiteral("Form9"));
    SetClientSize(409, 177);

    label_ = MakeControl<QLabel>(
        this, QStringLiteral("Label1"),
        QStringLiteral("You can't edit this Event, but you can see its data below, in Hexadecimal format."));
    label_->setToolTip(QStringLiteral("Right click to display the data in ASCII format instead"));
    label_->setCursor(Qt::WhatsThisCursor);
    // A QLabel has no signal for a mouse press, so its events are watched through eventFilter.
    label_->installEventFilter(this);
    Place(label_, 4, 4, 401, 21);

    text_ = MakeControl<QPlainTextEdit>(this, QStringLiteral("Text1"));
    text_->setReadOnly(true);
    // Must follow setReadOnly, which resets these flags and would drop selection by keyboard.
    text_->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    text_->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    text_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    text_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    QFont courier(QStringLiteral("Courier"));
    // If no Courier font is installed, the hint asks for another typewriter face, so the hex
    // digits still line up.
    courier.setStyleHint(QFont::TypeWriter);
    text_->setFont(courier);
    Place(text_, 4, 32, 401, 113);

    QPushButton* ok = Place(MakeControl<QPushButton>(this, QStringLiteral("Command1"), QStringLiteral("O&k")), 4, 152,
                            401, 21);
    connect(ok, &QPushButton::clicked, this, [this] { Finish(true); });
}

void DataViewer::Prepare(std::string_view eventName, const ByteString& data)
{
    setWindowTitle(Latin1Text(editmsg::ViewerCaption(eventName)));
    text_->setPlainText(Latin1Text(ViewerText(eventName, data)));
    // The raw bytes are kept because the right-click view is built from them, not from the hex
    // text.
    data_ = data;
}

bool DataViewer::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == label_ && event->type() == QEvent::MouseButtonPress)
        Label1_MouseDown(static_cast<QMouseEvent*>(event)->button());
    // The press is passed on even when it was handled above, so the label still gets its normal
    // events.
    return FixedDialog::eventFilter(watched, event);
}

void DataViewer::Label1_MouseDown(Qt::MouseButton button)
{
    if (button != Qt::RightButton)
        return;
    // For Latin-1 the raw bytes are enough; other encodings need the text decoded first and handed
    // over along with them.
    if (encoding_ == TextEncoding::Latin1) {
        ShowAsciiView(prompter_, data_);
        return;
    }
    // Byte 0 shows as a blank, as in Latin-1.
    ByteString bytes = data_;
    // Works on the copy, so data_ keeps its zeros and still goes to the view unchanged. Bytes 65,
    // 0, 66 are decoded as 65, 32, 66.
    std::replace(bytes.begin(), bytes.end(), std::uint8_t{0}, std::uint8_t{' '});
    ShowAsciiView(prompter_, data_, DecodeText(bytes, encoding_).toStdString());
}
