// What the window tests share: a dialog runner that plays a script in place of
// the user, and a window with its fake prompter and a folder for song files.
#pragma once

#include "dialogrunner.h"
#include "fakeprompter.h"
#include "mainwindow.h"

#include <QMetaType>
#include <QStringList>
#include <QTemporaryDir>

#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <vector>

using Texts = std::vector<std::string>;
Q_DECLARE_METATYPE(Texts)

class QAbstractItemModel;
class QPushButton;

// Shows the dialog, runs the next script on it (which sets controls and clicks
// buttons), then returns the dialog's result. A dialog the script left open is
// recorded and hidden.
class ScriptedDialogRunner final : public DialogRunner {
public:
    std::deque<std::function<void(QDialog&)>> Scripts;
    int Runs = 0;
    bool LeftOpen = false;

    int Run(QDialog& dialog) override;
};

struct WindowFixture {
    FakePrompter Prompter;
    ScriptedDialogRunner Runner;
    QTemporaryDir Folder;
    std::unique_ptr<MainWindow> Window;

    WindowFixture();
    // Writes bytes as name in the folder and returns its path.
    QString Write(const QString& name, const ByteString& bytes) const;
    // Starts the window with commandLine; tables from the build's binary folder.
    bool Start(const QString& commandLine);
    // The command line as argv's bytes, for names that are not UTF-8.
    bool StartWithBytes(const QByteArray& commandLine);

    template <typename T> T* Find(const QString& name) const { return Window->findChild<T*>(name); }
    QPushButton* Button(const QString& name) const;
    void Click(const QString& name) const;
    QString Caption() const;
    QStringList Lines() const;
    QAbstractItemModel* ListModel() const;
    std::vector<std::string> TakeTexts();
};

QByteArray ReadBytes(const QString& path);
// Each fixture starts with no remembered view choices (in a scratch folder).
void ForgetViewSettings();

inline const QString NoSong = QStringLiteral("Brontavel v0.3 - No Midi file loaded");
// The caption with a song loaded.
QString Loaded(const QString& path, bool edited = false);
// A track body: the events given in hex, then End Of Track.
ByteString Body(const char* hex);

// Note On, Note Off*, Note Off, controller, Set Tempo, sysex, and the FA
// status no box governs, all at time 0 except the last two notes.
inline constexpr const char* MixedTrack = "00 90 3D 40 00 90 3D 00 00 80 3C 10 00 B0 07 64 00 FF 51 03 07 A1 20 "
                                          "00 F0 02 7E F7 00 FA 00 60 90 3C 40 00 80 3C 00";
// Starts the window on a one-track song of MixedTrack; returns its path.
QString LoadMixed(WindowFixture& f);

bool Enabled(const WindowFixture& f, const QString& name);
// Those of names whose controls are enabled, in the order given.
QStringList EnabledOf(const WindowFixture& f, const QStringList& names);
QString LabelText(const WindowFixture& f, const QString& name);
// Selects a line as a click would.
void SelectLine(WindowFixture& f, int row);
// A double click as the platform delivers it: press, release, the second press
// as a double click, release. QTest::mouseDClick sends the third event alone.
void DoubleClick(QWidget* widget, Qt::MouseButton button, QPoint at);
