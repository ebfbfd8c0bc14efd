/*
 * Drives a real MainWindow without a user. The fixture builds it on a fake prompter and a scripted
 * dialog runner, writes song files to a temporary folder and starts the window on them. Tests
 * queue scripts before they act; when the window runs a dialog, the runner takes the next script
 * and plays it. The free functions find controls by object name to read their state, or send them
 * selections and mouse events.
 */
#include "uifixture.h"

#include <QAbstractItemModel>
#include "smfbuilder.h"

#include <QFile>
#include <QLabel>
#include <QListView>
#include <QPushButton>
#include <QSettings>
#include <QtTest>

namespace {

// The window remembers its view choices in the user's settings; every window
// test keeps them in a scratch folder of its own instead.
struct ScratchSettings {
    QTemporaryDir Folder;
    ScratchSettings() { QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, Folder.path()); }
};
// Built during static initialization, so the path is redirected before main makes a window; the
// folder is removed when the program ends.
const ScratchSettings Settings;

} // namespace

void ForgetViewSettings()
{
    QSettings(QSettings::NativeFormat, QSettings::UserScope, QStringLiteral("brontavel"), QStringLiteral("brontavel"))
        .clear();
}

int ScriptedDialogRunner::Run(QDialog& dialog)
{
    ++Runs;
    // show() returns at once, where exec() would wait for a user, so the script can work the
    // dialog from here.
    dialog.show();
    if (!Scripts.empty()) {
        // Taken off the queue before it runs, so a dialog opened from within the script gets the
        // next one and not the same again.
        const auto script = std::move(Scripts.front());
        Scripts.pop_front();
        script(dialog);
    }
    // Still visible means that no script was queued or that it pressed nothing that closes the
    // dialog.
    if (dialog.isVisible()) {
        LeftOpen = true;
        dialog.hide();
    }
    return dialog.result();
}

// The comma expression clears the settings before MainWindow's constructor runs. Prompter and
// Runner are declared ahead of Window, so they exist when it is built and outlive it.
WindowFixture::WindowFixture() : Window((ForgetViewSettings(), std::make_unique<MainWindow>(Prompter, Runner))) {}

QString WindowFixture::Write(const QString& name, const ByteString& bytes) const
{
    const QString path = Folder.filePath(name);
    QFile file(path);
    if (file.open(QIODevice::WriteOnly))
        file.write(reinterpret_cast<const char*>(bytes.data()), static_cast<qint64>(bytes.size()));
    return path;
}

bool WindowFixture::Start(const QString& commandLine)
{
    return StartWithBytes(commandLine.toUtf8());
}

bool WindowFixture::StartWithBytes(const QByteArray& commandLine)
{
    return Window->Startup(commandLine, QStringLiteral(BRONTAVEL_BIN_DIR));
}

QPushButton* WindowFixture::Button(const QString& name) const
{
    return Find<QPushButton>(name);
}

void WindowFixture::Click(const QString& name) const
{
    // QFAIL returns from this function alone: the calling test is marked failed but goes on.
    QAbstractButton* button = Find<QAbstractButton>(name);
    if (!button)
        QFAIL(qPrintable(QStringLiteral("no button ") + name));
    else
        button->click();
}

QString WindowFixture::Caption() const
{
    return Window->windowTitle();
}

QAbstractItemModel* WindowFixture::ListModel() const
{
    return Find<QListView>(QStringLiteral("List1"))->model();
}

QStringList WindowFixture::Lines() const
{
    QStringList lines;
    const QAbstractItemModel* model = ListModel();
    for (int row = 0; row < model->rowCount(); ++row)
        lines.append(model->index(row, 0).data().toString());
    return lines;
}

std::vector<std::string> WindowFixture::TakeTexts()
{
    std::vector<std::string> texts = Prompter.Texts();
    Prompter.Calls.clear();
    return texts;
}

QByteArray ReadBytes(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

QString Loaded(const QString& path, bool edited)
{
    return QStringLiteral("Brontavel v0.3 - [") + path + (edited ? QStringLiteral("]*") : QStringLiteral("]"));
}

ByteString Body(const char* hex)
{
    ByteString body = Hex(hex);
    const ByteString end = Hex("00 FF 2F 00");
    body.insert(body.end(), end.begin(), end.end());
    return body;
}

QString LoadMixed(WindowFixture& f)
{
    const QString path = f.Write(QStringLiteral("mixed.mid"), Song0(1, 96, {Body(MixedTrack)}));
    f.Start(path);
    return path;
}

bool Enabled(const WindowFixture& f, const QString& name)
{
    return f.Find<QWidget>(name)->isEnabled();
}

QStringList EnabledOf(const WindowFixture& f, const QStringList& names)
{
    QStringList on;
    for (const QString& name : names)
        if (Enabled(f, name))
            on.append(name);
    return on;
}

QString LabelText(const WindowFixture& f, const QString& name)
{
    return f.Find<QLabel>(name)->text();
}

void SelectLine(WindowFixture& f, int row)
{
    auto* list = f.Find<QListView>(QStringLiteral("List1"));
    // Current row and selection move together through the selection model, with no mouse event
    // sent.
    list->selectionModel()->setCurrentIndex(list->model()->index(row, 0), QItemSelectionModel::ClearAndSelect);
}

void DoubleClick(QWidget* widget, Qt::MouseButton button, QPoint at)
{
    QTest::mousePress(widget, button, Qt::NoModifier, at);
    QTest::mouseRelease(widget, button, Qt::NoModifier, at);
    QTest::mouseDClick(widget, button, Qt::NoModifier, at);
    QTest::mouseRelease(widget, button, Qt::NoModifier, at);
}
