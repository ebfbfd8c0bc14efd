#include "plaintexttip.h"

#include <QStringList>

namespace {

constexpr int TabBlanks = 4;

bool IsControl(QChar c)
{
    const char16_t code = c.unicode();
    return code < 0x20 || (code >= 0x7F && code <= 0x9F);
}

// text with its control characters as blanks, cut at TipLength.
QString Visible(QStringView text)
{
    const bool cut = text.size() > TipLength;
    QString visible;
    visible.reserve(std::min(text.size(), TipLength) * 2 + 1);
    for (const QChar c : text.first(std::min(text.size(), TipLength))) {
        if (c == QLatin1Char('\t'))
            visible += QString(TabBlanks, QLatin1Char(' '));
        else
            visible += IsControl(c) ? QChar(u' ') : c;
    }
    if (cut)
        visible += QChar(u'\u2026');
    return visible;
}

} // namespace

QString PlainTextTip(QStringView text)
{
    const QString visible = Visible(text);
    QStringList rows;
    QStringView rest(visible);
    while (rest.size() > TipRowLength) {
        // Break after a blank in the row's second half; without one, in the word.
        qsizetype length = TipRowLength;
        const qsizetype blank = rest.first(TipRowLength).lastIndexOf(QLatin1Char(' '));
        if (blank >= TipRowLength / 2)
            length = blank + 1;
        rows.append(rest.first(length).toString().toHtmlEscaped());
        rest = rest.sliced(length);
    }
    rows.append(rest.toString().toHtmlEscaped());
    // Rows keep their blanks and are never wrapped again by the label.
    return QStringLiteral("<p style=\"white-space:pre\">") + rows.join(QStringLiteral("<br>")) + QStringLiteral("</p>");
}
