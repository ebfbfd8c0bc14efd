// The events on the system clipboard: their exact form under the program's
// own MIME type, for a paste here or in another instance of the program, and
// their lines as the list shows them, for any program that takes text.
#pragma once

#include "bulkedit.h"

#include <QString>

#include <optional>

// A list line as the list draws it, on one line: a character of its description
// that would break or tab the line (the list draws each as a space) is a space,
// so that the text has one line an event, with the time and a tab before each.
QString ShownOnOneLine(QString line);

// Replaces what the clipboard holds with the clip and its lines.
void PutEventsOnClipboard(const EventClip& clip, const QString& lines);

enum class ClipboardEvents {
    None,    // the clipboard holds no events
    Damaged, // it holds bytes under the events' type that are not a valid clip
    Held,
};
struct ClipboardContents {
    ClipboardEvents State = ClipboardEvents::None;
    EventClip Clip;
};
// What the clipboard holds, read and checked whole.
ClipboardContents EventsOnClipboard();
// Whether the clipboard holds data under the events' type (unchecked, cheap).
bool ClipboardOffersEvents();
