// The editor window as a module of its own: the program opens it only when the
// window is wanted, so that a batch command never loads the window's libraries.
#include "dialogrunner.h"
#include "fileio.h"
#include "mainwindow.h"
#include "qtprompter.h"
#include "windowentry.h"

#include <QApplication>
#include <QByteArray>
#include <QEvent>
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

extern "C" __attribute__((visibility("default"))) int brontavel_window_main(int argc, char** argv)
{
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
