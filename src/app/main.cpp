// Decides between the editor window and a batch command.
#include "commandline.h"
#include "dialogrunner.h"
#include "fileio.h"
#include "mainwindow.h"
#include "memorytuning.h"
#include "qtprompter.h"

#include <QApplication>
#include <QEvent>
#include <QByteArray>
#include <QTimer>

#include <cstdio>
#include <cstring>

namespace {

// With BRONTAVEL_EXIT_AFTER_FIRST_PAINT set the program writes "painted" to its
// output once its window has been painted for the first time, and ends, so that
// a benchmark can time the start-up as a user sees it from outside the process.
class QuitAfterFirstPaint final : public QObject {
public:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Paint && !quitting_) {
            quitting_ = true;
            // Queued, so that the children painted in the same pass finish first.
            QTimer::singleShot(0, qApp, [] {
                std::fputs("painted\n", stdout);
                std::fflush(stdout);
                QCoreApplication::quit();
            });
        }
        return QObject::eventFilter(watched, event);
    }

private:
    bool quitting_ = false;
};

} // namespace

int main(int argc, char** argv)
{
    TuneAllocatorForLargeSongs();
    // The batch commands need no display, so they are decided before any window exists.
    if (IsBatchCommand(argc, argv))
        return RunBatchCommand(argc, argv);

    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("brontavel"));
    // QApplication has taken its own options out of argv; what is left are the
    // bytes as given, which name the file (QApplication::arguments() would
    // replace the bytes that are not UTF-8).
    int first = 1;
    if (first < argc && std::strcmp(argv[first], "--") == 0)
        ++first;
    QByteArray commandLine;
    for (int i = first; i < argc; ++i) {
        if (i > first)
            commandLine += ' ';
        commandLine += argv[i];
    }

    QtPrompter prompter;
    ExecDialogRunner runner;
    MainWindow window(prompter, runner);
    prompter.SetOwner(&window);
    if (!window.Startup(commandLine, ProgramFolder()))
        return 1;
    QuitAfterFirstPaint quitAfterPaint;
    if (qEnvironmentVariableIsSet("BRONTAVEL_EXIT_AFTER_FIRST_PAINT"))
        window.installEventFilter(&quitAfterPaint);
    window.ShowCentred();
    return app.exec();
}
