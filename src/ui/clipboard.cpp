#include "clipboard.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>

#include <memory>

namespace {

QString ClipType()
{
    return QString::fromLatin1(ClipMimeType);
}

} // namespace

void PutEventsOnClipboard(const EventClip& clip, const QString& lines)
{
    const ByteString bytes = SerialiseClip(clip);
    auto data = std::make_unique<QMimeData>();
    data->setData(ClipType(), QByteArray(reinterpret_cast<const char*>(bytes.data()), static_cast<qsizetype>(bytes.size())));
    data->setText(lines);
    // The clipboard takes the data over.
    QGuiApplication::clipboard()->setMimeData(data.release());
}

ClipboardContents EventsOnClipboard()
{
    ClipboardContents contents;
    const QMimeData* data = QGuiApplication::clipboard()->mimeData();
    if (!data || !data->hasFormat(ClipType()))
        return contents;
    const QByteArray raw = data->data(ClipType());
    const ByteString bytes(reinterpret_cast<const std::uint8_t*>(raw.constData()),
                           reinterpret_cast<const std::uint8_t*>(raw.constData()) + raw.size());
    std::optional<EventClip> clip = ParseClip(bytes);
    if (!clip || clip->IsEmpty()) {
        contents.State = ClipboardEvents::Damaged;
        return contents;
    }
    contents.State = ClipboardEvents::Held;
    contents.Clip = std::move(*clip);
    return contents;
}

bool ClipboardOffersEvents()
{
    const QMimeData* data = QGuiApplication::clipboard()->mimeData();
    return data && data->hasFormat(ClipType());
}
