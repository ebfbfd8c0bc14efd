#include "filechooser.h"

#include "dialogcontrols.h"
#include "prompter.h"
#include "uimessages.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QListWidget>
#include <QPushButton>
#include <QStorageInfo>
#include <QStyle>

#include <cmath>

namespace {

constexpr int PathRole = Qt::UserRole;

// Lists the entries of folder, or nothing when it is gone or cannot be read.
std::optional<QStringList> Entries(const QString& folder, QDir::Filters filters, const QStringList& patterns = {})
{
    const QDir dir(folder);
    if (folder.isEmpty() || !dir.exists() || !dir.isReadable())
        return std::nullopt;
    // Without QDir::CaseSensitive the patterns match .MID and .Midi as well.
    return dir.entryList(patterns, filters | QDir::NoDotAndDotDot, QDir::Name | QDir::IgnoreCase);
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

    FillDrives();
    ShowFolder(QDir::currentPath());

    connect(drive1_, &QComboBox::activated, this, &FileChooser::Drive1_Change);
    connect(dir1_, &QListWidget::itemActivated, this, &FileChooser::Dir1_Change);
    connect(file1_, &QListWidget::itemDoubleClicked, this, &FileChooser::Command1_Click);
    connect(command1_, &QPushButton::clicked, this, &FileChooser::Command1_Click);
    connect(command2_, &QPushButton::clicked, this, &FileChooser::Command2_Click);
    connect(command3_, &QPushButton::clicked, this, &FileChooser::Command3_Click);
    PlaceControls();
}

QString FileChooser::JoinPath(const QString& folder, const QString& name)
{
    const QChar separator = QDir::separator();
    if (folder.endsWith(separator) || folder.endsWith(QLatin1Char('/')))
        return folder + name;
    return folder + separator + name;
}

void FileChooser::FillDrives()
{
    const QString current = QStorageInfo(QDir::currentPath()).rootPath();
    for (const QStorageInfo& volume : QStorageInfo::mountedVolumes()) {
        if (!volume.isValid())
            continue;
        drive1_->addItem(volume.rootPath(), volume.rootPath());
        if (volume.rootPath() == current)
            drive1_->setCurrentIndex(drive1_->count() - 1);
    }
}

bool FileChooser::FillFiles(const QString& folder)
{
    const auto files = Entries(folder, QDir::Files, {QStringLiteral("*.mid"), QStringLiteral("*.midi")});
    if (!files)
        return false;
    file1_->clear();
    file1_->addItems(*files);
    return true;
}

bool FileChooser::ShowFolder(const QString& folder)
{
    const QString path = QDir::cleanPath(QFileInfo(folder).absoluteFilePath());
    const auto subfolders = Entries(path, QDir::Dirs);
    if (!subfolders || !FillFiles(path) || !QDir::setCurrent(path))
        return false;
    folder_ = path;
    // A folder list that walked onto another volume shows that volume as the drive.
    drive_ = QStorageInfo(path).rootPath();
    const int drive = drive1_->findData(drive_);
    if (drive >= 0)
        drive1_->setCurrentIndex(drive);

    // The folder list shows the way down from the root, then the subfolders.
    dir1_->clear();
    QStringList chain;
    for (QDir dir(path);; ) {
        chain.prepend(dir.absolutePath());
        if (dir.isRoot() || !dir.cdUp())
            break;
    }
    const QIcon open = style()->standardIcon(QStyle::SP_DirOpenIcon);
    const QIcon closed = style()->standardIcon(QStyle::SP_DirClosedIcon);
    int depth = 0;
    for (const QString& step : chain) {
        const QString name = QDir(step).isRoot() ? step : QFileInfo(step).fileName();
        auto* item = new QListWidgetItem(open, QString(depth * 2, QLatin1Char(' ')) + name, dir1_);
        item->setData(PathRole, step);
        ++depth;
    }
    dir1_->setCurrentRow(dir1_->count() - 1);
    for (const QString& name : *subfolders) {
        auto* item = new QListWidgetItem(closed, QString(depth * 2, QLatin1Char(' ')) + name, dir1_);
        item->setData(PathRole, JoinPath(path, name));
    }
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
    if (!ShowFolder(drive)) {
        prompter_.ShowError(uimsg::DriveError);
        return;
    }
    drive_ = drive;
}

void FileChooser::Dir1_Change(QListWidgetItem* item)
{
    if (!item || !ShowFolder(item->data(PathRole).toString()))
        prompter_.ShowError(uimsg::FolderError);
}

void FileChooser::Command3_Click()
{
    if (!FillFiles(folder_))
        prompter_.ShowError(uimsg::RefreshError);
}

void FileChooser::Command1_Click()
{
    const QListWidgetItem* file = file1_->currentItem();
    const bool chosen = file && file->isSelected();
    Tag = JoinPath(folder_, chosen ? file->text() : QString());
    Finish(Accepted);
}

void FileChooser::Command2_Click()
{
    Finish(Rejected);
}

void FileChooser::PlaceControls()
{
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
