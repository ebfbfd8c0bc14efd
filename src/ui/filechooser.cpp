/*
 * Lets the user walk volumes and folders and leaves the chosen path in Tag. A choice in the drive
 * or folder list goes to ShowFolder, which reads the folder, refills both lists, picks the
 * matching drive and sets folder_; Refresh takes the shorter way through FillFiles. The file list
 * holds bare names, so they mean something only together with folder_, to which Ok joins the
 * selected one. The helpers report failure by returning false, and the slots turn that into a
 * message.
 */
#include "filechooser.h"

#include "dialogcontrols.h"
#include "folderlisting.h"
#include "prompter.h"
#include "uimessages.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QListWidget>
#include <QPushButton>
#include <QStorageInfo>
#include <QStyle>

#include <cmath>

namespace {

// Holds a name's native bytes: a full path for an item of dir1_, a bare file name for one of
// file1_. The displayed text can't stand in for it, since it is indented or altered for display.
constexpr int PathRole = Qt::UserRole;

// The names the chooser lists as songs, in any letter case.
bool IsMidiName(const QByteArray& name)
{
    const QByteArray lower = name.toLower();
    return lower.endsWith(".mid") || lower.endsWith(".midi");
}

FilePath ItemPath(const QListWidgetItem* item)
{
    return FilePath::FromNative(item->data(PathRole).toByteArray());
}

// The volume a folder is on. In a chroot or a container the mount table may
// not name the root the process sees; there everything is on that root.
QString DriveOf(const QString& path)
{
    const QString root = QStorageInfo(path).rootPath();
    return root.isEmpty() ? QDir::rootPath() : root;
}

} // namespace

FileChooser::FileChooser(Prompter& prompter, QWidget* parent) : ButtonOnlyDialog(parent), prompter_(prompter)
{
    setObjectName(QStringLiteral("Form2"));
    setWindowTitle(QStringLiteral("Select a file..."));
    setModal(true);

    drive1_ = MakeControl<QComboBox>(this, "Drive1");
    dir1_ = MakeControl<QListWidget>(this, "Dir1");
    file1_ = MakeControl<QListWidget>(this, "File1");
    command1_ = MakeButton(this, "Command1", "&Ok");
    command2_ = MakeButton(this, "Command2", "&Cancel");
    command3_ = MakeButton(this, "Command3", "&Refresh");
    setTabOrder(drive1_, dir1_);
    setTabOrder(dir1_, file1_);
    setTabOrder(file1_, command1_);
    setTabOrder(command1_, command2_);
    setTabOrder(command2_, command3_);

    // The drives come first because ShowFolder searches drive1_ for the volume of the folder it
    // shows.
    FillDrives();
    ShowFolder(CurrentFolder().value_or(FilePath::FromNative("/")));

    // activated reports only the user's choices, so the setCurrentIndex call in ShowFolder does
    // not come back here as a drive change.
    connect(drive1_, &QComboBox::activated, this, &FileChooser::Drive1_Change);
    connect(dir1_, &QListWidget::itemActivated, this, &FileChooser::Dir1_Change);
    connect(file1_, &QListWidget::itemDoubleClicked, this, &FileChooser::Command1_Click);
    connect(command1_, &QPushButton::clicked, this, &FileChooser::Command1_Click);
    connect(command2_, &QPushButton::clicked, this, &FileChooser::Command2_Click);
    connect(command3_, &QPushButton::clicked, this, &FileChooser::Command3_Click);
    PlaceControls();
}

// Runs once, from the constructor, and appends without clearing, so a second call would list every
// volume twice.
void FileChooser::FillDrives()
{
    const QString current = DriveOf(QDir::currentPath());
    QStringList roots;
    for (const QStorageInfo& volume : QStorageInfo::mountedVolumes()) {
        if (volume.isValid() && !roots.contains(volume.rootPath()))
            roots.append(volume.rootPath());
    }
    // The current volume can be missing from the mounted ones, as when DriveOf falls back to the
    // root; it is added so that the list has an entry to select.
    if (!roots.contains(current))
        roots.prepend(current);
    for (const QString& root : roots) {
        drive1_->addItem(root, root);
        if (root == current)
            drive1_->setCurrentIndex(drive1_->count() - 1);
    }
}

bool FileChooser::FillFiles(const FilePath& folder)
{
    // The folder is read before the list is cleared, so a failed refresh keeps the names already
    // shown.
    const std::optional<FolderEntries> entries = ListFolder(folder);
    if (!entries)
        return false;
    file1_->clear();
    for (const QByteArray& name : entries->Files) {
        if (!IsMidiName(name))
            continue;
        auto* item = new QListWidgetItem(FilePath::FromNative(name).Display(), file1_);
        item->setData(PathRole, name);
    }
    return true;
}

bool FileChooser::ShowFolder(const FilePath& folder)
{
    const FilePath path = AbsoluteCleanPath(folder);
    const std::optional<FolderEntries> entries = ListFolder(path);
    // EnterFolder comes last so that a folder that can't be listed is never entered. folder_, the
    // drive and the folder list change only past this point.
    if (!entries || !FillFiles(path) || !EnterFolder(path))
        return false;
    folder_ = path;
    // A folder list that walked onto another volume shows that volume as the
    // drive: the longest volume root the folder lies in.
    int drive = -1;
    qsizetype longest = -1;
    for (int i = 0; i < drive1_->count(); ++i) {
        const QByteArray root = FilePath::FromText(drive1_->itemData(i).toString()).Native();
        // The slash keeps a root from matching half a name: with roots "/" and "/home", the path
        // "/home/songs" lies in both and the longer "/home" wins, while "/homework" lies only in
        // "/".
        const bool inside = path.Native() == root || path.Native().startsWith(root.endsWith('/') ? root : root + '/');
        if (inside && root.size() > longest) {
            drive = i;
            longest = root.size();
        }
    }
    // When no listed root holds the path, drive_ still gets its volume, but the combo box keeps
    // its old entry.
    drive_ = drive >= 0 ? drive1_->itemData(drive).toString() : DriveOf(path.Display());
    if (drive >= 0)
        drive1_->setCurrentIndex(drive);

    // The folder list shows the way down from the root, then the subfolders.
    dir1_->clear();
    const QIcon open = style()->standardIcon(QStyle::SP_DirOpenIcon);
    const QIcon closed = style()->standardIcon(QStyle::SP_DirClosedIcon);
    const auto add = [&](const QIcon& icon, int depth, const QByteArray& name, const FilePath& step) {
        const QString shown = QString(depth * 2, QLatin1Char(' ')) + FilePath::FromNative(name).Display();
        auto* item = new QListWidgetItem(icon, shown, dir1_);
        item->setData(PathRole, step.Native());
    };
    FilePath step = FilePath::FromNative("/");
    add(open, 0, step.Native(), step);
    int depth = 1;
    // For "/home/songs" the split gives "", "home" and "songs". The empty part is skipped, "home"
    // gets depth 1 and "songs" depth 2, and the subfolders follow at depth 3, indented by six
    // spaces. For "/" all parts are empty and the subfolders start at depth 1.
    for (const QByteArray& name : path.Native().split('/')) {
        if (name.isEmpty())
            continue;
        step = step.Joined(name);
        add(open, depth++, name, step);
    }
    // Must come before the subfolders are added, while the last row is still the folder being
    // shown.
    dir1_->setCurrentRow(dir1_->count() - 1);
    for (const QByteArray& name : entries->Folders)
        add(closed, depth, name, path.Joined(name));
    return true;
}

void FileChooser::Drive1_Change(int index)
{
    // The list reports every choice, also of the drive it shows already; only a
    // new drive moves the folder list. A drive that could not be read is new
    // until it has been shown.
    const QString drive = drive1_->itemData(index).toString();
    if (drive == drive_)
        return;
    // On failure drive_ keeps its old value although the combo box shows the new choice. Picking
    // the old drive again then returns above without listing it anew, and picking the unread one
    // tries again.
    if (!ShowFolder(FilePath::FromText(drive))) {
        prompter_.ShowError(uimsg::DriveError);
        return;
    }
    drive_ = drive;
}

void FileChooser::Dir1_Change(QListWidgetItem* item)
{
    // ItemPath takes the path out of the item before ShowFolder clears dir1_, which deletes that
    // item.
    if (!item || !ShowFolder(ItemPath(item)))
        prompter_.ShowError(uimsg::FolderError);
}

// Rereads only the files; the subfolders and the drives stay as they were listed.
void FileChooser::Command3_Click()
{
    if (!FillFiles(folder_))
        prompter_.ShowError(uimsg::RefreshError);
}

void FileChooser::Command1_Click()
{
    const QListWidgetItem* file = file1_->currentItem();
    // An item can be current through keyboard focus alone without being selected, so being current
    // does not count as a choice. Without a selected file an empty name is joined to the folder,
    // and the dialog is still accepted.
    const bool chosen = file && file->isSelected();
    Tag = folder_.Joined(chosen ? file->data(PathRole).toByteArray() : QByteArray());
    Finish(Accepted);
}

void FileChooser::Command2_Click()
{
    Finish(Rejected);
}

void FileChooser::PlaceControls()
{
    // The layout is given in pixels at 96 dpi and scaled once, at construction. At 144 dpi the
    // scale is 1.5, so the width 597 becomes 895.5, rounded to 896, and a height of 21 becomes 32.
    const double scale = logicalDpiX() / 96.0;
    const auto px = [scale](int v) { return static_cast<int>(std::lround(v * scale)); };
    const auto place = [&](QWidget* widget, int left, int top, int width, int height) {
        widget->setGeometry(px(left), px(top), px(width), px(height));
    };
    setFixedSize(px(597), px(325));
    place(dir1_, 4, 4, 293, 291);
    place(file1_, 300, 4, 293, 292);
    place(drive1_, 4, 300, 293, 21);
    place(command3_, 304, 300, 92, 21);
    place(command1_, 402, 300, 92, 21);
    place(command2_, 500, 300, 92, 21);
}
