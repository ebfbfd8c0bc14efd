// The main window's playback: Space on the event list plays the song from the
// selected event's time (or the start) and stops it again, Escape stops, the
// list's context menu has the same commands, and the line that sounds is marked
// and kept in view without touching the selection.
#include "mainwindow.h"

#include "eventlistmodel.h"
#include "listcontextmenu.h"
#include "songplayer.h"

#include <QKeyEvent>
#include <QListView>
#include <QMenu>
#include <QUndoStack>

void MainWindow::BuildPlayback()
{
    player_ = new SongPlayer(prompter_, this);
    connect(player_, &SongPlayer::PlayedTickChanged, this, &MainWindow::ShowPlayedTick);
    ui_.List1->installEventFilter(this);
    ui_.List1->setContextMenuPolicy(Qt::CustomContextMenu);
    // Without a song the list has nothing to offer.
    connect(ui_.List1, &QWidget::customContextMenuRequested, this, [this](const QPoint& at) {
        if (!song_.IsEmpty())
            listMenu_->Open(ui_.List1->viewport(), at);
    });
    listMenu_->AddSection([this](QMenu& menu, QPoint at) { AddPlaybackEntries(menu, at); });
    // Every change to the song, an undo and a redo among them, passes the history.
    connect(&document_.History().Stack(), &QUndoStack::indexChanged, this, &MainWindow::StopPlayback);
}

void MainWindow::AddPlaybackEntries(QMenu& menu, QPoint at)
{
    const bool loaded = CurrentTrack() != 0;
    const QModelIndex under = ui_.List1->indexAt(at);
    const int line = under.isValid() ? under.row() : SelectedLine();
    QAction* here = menu.addAction(QStringLiteral("Play from here"), this, [this, line] { PlayFromLine(line); });
    here->setEnabled(loaded && line >= 0);
    QAction* start = menu.addAction(QStringLiteral("Play from the start"), this, [this] { PlayFromLine(-1); });
    start->setEnabled(loaded);
    QAction* stop = menu.addAction(QStringLiteral("Stop"), this, &MainWindow::StopPlayback);
    stop->setEnabled(player_->IsPlaying());
}

bool MainWindow::PlaybackKey(const QKeyEvent& key)
{
    if (key.modifiers() != Qt::NoModifier && key.modifiers() != Qt::KeypadModifier)
        return false;
    if (key.key() == Qt::Key_Escape && player_->IsPlaying()) {
        StopPlayback();
        return true;
    }
    if (key.key() != Qt::Key_Space)
        return false;
    if (player_->IsPlaying())
        StopPlayback();
    else
        PlayFromLine(SelectedLine());
    return true;
}

void MainWindow::PlayFromLine(int line)
{
    const int t = CurrentTrack();
    if (t == 0)
        return;
    std::int32_t from = 0;
    if (line >= 0 && line < model_->rowCount())
        from = song_.Event(t, model_->EventAt(line)).Time;
    // Playback keeps its own copy: the song may change while it sounds, and
    // the change stops it.
    player_->Play(std::make_shared<const Song>(song_), t, from);
}

void MainWindow::StopPlayback()
{
    player_->Stop();
}

void MainWindow::ShowPlayedTick(qint64 tick)
{
    const int row = tick < 0 ? -1 : model_->RowSoundingAt(tick);
    model_->SetPlayedRow(row);
    if (row >= 0)
        ui_.List1->scrollTo(model_->index(row));
}
