// Tooltips that show text exactly as it is. Qt takes a tooltip for markup
// whenever it looks like some, so a text from a file could show as bold, load
// an image of any size or make one line as wide as several screens; these
// tips are escaped markup of their own, wrapped into rows and cut.
#pragma once

#include <QString>
#include <QStringView>

// A tip shows at most this many characters of its text, then an ellipsis.
inline constexpr qsizetype TipLength = 3000;
// Rows of a tip hold at most this many characters.
inline constexpr qsizetype TipRowLength = 80;

// The tip of text: a tab becomes four blanks and every other control
// character one; rows break after the last blank that lets them reach a fair
// length, or in the middle of a word that is longer than a row.
QString PlainTextTip(QStringView text);
