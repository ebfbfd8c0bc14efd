// The dialogs the main window opens. Each is made on first use, owned by the
// window and afterwards only hidden, so what the user left in it lasts for the run.
#pragma once

class ChangeTimeDialog;
class ChannelPrefixPortDialog;
class CreateEventDialog;
class DataViewer;
class EditEventDialog;
class KeySignatureDialog;
class NoteOffConverterDialog;
class Prompter;
class QWidget;
class SequenceNumberDialog;
class SetTempoDialog;
class TextEventDialog;
class TimeDivisionDialog;
class TimeSignatureDialog;

class EditorDialogs {
public:
    EditorDialogs(QWidget& owner, Prompter& prompter) : owner_(owner), prompter_(prompter) {}
    EditorDialogs(const EditorDialogs&) = delete;
    EditorDialogs& operator=(const EditorDialogs&) = delete;

    EditEventDialog& EditEvent();
    TextEventDialog& TextEvent();
    SequenceNumberDialog& SequenceNumber();
    SetTempoDialog& SetTempo();
    ChannelPrefixPortDialog& ChannelPrefixPort();
    TimeSignatureDialog& TimeSignature();
    KeySignatureDialog& KeySignature();
    DataViewer& Viewer();
    TimeDivisionDialog& TimeDivision();
    NoteOffConverterDialog& NoteOffConverter();
    CreateEventDialog& CreateEvent();
    ChangeTimeDialog& ChangeTime();

    // Closing the song unchecks the time-division dialog's two boxes, if it was made.
    void SongClosed();

private:
    QWidget& owner_;
    Prompter& prompter_;
    // Owned by owner_ as Qt children.
    EditEventDialog* editEvent_ = nullptr;
    TextEventDialog* textEvent_ = nullptr;
    SequenceNumberDialog* sequenceNumber_ = nullptr;
    SetTempoDialog* setTempo_ = nullptr;
    ChannelPrefixPortDialog* channelPrefixPort_ = nullptr;
    TimeSignatureDialog* timeSignature_ = nullptr;
    KeySignatureDialog* keySignature_ = nullptr;
    DataViewer* viewer_ = nullptr;
    TimeDivisionDialog* timeDivision_ = nullptr;
    NoteOffConverterDialog* noteOffConverter_ = nullptr;
    CreateEventDialog* createEvent_ = nullptr;
    ChangeTimeDialog* changeTime_ = nullptr;
};
