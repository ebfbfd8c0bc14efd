// What the window tests share: a dialog runner that plays a script in place of
// the user, and a window with its fake prompter and a folder for song files.
#pragma once

#include "dialogrunner.h"
#include "fakeprompter.h"
#include "mainwindow.h"

#include <QTemporaryDir>

#include <deque>
#include <functional>
#include <memory>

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

    template <typename T> T* Find(const QString& name) const { return Window->findChild<T*>(name); }
    QPushButton* Button(const QString& name) const;
    void Click(const QString& name) const;
    QString Caption() const;
    QStringList Lines() const;
    QAbstractItemModel* ListModel() const;
    std::vector<std::string> TakeTexts();
};

QByteArray ReadBytes(const QString& path);
