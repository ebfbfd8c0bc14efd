// The file chooser (Form2): a drive list (the mounted volumes), a folder list
// and a list of the folder's MIDI files. It is created once and afterwards
// only hidden, so it opens again where the user left it. Its folder and the
// program's current directory move together.
#pragma once

#include "buttononlydialog.h"
#include "filepath.h"

class Prompter;
class QComboBox;
class QListWidget;
class QListWidgetItem;
class QPushButton;

class FileChooser final : public ButtonOnlyDialog {
    Q_OBJECT
public:
    FileChooser(Prompter& prompter, QWidget* parent);

    // The result value: set to the chosen path by "&Ok" and a double click on a
    // file, left alone by "&Cancel". Folders and files are listed and chosen by
    // the bytes of their names, so a name that is not UTF-8 is listed (shown with
    // U+FFFD) and the file chosen is the one named.
    FilePath Tag;

    const FilePath& FolderPath() const { return folder_; }

private:
    void Drive1_Change(int index);
    void Dir1_Change(QListWidgetItem* item);
    void Command1_Click(); // Ok
    void Command2_Click(); // Cancel
    void Command3_Click(); // Refresh

    void FillDrives();
    // Moves the folder and file lists to folder; false (and nothing changed) when it cannot be read.
    bool ShowFolder(const FilePath& folder);
    bool FillFiles(const FilePath& folder);
    void PlaceControls();

    Prompter& prompter_;
    FilePath folder_;
    // The drive the folder list shows: the volume of folder_, or the drive last moved to.
    QString drive_;
    QComboBox* drive1_ = nullptr;
    QListWidget* dir1_ = nullptr;
    QListWidget* file1_ = nullptr;
    QPushButton* command1_ = nullptr;
    QPushButton* command2_ = nullptr;
    QPushButton* command3_ = nullptr;
};
