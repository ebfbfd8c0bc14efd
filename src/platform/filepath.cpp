/*
 * Converts paths between raw bytes and QString and takes them apart or joins them at the slash.
 * For command-line arguments, ArgumentText steps through the bytes with Utf8SequenceLength and
 * turns each byte outside valid UTF-8 into a lone surrogate. FromArgumentText maps such surrogates
 * back to bytes and encodes the rest as UTF-8, so both must share EscapeBase.
 */
#include "filepath.h"

namespace {

constexpr char16_t EscapeBase = 0xDC00;

bool IsContinuation(unsigned char b, unsigned char low = 0x80, unsigned char high = 0xBF)
{
    return b >= low && b <= high;
}

// Expects a code point up to U+10FFFF that is no surrogate, and does not check it. U+20AC becomes
// E2 82 AC.
void AppendUtf8(QByteArray& out, char32_t c)
{
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (c >> 18));
        out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
}

} // namespace

int Utf8SequenceLength(const QByteArray& bytes, qsizetype i)
{
    // Reads past the end as 0, which is no continuation byte, so a sequence cut off by the end
    // gives 0.
    const auto at = [&](qsizetype k) { return i + k < bytes.size() ? static_cast<unsigned char>(bytes[i + k]) : 0; };
    const unsigned char lead = at(0);
    if (lead < 0x80)
        return 1;
    if (lead >= 0xC2 && lead <= 0xDF)
        return IsContinuation(at(1)) ? 2 : 0;
    if (lead >= 0xE0 && lead <= 0xEF) {
        // After E0, a second byte below A0 would be an overlong form; after ED, one above 9F would
        // encode a surrogate, which could be mistaken for an escaped byte.
        const unsigned char low = lead == 0xE0 ? 0xA0 : 0x80;
        const unsigned char high = lead == 0xED ? 0x9F : 0xBF;
        return IsContinuation(at(1), low, high) && IsContinuation(at(2)) ? 3 : 0;
    }
    if (lead >= 0xF0 && lead <= 0xF4) {
        // F0 with a second byte below 90 is overlong; F4 with one above 8F passes U+10FFFF.
        const unsigned char low = lead == 0xF0 ? 0x90 : 0x80;
        const unsigned char high = lead == 0xF4 ? 0x8F : 0xBF;
        return IsContinuation(at(1), low, high) && IsContinuation(at(2)) && IsContinuation(at(3)) ? 4 : 0;
    }
    return 0;
}

FilePath FilePath::FromNative(QByteArray bytes)
{
    return FilePath(std::move(bytes));
}

FilePath FilePath::FromText(const QString& text)
{
    return FilePath(text.toUtf8());
}

FilePath FilePath::FromArgumentText(const QString& text)
{
    QByteArray bytes;
    bytes.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t unit = text[i].unicode();
        // Pairs must be tested before escapes: U+10080 is D800 DC80, whose second half alone would
        // read as the escaped byte 80.
        if (QChar::isHighSurrogate(unit) && i + 1 < text.size() && text[i + 1].isLowSurrogate()) {
            AppendUtf8(bytes, QChar::surrogateToUcs4(unit, text[i + 1].unicode()));
            ++i;
        } else if (unit >= EscapeBase + 0x80 && unit <= EscapeBase + 0xFF) {
            bytes += static_cast<char>(unit - EscapeBase);
        } else if (QChar::isSurrogate(unit)) {
            AppendUtf8(bytes, QChar::ReplacementCharacter);
        } else {
            AppendUtf8(bytes, unit);
        }
    }
    return FilePath(std::move(bytes));
}

QString FilePath::Display() const
{
    return QString::fromUtf8(bytes_);
}

FilePath FilePath::Joined(const QByteArray& name) const
{
    // An empty folder adds no slash, so the name stays relative instead of moving to the root.
    if (bytes_.isEmpty() || bytes_.endsWith('/'))
        return FilePath(bytes_ + name);
    return FilePath(bytes_ + '/' + name);
}

QByteArray FilePath::FileName() const
{
    // Without a slash lastIndexOf gives -1, so the cut starts at 0; a path ending in a slash gives
    // an empty name.
    return bytes_.mid(bytes_.lastIndexOf('/') + 1);
}

QString ArgumentText(const char* arg)
{
    const QByteArray bytes(arg);
    QString text;
    text.reserve(bytes.size());
    for (qsizetype i = 0; i < bytes.size();) {
        const int length = Utf8SequenceLength(bytes, i);
        // Only one byte is escaped before the scan resumes, so valid text right after it still
        // decodes: 61 E9 62 becomes a, U+DCE9, b.
        if (length == 0) {
            text += QChar(static_cast<char16_t>(EscapeBase + static_cast<unsigned char>(bytes[i])));
            ++i;
            continue;
        }
        text += QString::fromUtf8(bytes.constData() + i, length);
        i += length;
    }
    return text;
}
