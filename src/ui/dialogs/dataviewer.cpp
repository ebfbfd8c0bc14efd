// The Data Viewer: hex text in a read-only box, the raw bytes kept beside it.
#include "dataviewer.h"

#include "editmessages.h"
#include "viewertext.h"

#include <QFont>
#include <QLabel>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QPushButton>

DataViewer::DataViewer(Prompter& prompter, QWidget* parent)
    : FixedDialog(parent)
    , m_prompter(prompter)
{
    setObjectName(QStringLiteral("Form9"));
    SetClientSize(409, 177);

    m_label = new QLabel(
        QStringLiteral("You can't edit this Event, but you can see its data below, in Hexadecimal format."), this);
    m_label->setObjectName(QStringLiteral("Label1"));
    m_label->setToolTip(QStringLiteral("Right click to display the data in ASCII format instead"));
    m_label->setCursor(Qt::WhatsThisCursor);
    m_label->installEventFilter(this);
    Place(m_label, 4, 4, 401, 21);

    m_text = new QPlainTextEdit(this);
    m_text->setObjectName(QStringLiteral("Text1"));
    m_text->setReadOnly(true);
    m_text->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    m_text->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    m_text->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    m_text->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    QFont courier(QStringLiteral("Courier"));
    courier.setStyleHint(QFont::TypeWriter);
    m_text->setFont(courier);
    Place(m_text, 4, 32, 401, 113);

    auto* ok = new QPushButton(QStringLiteral("O&k"), this);
    ok->setObjectName(QStringLiteral("Command1"));
    Place(ok, 4, 152, 401, 21);
    connect(ok, &QPushButton::clicked, this, [this] { Finish(true); });
}

void DataViewer::Prepare(std::string_view eventName, const ByteString& data)
{
    setWindowTitle(Latin1Text(editmsg::ViewerCaption(eventName)));
    m_text->setPlainText(Latin1Text(ViewerText(eventName, data)));
    m_data = data;
}

bool DataViewer::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_label && event->type() == QEvent::MouseButtonPress)
        Label1_MouseDown(static_cast<QMouseEvent*>(event)->button());
    return FixedDialog::eventFilter(watched, event);
}

void DataViewer::Label1_MouseDown(Qt::MouseButton button)
{
    if (button == Qt::RightButton)
        ShowAsciiView(m_prompter, m_data);
}
