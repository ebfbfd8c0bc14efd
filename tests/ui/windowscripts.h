// What the window's editing tests share: loading a song made of track bodies,
// reading back what the window shows (edited mark, labels, messages, times),
// scripts for its dialogs (picking list items, typing, pressing a button) and a
// record of every dialog the window showed, as it looked when it opened.
#pragma once

#include "smfbuilder.h"
#include "uifixture.h"

#include <QPushButton>

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QCoreApplication>
#include <QComboBox>
#include <QDialog>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QString>
#include <QtTest>

#include <functional>
#include <utility>
#include <vector>

// Loads a song whose tracks are the bodies in hex, each closed with an End Of
// Track unless closeTracks is false; the reader's warnings are answered Yes and
// forgotten. Returns the path.
inline QString LoadTracks(WindowFixture& f, int format, int division, const QStringList& bodies,
                          bool closeTracks = true)
{
    ByteString file = smf({"MThd", u32(6), u16(static_cast<std::uint32_t>(format)),
                           u16(static_cast<std::uint32_t>(bodies.size())), u16(static_cast<std::uint32_t>(division))});
    for (const QString& hex : bodies) {
        ByteString body = Hex(hex.toLatin1().constData());
        if (closeTracks)
            body.insert(body.end(), {0x00, 0xFF, 0x2F, 0x00});
        const ByteString chunk = Chunk("MTrk", body);
        file.insert(file.end(), chunk.begin(), chunk.end());
    }
    const QString path = f.Write(QStringLiteral("song.mid"), file);
    f.Prompter.DefaultYes = true;
    f.Start(path);
    f.Prompter.DefaultYes = false;
    f.Prompter.Calls.clear();
    return path;
}

// Opens the drop-down with a click and clicks the item with the caption in its list.
inline void Choose(QComboBox* combo, const QString& caption)
{
    QTest::mouseClick(combo, Qt::LeftButton);
    // The list ignores a release for a double-click interval after it opened
    // (0 in the tests that choose, see their initTestCase), until that timer has run.
    QCoreApplication::processEvents();
    QAbstractItemView* view = combo->view();
    QVERIFY2(view->isVisible(), "the drop-down's list did not open");
    const int row = combo->findText(caption);
    QVERIFY2(row >= 0, qPrintable("no item " + caption));
    const QRect item = view->visualRect(view->model()->index(row, 0));
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, item.center());
    QCOMPARE(combo->currentText(), caption);
}

// One format-1 track of 96 ticks per beat made of hex; returns the path.
inline QString LoadTrack(WindowFixture& f, const QString& hex, bool closeTrack = true)
{
    return LoadTracks(f, 1, 96, {hex}, closeTrack);
}

// Note On, Controller, Note Off, Instrument at 0, 0, 96, 96.
inline const QString ChannelTrack = QStringLiteral("00 90 3C 40 00 B0 07 64 60 80 3C 00 00 C0 05");

// Kind, Channel, Data1, Data2 of an event of track 1.
inline QList<int> FieldsOf(const WindowFixture& f, int event)
{
    const TrackEvent& e = f.Window->CurrentSong().Event(1, event);
    return {e.Kind, e.Channel, e.Data1, e.Data2};
}

// The data bytes of an event of track 1 in hex, "none" for a channel event.
inline QString DataOf(const WindowFixture& f, int event)
{
    const Song& song = f.Window->CurrentSong();
    const DataRecord* record = song.RecordOf(song.Event(1, event));
    return record ? HexText(record->Data) : QStringLiteral("none");
}

// Changed, the caption ending in "]*" and "&Revert" enabled, all three or none.
inline bool MarkedEdited(const WindowFixture& f, const QString& path)
{
    const bool edited = f.Window->Document().State() == EditState::Changed;
    const bool marked = f.Caption() == Loaded(path, true);
    const bool revert = f.Button(QStringLiteral("Command7"))->isEnabled();
    if (edited != marked || edited != revert)
        qWarning("edited %d, caption %s, revert %d", edited, qPrintable(f.Caption()), revert);
    return edited && marked && revert;
}

inline QString Msg(std::string_view text)
{
    return QString::fromLatin1(text.data(), static_cast<qsizetype>(text.size()));
}

// Every message shown since the last call.
inline QStringList Said(WindowFixture& f)
{
    QStringList said;
    for (const std::string& text : f.TakeTexts())
        said.append(QString::fromStdString(text));
    return said;
}

inline QList<std::int32_t> Times(const WindowFixture& f, int track = 1)
{
    QList<std::int32_t> times;
    for (const TrackEvent& e : f.Window->CurrentSong().TrackAt(track).Events)
        times.append(e.Time);
    return times;
}

using Script = std::function<void(QDialog&)>;
Q_DECLARE_METATYPE(Script)

template <typename Control>
Control* ControlOf(const QDialog& dialog, const char* name)
{
    auto* control = dialog.findChild<Control*>(QString::fromLatin1(name));
    if (!control)
        qFatal("%s has no control %s", qPrintable(dialog.objectName()), name);
    return control;
}

inline void Press(QDialog& dialog, const char* button)
{
    ControlOf<QAbstractButton>(dialog, button)->click();
}

inline Script Pressing(const char* button)
{
    return [button](QDialog& dialog) { Press(dialog, button); };
}

// Sets each named list to its position, then presses button.
inline Script Picking(std::vector<std::pair<const char*, int>> choices, const char* button = "Command1_0")
{
    return [choices = std::move(choices), button](QDialog& dialog) {
        for (const auto& [list, position] : choices)
            ControlOf<QComboBox>(dialog, list)->setCurrentIndex(position);
        Press(dialog, button);
    };
}

// Replaces the text of the named box (a line or a multi-line text box), then presses button.
inline Script Typing(const char* box, const QString& text, const char* button = "Command1_0")
{
    return [box, text, button](QDialog& dialog) {
        if (auto* line = dialog.findChild<QLineEdit*>(QString::fromLatin1(box)))
            line->setText(text);
        else
            ControlOf<QPlainTextEdit>(dialog, box)->setPlainText(text);
        Press(dialog, button);
    };
}

struct ShownDialog {
    QString Name;
    QString Title;
    bool CancelEnabled = false;   // Command1_1, where the dialog has one
};

// Queues script for the next dialog and records how that dialog opened.
inline void Expect(WindowFixture& f, std::vector<ShownDialog>& shown, Script script)
{
    f.Runner.Scripts.push_back([&shown, script = std::move(script)](QDialog& dialog) {
        const auto* cancel = dialog.findChild<QAbstractButton*>(QStringLiteral("Command1_1"));
        shown.push_back({dialog.objectName(), dialog.windowTitle(), cancel && cancel->isEnabled()});
        script(dialog);
    });
}
