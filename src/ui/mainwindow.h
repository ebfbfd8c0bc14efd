// The editor's main window (Form1): it owns the document with the one song,
// shows the header and one track's events, and hosts every command.
// Its handlers stay thin: the work is done by the core routines they call.
#pragma once

#include "editordialogs.h"
#include "eventline.h"
#include "listrefresh.h"
#include "nametables.h"
#include "song.h"
#include "songdocument.h"
#include "textencoding.h"
#include "timecolumn.h"
#include "timeframe.h"

#include <QPoint>
#include <QWidget>

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

class ChangeEventsDialog;
class DialogRunner;
class EventListModel;
class GoToDialog;
class FileChooser;
class FindDialog;
class ListContextMenu;
class MoveDialog;
enum class FindAction;
class Prompter;
class QDragEnterEvent;
class QDropEvent;
class QKeyEvent;
class QMenu;
class SongPlayer;
class QCheckBox;
class QComboBox;
class QFrame;
class QGroupBox;
class QLabel;
class QListView;
class QMenu;
class QAction;
class QPushButton;
class QRadioButton;
class RepairDialog;

// How the window shows the song, apart from the document.
struct DisplayState {
    bool UseFlats = false;
    // Set while Command6 ticks every filter box, so that the list is rebuilt once.
    bool SuppressFilterRefresh = false;
};

// What LoadSong does before it shows the song.
enum class LoadMode {
    ReadFile,    // read the document's file into the song first
    RefreshOnly, // only show the song as it is now
};

class MainWindow final : public QWidget {
    Q_OBJECT
public:
    MainWindow(Prompter& prompter, DialogRunner& runner, QWidget* parent = nullptr);
    ~MainWindow() override;

    // Start-up in its fixed order; commandLine is the raw argument text, as the
    // bytes of argv: the file it names is opened by exactly those bytes. The name
    // tables are looked for beside programFolder, then in its ../share/brontavel. False
    // when the program cannot run (a name table is missing); the message has been shown.
    bool Startup(const QByteArray& commandLine, const QString& programFolder);
    void ShowCentred();

    const SongDocument& Document() const { return document_; }
    const DisplayState& Display() const { return display_; }
    const Song& CurrentSong() const { return document_.CurrentSong(); }
    // The track shown, 1-based; 0 without a song.
    int CurrentTrack() const;

    void LoadSong(LoadMode mode);
    // The "&Save Midi file" command.
    void SaveSong();
    // -1 rebuilds the whole list of the current track; p >= 0 redraws the selected line p.
    void RefreshEventList(int position);
    void UpdateMoveButtons();
    // Marks a change made outside the history (which cannot be undone), then
    // shows the mark: Changed, "]*", Revert enabled.
    void MarkEdited();
    // The caption's mark and Revert as the document's edited state says.
    void ShowEditedMark();
    // Ctrl+Z and the event list's "Undo" entry; Ctrl+Y, Ctrl+Shift+Z and "Redo".
    void UndoStep();
    void RedoStep();
    // Opens the editor of event eventIndex of the current track.
    void EditEvent(EditOrigin origin, int eventIndex);

    // The selected line (0-based), the first of several, -1 for none; selecting
    // runs the selection handler.
    int SelectedLine() const;
    void SelectLine(int line);
    // The list's selection of many lines (mainwindow_selection.cpp).
    int SelectedCount() const;
    // The selected lines, ascending.
    std::vector<int> SelectedRows() const;
    // Selects exactly these lines (ascending), the first one current and in view.
    void SelectRows(const std::vector<int>& rows);

    // Playback of the song (mainwindow_playback.cpp); the player takes its seam from here.
    SongPlayer& Playback() { return *player_; }
    // The event list's right-click menu; each command adds its section to it.
    ListContextMenu& ListMenu() { return *listMenu_; }

protected:
    void closeEvent(QCloseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    // Building and placing the controls (mainwindow_layout.cpp).
    void BuildControls();
    void ConnectControls();
    void PlaceControls();

    // File commands.
    void Command1_Click();  // About
    void Command2_Click();  // Open
    void Command3_Click();  // Close
    void Command4_Click();  // Exit
    void Command7_Click();  // Revert
    void Command8_Click();  // Save
    // Close with its question; false when the user kept the song.
    bool CloseSong();
    // Reads the document's file (for a revert, again), or after the reader's
    // error the repaired song the user takes (mainwindow_repair.cpp); false
    // when there is no song.
    bool OpenOrRepair(bool revert);
    bool OfferRepair();

    // Event list, filters and selection (mainwindow_list.cpp).
    void Combo1_Click();
    void Check1_Click(int index);
    void Command6_Click(int index);
    void Option1_Click(int index);
    void List1_Click();
    EventFilter CurrentFilter() const;
    void SetPerEventButtons(bool enabled);

    // The event editor's commands (mainwindow_edit.cpp) and the whole-song
    // transforms (mainwindow_transforms.cpp).
    void Command5_Click();          // Add Event
    void Command9_Click(int index); // Up / Dn
    void Command10_Click();         // Time
    void Command11_Click();         // Edit
    void Command12_Click();         // Delete
    void List1_DblClick();          // as Edit
    void Label3_MouseDown();        // format conversion
    void Label5_MouseDown();        // time-division change
    void Check1_MouseDown(int index); // Note Off converter, boxes 1 and 2
    void ApplyListRefresh(ListRefresh refresh);
    // The division label anew, and the list with its selection when the times moved.
    void ShowDivisionChange(bool retimed);
    // Selects the first line showing eventIndex (none when it is filtered out) and
    // runs the selection handler even when the selection stays.
    void SelectEventLine(int eventIndex);

    void UpdateCaption();
    void SetSongControls(bool loaded);

    void BuildPlayback();
    void AddPlaybackEntries(QMenu& menu, QPoint at);
    // Space and Escape on the list; true when the key was playback's.
    bool PlaybackKey(const QKeyEvent& key);
    // From the time of the line's event; from the start for -1.
    void PlayFromLine(int line);
    void StopPlayback();
    void ShowPlayedTick(qint64 tick);
    // The time and text drop-downs, the played time, Go To and files dropped
    // on the window (mainwindow_view.cpp).
    void BuildViewControls();
    void PlaceViewControls();
    void LoadViewSettings();
    // Keeps the two choices for the next run, once the user has made one.
    void SaveViewSettings();
    void Combo2_Click(); // Time
    void Combo3_Click(); // Text
    // Makes the line current and the one a Shift+click or Shift+arrow extends from.
    void AnchorAt(const QModelIndex& index);
    // The list anew in the chosen unit and encoding, the selected lines kept.
    void RebuildKeepingSelection();
    void GoTo_Click();
    void ShowPlayedTime(qint64 tick);
    // The list's unit and encoding set on the model before a rebuild.
    void PrepareListView();
    // Reads bars and clock time while the list shows them; empty for ticks.
    TimeReader ListTimeReader() const;
    // The encoding of the text dialogs and the data viewer, for the event to edit.
    void PrepareTextDialogs(int t, int eventIndex);

    // The undo history's commands (mainwindow_history.cpp).
    void BuildHistoryCommands();
    void UpdateHistoryCommands();
    // Shows the song as a step left it: its track, list and selection, the header.
    void ShowStep(const StepEffect& effect);
    // Selects the first line showing eventIndex or a later event, else the last line.
    void SelectNearestEventLine(int eventIndex);

    // Commands on many events (mainwindow_selection.cpp, mainwindow_clipboard.cpp).
    void BuildSelectionCommands();
    void AddSelectionEntries(QMenu& menu);
    void AddClipboardEntries(QMenu& menu);
    // The event numbers of the selected lines, ascending.
    std::vector<int> SelectedEvents() const;
    // Selects the lines of the events (ascending); none shown: the line nearest the first.
    void SelectEvents(const std::vector<int>& events);
    // Shows what a command on many events of track t did.
    void ShowBulkOutcome(int t, const BulkOutcome& outcome);
    void DeleteSelectedEvents(SongDocument::RemovalStyle style);
    void MoveSelectedEvents();
    void ChangeSelectedEvents();
    void FindEvents();
    void FindAgain(FindAction action);
    void ApplyFind(FindAction action, const EventCriteria& criteria);
    void CopySelection();
    void CutSelection();
    void PasteClipboard();
    struct SelectionCommands {
        QAction* Find = nullptr;
        QAction* FindNext = nullptr;
        QAction* FindPrevious = nullptr;
        QAction* Change = nullptr;
        QAction* Cut = nullptr;
        QAction* Copy = nullptr;
        QAction* Paste = nullptr;
        QAction* DeleteKey = nullptr;
        // Made on first use, owned by the window.
        FindDialog* FindWindow = nullptr;
        ChangeEventsDialog* ChangeWindow = nullptr;
        MoveDialog* MoveWindow = nullptr;
        // What the last Find looked for: F3 and Shift+F3 look for it again.
        std::optional<EventCriteria> LastFind;
        TextEncoding LastFindEncoding = TextEncoding::Latin1; // its text's bytes are in this one
    } selection_;

    Prompter& prompter_;
    DialogRunner& runner_;
    EditorDialogs dialogs_{*this, prompter_};
    SongDocument document_;
    // The document's song, which the handlers read and change in place.
    Song& song_ = document_.EditableSong();
    DisplayState display_;
    std::optional<NameTables> names_;
    EventListModel* model_ = nullptr;
    SongPlayer* player_ = nullptr;
    std::unique_ptr<ListContextMenu> listMenu_;
    FileChooser* chooser_ = nullptr;
    RepairDialog* repairDialog_ = nullptr;
    QAction* undoAction_ = nullptr;
    QAction* redoAction_ = nullptr;
    GoToDialog* goTo_ = nullptr;
    TimeUnit timeUnit_ = TimeUnit::Ticks;
    TextEncoding textEncoding_ = TextEncoding::Latin1;
    bool viewChosen_ = false;
    // The maps of the song that plays, for the played time.
    std::unique_ptr<SongTime> playedTime_;
    struct ViewControls {
        QComboBox* Combo2 = nullptr; // Time
        QComboBox* Combo3 = nullptr; // Text
        QLabel* Label9 = nullptr;    // the played time
    } view_;

    struct Controls {
        QPushButton* Command1 = nullptr;
        QPushButton* Command2 = nullptr;
        QPushButton* Command3 = nullptr;
        QPushButton* Command4 = nullptr;
        QPushButton* Command5 = nullptr;
        std::array<QPushButton*, 2> Command6{};
        QPushButton* Command7 = nullptr;
        QPushButton* Command8 = nullptr;
        std::array<QPushButton*, 2> Command9{};
        QPushButton* Command10 = nullptr;
        QPushButton* Command11 = nullptr;
        QPushButton* Command12 = nullptr;
        QGroupBox* Frame1 = nullptr;
        QGroupBox* Frame2 = nullptr;
        QGroupBox* Frame3 = nullptr;
        QGroupBox* Frame4 = nullptr;
        QGroupBox* Frame5 = nullptr;
        std::array<QLabel*, 4> Label1{}; // indices 1, 2, 3, 6 in this order
        QLabel* Label3 = nullptr;
        QLabel* Label4 = nullptr;
        QLabel* Label5 = nullptr;
        QLabel* Label8 = nullptr;
        QComboBox* Combo1 = nullptr;
        std::array<QRadioButton*, 2> Option1{};
        std::array<QCheckBox*, FilterCount> Check1{};
        QFrame* Line1 = nullptr;
        QListView* List1 = nullptr;
    } ui_;
};
