// The file chooser (Form2): a drive list (the mounted volumes), a folder list
// and a list of the folder's MIDI files. It is created once and afterwards
// only hidden, so it opens again where the user left it. Its folder and the
// program's current directory move together.
#pragma once

#include "buttononlydialog.h"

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
    // file, left alone by "&Cancel".
    QString Tag;

    QString FolderPath() const { return folder_; }

    // folder joined with name by the platform's separator, exactly one at a root.
    static QString JoinPath(const QString& folder, const QString& name);

private:
    void Drive1_Change(int index);
    void Dir1_Change(QListWidgetItem* item);
    void Command1_Click(); // Ok
    void Command2_Click(); // Cancel
    void Command3_Click(); // Refresh

    void FillDrives();
    // Moves the folder and file lists to folder; false (and nothing changed) when it cannot be read.
    bool ShowFolder(const QString& folder);
    bool FillFiles(const QString& folder);
    void PlaceControls();

    Prompter& prompter_;
    QString folder_;
    // The drive the folder list shows: the volume of folder_, or the drive last moved to.
    QString drive_;
    QComboBox* drive1_ = nullptr;
    QListWidget* dir1_ = nullptr;
    QListWidget* file1_ = nullptr;
    QPushButton* command1_ = nullptr;
    QPushButton* command2_ = nullptr;
    QPushButton* command3_ = nullptr;
};
