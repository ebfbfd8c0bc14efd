// The editor window as a module of its own: the program opens it only when the
// window is wanted, so that a batch command never loads the window's libraries.
#include "dialogrunner.h"
#include "fileio.h"
#include "mainwindow.h"
#include "qtprompter.h"
#include "windowentry.h"

#include <QApplication>
#include <QEvent>
#include <QStringList>
#include <QTimer>

#include <cstdio>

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
    QStringList arguments = QApplication::arguments();
    arguments.removeFirst();
    if (!arguments.isEmpty() && arguments.front() == QLatin1String("--"))
        arguments.removeFirst();

    QtPrompter prompter;
    ExecDialogRunner runner;
    MainWindow window(prompter, runner);
    prompter.SetOwner(&window);
    if (!window.Startup(arguments.join(QLatin1Char(' ')), ProgramFolder()))
        return 1;
    QuitAfterFirstPaint quitAfterPaint;
    if (qEnvironmentVariableIsSet("BRONTAVEL_EXIT_AFTER_FIRST_PAINT"))
        window.installEventFilter(&quitAfterPaint);
    window.ShowCentred();
    return app.exec();
}
