/*
 * Puts events on the system clipboard in two forms at once, serialised bytes under ClipMimeType
 * and plain text, and reads back only the bytes, so text alone counts as no events. Reading tests
 * for the format first and parses afterwards, which is what tells None from Damaged.
 */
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

bool BreaksOrTabs(char16_t c)
{
    return c == u'\t' || c == u'\n' || c == u'\v' || c == u'\f' || c == u'\r' || c == 0x85 || c == 0x2028
           || c == 0x2029;
}

} // namespace

// A line without a tab is scanned whole: indexOf gives -1, so the loop starts at 0.
QString ShownOnOneLine(QString line)
{
    // The first tab ends the time; a text's own come after it.
    for (qsizetype i = line.indexOf(QLatin1Char('\t')) + 1; i < line.size(); ++i)
        if (BreaksOrTabs(line.at(i).unicode()))
            line[i] = QLatin1Char(' ');
    return line;
}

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
    // ParseClip has the last word on the bytes, since another program can offer data under the
    // same type. A clip that parses but is empty also counts as Damaged, so Held comes with
    // something to paste.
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
