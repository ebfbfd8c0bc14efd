// The main window's undo and redo: the two commands with their keys, the event
// list's right-click menu that holds them, and the display after a step, which
// shows the song as the original command left it.
#include "mainwindow.h"

#include "eventlistmodel.h"
#include "listcontextmenu.h"
#include "uimessages.h"

#include <QAction>
#include <QComboBox>
#include <QListView>
#include <QMenu>
#include <QPushButton>
#include <QSignalBlocker>

namespace {

// Every key the platform names for the command, and the given ones besides.
QList<QKeySequence> Keys(QKeySequence::StandardKey key, const QList<QKeySequence>& also)
{
    QList<QKeySequence> keys = QKeySequence::keyBindings(key);
    for (const QKeySequence& extra : also)
        if (!keys.contains(extra))
            keys.append(extra);
    return keys;
}

QString EntryText(std::string_view command, const QString& step)
{
    QString text = QString::fromLatin1(command.data(), static_cast<qsizetype>(command.size()));
    if (!step.isEmpty())
        text += QLatin1Char(' ') + step;
    return text;
}

} // namespace

void MainWindow::BuildHistoryCommands()
{
    undoAction_ = new QAction(this);
    undoAction_->setObjectName(QStringLiteral("UndoAction"));
    undoAction_->setShortcuts(Keys(QKeySequence::Undo, {QKeySequence(Qt::CTRL | Qt::Key_Z)}));
    redoAction_ = new QAction(this);
    redoAction_->setObjectName(QStringLiteral("RedoAction"));
    redoAction_->setShortcuts(Keys(QKeySequence::Redo, {QKeySequence(Qt::CTRL | Qt::Key_Y),
                                                        QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z)}));
    // The keys work in whichever control of the window has the focus.
    for (QAction* action : {undoAction_, redoAction_}) {
        action->setShortcutContext(Qt::WindowShortcut);
        addAction(action);
    }
    connect(undoAction_, &QAction::triggered, this, &MainWindow::UndoStep);
    connect(redoAction_, &QAction::triggered, this, &MainWindow::RedoStep);

    listMenu_->AddSection([this](QMenu& menu, QPoint) {
        UpdateHistoryCommands();
        menu.addAction(undoAction_);
        menu.addAction(redoAction_);
    });

    const QUndoStack& stack = document_.History().Stack();
    connect(&stack, &QUndoStack::indexChanged, this, &MainWindow::UpdateHistoryCommands);
    connect(&stack, &QUndoStack::cleanChanged, this, &MainWindow::ShowEditedMark);
    UpdateHistoryCommands();
}

void MainWindow::UpdateHistoryCommands()
{
    const SongHistory& history = document_.History();
    undoAction_->setText(EntryText(uimsg::UndoEntry, history.UndoName()));
    redoAction_->setText(EntryText(uimsg::RedoEntry, history.RedoName()));
    undoAction_->setEnabled(history.CanUndo());
    redoAction_->setEnabled(history.CanRedo());
}

void MainWindow::UndoStep()
{
    if (const std::optional<StepEffect> effect = document_.Undo())
        ShowStep(*effect);
}

void MainWindow::RedoStep()
{
    if (const std::optional<StepEffect> effect = document_.Redo())
        ShowStep(*effect);
}

void MainWindow::ShowStep(const StepEffect& effect)
{
    switch (effect.Change) {
    case SongChange::Events:
        if (effect.Track >= 1 && effect.Track <= song_.TrackCount()) {
            {
                const QSignalBlocker quiet(ui_.Combo1);
                ui_.Combo1->setCurrentIndex(effect.Track - 1);
            }
            Combo1_Click();
            // A step on many events with nothing selected on its side selects nothing.
            if (effect.Selection.empty() && effect.Event != 0)
                SelectNearestEventLine(effect.Event);
            else
                SelectEvents(effect.Selection);
        }
        break;
    case SongChange::Format:
        LoadSong(LoadMode::RefreshOnly);
        break;
    case SongChange::Division:
        ShowDivisionChange(effect.Retimed);
        break;
    case SongChange::AllEvents:
        RefreshEventList(-1);
        break;
    }
    ShowEditedMark();
}

void MainWindow::SelectNearestEventLine(int eventIndex)
{
    const int rows = model_->rowCount();
    int line = rows - 1;
    for (int row = 0; row < rows; ++row)
        if (model_->EventAt(row) >= eventIndex) {
            line = row;
            break;
        }
    SelectLine(line);
    List1_Click();
}
