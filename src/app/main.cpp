// Decides between the editor window and a batch command.
#include "commandline.h"
#include "dialogrunner.h"
#include "fileio.h"
#include "mainwindow.h"
#include "qtprompter.h"

#include <QApplication>
#include <QStringList>

int main(int argc, char** argv)
{
    // The batch commands need no display, so they are decided before any window exists.
    if (IsBatchCommand(argc, argv))
        return RunBatchCommand(argc, argv);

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
    window.ShowCentred();
    return app.exec();
}
