/*
 * Hands out the window's dialogs through one template: each accessor passes its own pointer member
 * by reference, so the first call fills it and later calls return the same object. A dialog's
 * constructor runs inside that first call, which lets a caller use an accessor just to have the
 * dialog built. Nothing here shows or deletes a dialog; Qt destroys them along with the owner.
 */
#include "editordialogs.h"

#include "changetimedialog.h"
#include "channelprefixportdialog.h"
#include "createeventdialog.h"
#include "dataviewer.h"
#include "editeventdialog.h"
#include "keysignaturedialog.h"
#include "noteoffconverterdialog.h"
#include "sequencenumberdialog.h"
#include "settempodialog.h"
#include "texteventdialog.h"
#include "timedivisiondialog.h"
#include "timesignaturedialog.h"

namespace {

// The dialog in slot, made with args and the owner as its Qt parent the first time.
template <typename Dialog, typename... Args>
Dialog& MadeOnce(Dialog*& slot, QWidget& owner, Args&... args)
{
    if (!slot)
        slot = new Dialog(args..., &owner);
    return *slot;
}

} // namespace

EditEventDialog& EditorDialogs::EditEvent() { return MadeOnce(editEvent_, owner_); }
TextEventDialog& EditorDialogs::TextEvent() { return MadeOnce(textEvent_, owner_); }
SequenceNumberDialog& EditorDialogs::SequenceNumber() { return MadeOnce(sequenceNumber_, owner_); }
// The extra arguments go ahead of the parent, so this becomes new SetTempoDialog(prompter_,
// &owner_).
SetTempoDialog& EditorDialogs::SetTempo() { return MadeOnce(setTempo_, owner_, prompter_); }
ChannelPrefixPortDialog& EditorDialogs::ChannelPrefixPort() { return MadeOnce(channelPrefixPort_, owner_); }
TimeSignatureDialog& EditorDialogs::TimeSignature() { return MadeOnce(timeSignature_, owner_); }
KeySignatureDialog& EditorDialogs::KeySignature() { return MadeOnce(keySignature_, owner_); }
DataViewer& EditorDialogs::Viewer() { return MadeOnce(viewer_, owner_, prompter_); }
TimeDivisionDialog& EditorDialogs::TimeDivision() { return MadeOnce(timeDivision_, owner_, prompter_); }
NoteOffConverterDialog& EditorDialogs::NoteOffConverter() { return MadeOnce(noteOffConverter_, owner_, prompter_); }
CreateEventDialog& EditorDialogs::CreateEvent() { return MadeOnce(createEvent_, owner_); }
ChangeTimeDialog& EditorDialogs::ChangeTime() { return MadeOnce(changeTime_, owner_); }

void EditorDialogs::SongClosed()
{
    // Tests the pointer instead of calling TimeDivision(), which would build the dialog only to
    // clear it.
    if (timeDivision_)
        timeDivision_->ClearChecks();
}
