// The file chooser on its own and through Open: the MIDI files of a folder in
// any letter case, moving between folders, the three failure messages, the
// joined path, and leaving only through its buttons.
#include "filechooser.h"
#include "nativefile.h"
#include "smfbuilder.h"
#include "uifixture.h"
#include "uimessages.h"

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QKeyEvent>
#include <QListWidget>
#include <QPushButton>
#include <QtTest>

#include <sys/stat.h>

namespace {

// Gives the row texts from top to bottom, trimmed at both ends, so the comparisons see only the
// names whatever space a row is indented with.
QStringList Items(const QListWidget* list)
{
    QStringList items;
    for (int i = 0; i < list->count(); ++i)
        items.append(list->item(i)->text().trimmed());
    return items;
}

// Opening for writing creates an empty file, or empties one that is already there; the QFile
// destructor closes it on return.
void Touch(const QString& path)
{
    QFile file(path);
    file.open(QIODevice::WriteOnly);
}

// A folder with MIDI files in several letter cases, other files and two subfolders.
struct ChooserFixture {
    // Declared before Chooser, which is built on it: members are destroyed in reverse order, so
    // the chooser goes first while its prompter still exists.
    FakePrompter Prompter;
    QTemporaryDir Folder;
    // Read by the member initialiser, so it holds the old directory before the constructor body
    // changes it.
    QString Before = QDir::currentPath();
    std::unique_ptr<FileChooser> Chooser;

    ChooserFixture()
    {
        // Four names must be listed. The other three are near misses: another suffix, a name with
        // .mid in the middle but ending in .bak, and "mid" without a dot.
        for (const char* name : {"a.mid", "B.MID", "c.midi", "D.Midi", "notes.txt", "e.mid.bak", "mid"})
            Touch(Folder.filePath(QString::fromLatin1(name)));
        QDir(Folder.path()).mkdir(QStringLiteral("inner"));
        // A folder named like a MIDI file: it must turn up among the folders and not among the
        // files.
        QDir(Folder.path()).mkdir(QStringLiteral("other.mid"));
        Touch(Folder.filePath(QStringLiteral("inner/x.mid")));
        // Has to come before the chooser is made, as the tests expect it to start in the current
        // directory, which is now the temporary folder.
        QDir::setCurrent(Folder.path());
        Chooser = std::make_unique<FileChooser>(Prompter, nullptr);
        Chooser->show();
    }
    // The body runs before the members are destroyed, so the process has left the temporary folder
    // by the time Folder removes it.
    ~ChooserFixture() { QDir::setCurrent(Before); }

    // The three finders look a control up by its object name. The chooser owns what they return,
    // and a wrong name gives null.
    QListWidget* Files() const { return Chooser->findChild<QListWidget*>(QStringLiteral("File1")); }
    QListWidget* Folders() const { return Chooser->findChild<QListWidget*>(QStringLiteral("Dir1")); }
    QPushButton* Button(const char* name) const { return Chooser->findChild<QPushButton*>(QString::fromLatin1(name)); }
    // Opens a folder as the keyboard does: select its row, then press Return. The match is on the
    // end of the row text, so indentation before the name does no harm, and the first match wins.
    // A failed QVERIFY leaves only this helper; the calling test runs on.
    void OpenFolder(const QString& name) const
    {
        const auto found = Folders()->findItems(name, Qt::MatchEndsWith);
        QVERIFY(!found.isEmpty());
        Folders()->setCurrentItem(found.front());
        QTest::keyClick(Folders(), Qt::Key_Return);
    }
};

// Picks entry index of a drop-down list with the keyboard: F4 opens it, the
// arrow keys move to the entry and Return chooses it, as it does for the
// entry already chosen.
void Choose(QComboBox* list, int index)
{
    list->setFocus();
    QTest::keyClick(list, Qt::Key_F4);
    QAbstractItemView* popup = list->view();
    // Without the popup the keys below would have no list to act on. QFAIL returns from this
    // function only, not from the test that called it.
    if (!popup->isVisible())
        QFAIL("the list did not open");
    // At most one of the two loops runs. From entry 0 to entry 2 this one presses Down twice; from
    // 2 to 0 the next one presses Up twice; for the entry already chosen neither runs and only
    // Return is sent. The count relies on the popup starting at the current entry.
    for (int at = list->currentIndex(); at < index; ++at)
        QTest::keyClick(popup, Qt::Key_Down);
    for (int at = list->currentIndex(); at > index; --at)
        QTest::keyClick(popup, Qt::Key_Up);
    QTest::keyClick(popup, Qt::Key_Return);
}

} // namespace

// Each test builds its own ChooserFixture, so a folder that one test moves into, changes or
// deletes does not affect the next.
class TestFileChooser : public QObject {
    Q_OBJECT

private slots:
    void listsMidiFilesInAnyCase()
    {
        ChooserFixture f;
        QCOMPARE(f.Chooser->objectName(), QStringLiteral("Form2"));
        QCOMPARE(f.Chooser->windowTitle(), QStringLiteral("Select a file..."));
        QCOMPARE(Items(f.Files()), QStringList({"a.mid", "B.MID", "c.midi", "D.Midi"}));
        // Only the last two rows are compared. The rows above them depend on where the system puts
        // temporary folders, so their number and text are not fixed.
        QCOMPARE(Items(f.Folders()).mid(Items(f.Folders()).size() - 2), QStringList({"inner", "other.mid"}));
        // The canonical path is compared because the temporary path may lead through a symbolic
        // link, which the chooser's path shows resolved.
        QCOMPARE(f.Chooser->FolderPath().Display(), QDir(f.Folder.path()).canonicalPath());
        QCOMPARE(f.Button("Command1")->text(), QStringLiteral("&Ok"));
        QCOMPARE(f.Button("Command2")->text(), QStringLiteral("&Cancel"));
        QCOMPARE(f.Button("Command3")->text(), QStringLiteral("&Refresh"));
        auto* drives = f.Chooser->findChild<QComboBox*>(QStringLiteral("Drive1"));
        QVERIFY(drives->count() > 0);
        // The drive shown must be a leading part of the folder's path, whichever drives the
        // machine has.
        QVERIFY(f.Chooser->FolderPath().Display().startsWith(drives->currentText()));
    }

    void tabOrderFollowsTheLists()
    {
        ChooserFixture f;
        QStringList order;
        QWidget* w = f.Chooser->findChild<QWidget*>(QStringLiteral("Drive1"));
        // Walks the focus chain and keeps the widgets that Tab can reach, skipping the rest. The
        // chain is a ring, so with fewer than six such widgets the walk would come round, repeat
        // names and fail the comparison.
        while (order.size() < 6) {
            if (w->focusPolicy() & Qt::TabFocus)
                order.append(w->objectName());
            w = w->nextInFocusChain();
        }
        QCOMPARE(order, QStringList({"Drive1", "Dir1", "File1", "Command1", "Command2", "Command3"}));
    }

    // An empty pick selects no file, and an empty button stands for a double click on the file. A
    // tag that begins with a slash is relative to the chooser's folder; any other is compared as
    // it is.
    void buttonsSetTheResult_data()
    {
        QTest::addColumn<QString>("pick");
        QTest::addColumn<QString>("button");
        QTest::addColumn<QString>("tag");
        QTest::addColumn<int>("result");
        QTest::newRow("Ok on a file") << "c.midi" << "Command1" << "/c.midi" << int(QDialog::Accepted);
        // Accepting with no file selected still writes Tag: the folder followed by a bare slash.
        QTest::newRow("Ok with no file") << "" << "Command1" << "/" << int(QDialog::Accepted);
        QTest::newRow("Cancel") << "c.midi" << "Command2" << "untouched" << int(QDialog::Rejected);
        QTest::newRow("double click") << "D.Midi" << "" << "/D.Midi" << int(QDialog::Accepted);
    }
    void buttonsSetTheResult()
    {
        QFETCH(QString, pick);
        QFETCH(QString, button);
        QFETCH(QString, tag);
        QFETCH(int, result);
        ChooserFixture f;
        // A known value put in beforehand shows that Cancel leaves Tag alone, while the accepting
        // rows must replace it.
        f.Chooser->Tag = FilePath::FromNative("untouched");
        // value(0) gives null when nothing matches, so both an empty pick and a missing file leave
        // the list without a selection.
        QListWidgetItem* item = pick.isEmpty() ? nullptr : f.Files()->findItems(pick, Qt::MatchExactly).value(0);
        if (item)
            f.Files()->setCurrentItem(item);
        // The signal is emitted directly, so this row tests the chooser's answer to a double click
        // and not the mouse handling; real mouse events are used in
        // listsAndOpensNamesThatAreNotText.
        if (button.isEmpty())
            emit f.Files()->itemDoubleClicked(item);
        else
            f.Button(button.toLatin1().constData())->click();
        const QString folder = f.Chooser->FolderPath().Display();
        // With the folder /tmp/t, "/c.midi" becomes /tmp/t/c.midi, so a missing or doubled
        // separator in the joined path fails here.
        QCOMPARE(f.Chooser->Tag.Display(), tag.startsWith(QLatin1Char('/')) ? folder + tag : tag);
        QVERIFY(!f.Chooser->isVisible());
        QCOMPARE(f.Chooser->result(), result);
        QCOMPARE(f.Prompter.Calls.size(), std::size_t(0));
    }

    void foldersMoveTheCurrentDirectory()
    {
        ChooserFixture f;
        f.OpenFolder(QStringLiteral("inner"));
        const QString inner = QDir(f.Folder.filePath(QStringLiteral("inner"))).canonicalPath();
        QCOMPARE(f.Chooser->FolderPath().Display(), inner);
        // Opening a folder moves the whole process there as well, not just the lists; the
        // fixture's destructor undoes it.
        QCOMPARE(QDir::currentPath(), inner);
        QCOMPARE(Items(f.Files()), QStringList({"x.mid"}));
        // The folder has no subfolders, so its own row is the last one in the list.
        QCOMPARE(Items(f.Folders()).last(), QStringLiteral("inner"));
        // The way back up: the parent is itself a row of the folder list, found by its own name.
        f.OpenFolder(QDir(f.Folder.path()).dirName());
        QCOMPARE(Items(f.Files()), QStringList({"a.mid", "B.MID", "c.midi", "D.Midi"}));
        QCOMPARE(f.Prompter.Calls.size(), std::size_t(0));
    }

    void failuresLeaveTheListsAsTheyWere_data()
    {
        QTest::addColumn<QString>("what");
        QTest::addColumn<QString>("message");
        QTest::newRow("folder") << "folder" << QString::fromLatin1(uimsg::FolderError.data());
        QTest::newRow("refresh") << "refresh" << QString::fromLatin1(uimsg::RefreshError.data());
        QTest::newRow("drive") << "drive" << QString::fromLatin1(uimsg::DriveError.data());
    }
    void failuresLeaveTheListsAsTheyWere()
    {
        QFETCH(QString, what);
        QFETCH(QString, message);
        ChooserFixture f;
        // Refresh is tested by deleting the folder the chooser stands in, so it first moves into a
        // subfolder and the fixture's own folder survives.
        if (what == QLatin1String("refresh"))
            f.OpenFolder(QStringLiteral("inner"));
        // Taken after that move and before the failure, so for "refresh" these are the subfolder
        // and its x.mid, which must still be shown once the folder is gone.
        const QString folder = f.Chooser->FolderPath().Display();
        const QStringList files = Items(f.Files());
        if (what == QLatin1String("folder")) {
            // The list is not reread after the removal, so the row is still there to be opened and
            // the failure comes from entering the folder.
            QDir(f.Folder.filePath(QStringLiteral("inner"))).removeRecursively();
            f.OpenFolder(QStringLiteral("inner"));
        } else if (what == QLatin1String("refresh")) {
            QDir(folder).removeRecursively();
            f.Button("Command3")->click();
        } else {
            auto* drives = f.Chooser->findChild<QComboBox*>(QStringLiteral("Drive1"));
            const QString missing = f.Folder.filePath(QStringLiteral("no such volume"));
            // The path serves both as the text shown and as the entry's data.
            drives->addItem(missing, missing);
            drives->setCurrentIndex(drives->count() - 1);
            // Setting the index from code does not emit activated, which Qt reserves for a choice
            // by the user, so the test emits it.
            emit drives->activated(drives->count() - 1);
            QCOMPARE(drives->currentText(), missing);
        }
        // Exactly one message: a failure must neither pass in silence nor be reported twice.
        QCOMPARE(f.Prompter.Calls.size(), std::size_t(1));
        QCOMPARE(QString::fromStdString(f.Prompter.Calls[0].Text), message);
        QCOMPARE(f.Prompter.Calls[0].Icon, PromptIcon::Critical);
        QCOMPARE(f.Chooser->FolderPath().Display(), folder);
        QCOMPARE(Items(f.Files()), files);
    }

    // A name that is not UTF-8 is listed (shown with U+FFFD), and double-clicking
    // it opens the file named by those bytes, not the one named with U+FFFD.
    void listsAndOpensNamesThatAreNotText()
    {
        WindowFixture w;
        ChooserFixture f;
        // A lone byte E9 is not valid UTF-8, so it decodes to U+FFFD and the real name cannot be
        // recovered from the text.
        const NativeFile odd(QFile::encodeName(f.Folder.path()), "s\xe9.mid");
        const NativeFile folder(QFile::encodeName(f.Folder.path()), "\xff");
        QVERIFY(odd.Write(Song0(1, 96, {Hex("00 90 3C 40 60 80 3C 00 00 FF 2F 00")})));
        // Made through the system call with the raw bytes, because a QString cannot carry the byte
        // FF into a file name.
        QVERIFY(::mkdir(folder.Path.constData(), 0755) == 0);
        const NativeFile inside(folder.Path, "in\xe9.mid");
        QVERIFY(inside.Write(Song0(1, 96, {Hex("00 FF 2F 00")})));
        // The decoded twin: Qt's way of naming would reach this one instead.
        const NativeFile twin(QFile::encodeName(f.Folder.path()), "s\xef\xbf\xbd.mid");
        // The twin holds a single zero byte and is no MIDI file, so opening it by mistake cannot
        // pass for loading the song.
        QVERIFY(twin.Write(Hex("00")));
        f.Button("Command3")->click();
        // Both files show the same text, so the list has two equal rows and only the bytes behind
        // them differ.
        QCOMPARE(Items(f.Files()).count(QStringLiteral("s\uFFFD.mid")), 2);

        // The fixture has already made its folder the current one. The window's chooser is a
        // separate object from f.Chooser, and it is the one the scripts below drive.
        w.Start(QString());
        w.Window->show();
        QVERIFY(QTest::qWaitForWindowExposed(w.Window.get()));
        // Queued before the click, because the dialog runs within the click and the script has to
        // be waiting for it. It works on the dialog it is given.
        w.Runner.Scripts.push_back([&](QDialog& dialog) {
            auto* files = dialog.findChild<QListWidget*>(QStringLiteral("File1"));
            // The twins sort by their bytes: the one that is not UTF-8 (e9) first.
            const QListWidgetItem* item = files->findItems(QStringLiteral("s\uFFFD.mid"), Qt::MatchExactly).value(0);
            QVERIFY(item);
            // The rectangle is in viewport coordinates, which is why the mouse events go to the
            // viewport and not to the list.
            const QPoint centre = files->visualItemRect(item).center();
            QTest::mouseClick(files->viewport(), Qt::LeftButton, {}, centre);
            QTest::mouseDClick(files->viewport(), Qt::LeftButton, {}, centre);
        });
        // Command2 of the window is Open, while the chooser's button of the same name is Cancel.
        QTest::mouseClick(w.Button(QStringLiteral("Command2")), Qt::LeftButton);
        // Compared as bytes: the decoded paths of the two twins are equal and could not tell which
        // file was opened.
        QCOMPARE(w.Window->Document().Path().Native(), odd.Path);
        QVERIFY(!w.Window->Document().CurrentSong().IsEmpty());
        QCOMPARE(w.Caption(), Loaded(QFile::decodeName(odd.Path)));
        QCOMPARE(w.Prompter.Calls.size(), std::size_t(0));
        // Closes the song, so the checks after the second Open cannot be met by the one loaded
        // first.
        QTest::mouseClick(w.Button(QStringLiteral("Command3")), Qt::LeftButton);

        // Into the folder whose name is not UTF-8, and the file in it.
        w.Runner.Scripts.push_back([&](QDialog& dialog) {
            auto* folders = dialog.findChild<QListWidget*>(QStringLiteral("Dir1"));
            const QListWidgetItem* item = folders->findItems(QStringLiteral("\uFFFD"), Qt::MatchEndsWith).value(0);
            QVERIFY(item);
            const QPoint centre = folders->visualItemRect(item).center();
            QTest::mouseClick(folders->viewport(), Qt::LeftButton, {}, centre);
            QTest::mouseDClick(folders->viewport(), Qt::LeftButton, {}, centre);
            auto* files = dialog.findChild<QListWidget*>(QStringLiteral("File1"));
            QCOMPARE(Items(files), QStringList({QStringLiteral("in\uFFFD.mid")}));
            // Here the file is chosen by selecting its row and pressing Ok, where the first script
            // double-clicked.
            files->setCurrentRow(0);
            QTest::mouseClick(dialog.findChild<QPushButton*>(QStringLiteral("Command1")), Qt::LeftButton);
        });
        QTest::mouseClick(w.Button(QStringLiteral("Command2")), Qt::LeftButton);
        QCOMPARE(w.Window->Document().Path().Native(), inside.Path);
        QVERIFY(!w.Window->Document().CurrentSong().IsEmpty());
        QCOMPARE(w.Prompter.Calls.size(), std::size_t(0));
    }

    void onlyANewDriveMovesTheFolder()
    {
        ChooserFixture f;
        f.OpenFolder(QStringLiteral("inner"));
        const QString inner = f.Chooser->FolderPath().Display();
        auto* drives = f.Chooser->findChild<QComboBox*>(QStringLiteral("Drive1"));
        // The entry of the drive the folder lies on, kept so that the test can return to it after
        // choosing others.
        const int shown = drives->currentIndex();
        // Two more drives: one that holds a MIDI file, one that is gone.
        QTemporaryDir otherDrive;
        Touch(otherDrive.filePath(QStringLiteral("z.mid")));
        const QString other = QDir(otherDrive.path()).canonicalPath();
        const QString missing = f.Folder.filePath(QStringLiteral("no such volume"));
        drives->addItem(other, other);
        drives->addItem(missing, missing);
        // Hands over the messages so far and clears them, so each later check sees only what has
        // been said since.
        const auto said = [&f] {
            const std::vector<std::string> texts = f.Prompter.Texts();
            f.Prompter.Calls.clear();
            return texts;
        };

        // Choosing the drive already shown must leave the folder at inner and not jump to the top
        // of the drive.
        Choose(drives, shown);
        QCOMPARE(f.Chooser->FolderPath().Display(), inner);
        QCOMPARE(QDir::currentPath(), inner);
        QCOMPARE(Items(f.Files()), QStringList({"x.mid"}));

        // The two added entries are the last ones: with one real drive the indices are 0 for it, 1
        // for the other folder and 2 for the missing one.
        Choose(drives, drives->count() - 1);
        QCOMPARE(said(), std::vector<std::string>{std::string(uimsg::DriveError)});
        // After the failure the list keeps showing the missing drive although the folder has not
        // moved, so the drive shown and the folder's drive can differ.
        QCOMPARE(drives->currentIndex(), drives->count() - 1);
        QCOMPARE(f.Chooser->FolderPath().Display(), inner);
        // Back to the drive the folder is on: nothing to move; the gone one again: tried again.
        Choose(drives, shown);
        QCOMPARE(f.Chooser->FolderPath().Display(), inner);
        QVERIFY(f.Prompter.Calls.empty());
        Choose(drives, drives->count() - 1);
        QCOMPARE(said(), std::vector<std::string>{std::string(uimsg::DriveError)});

        // The entry before the last is the folder that exists, so now the path, the current
        // directory and the file list all move together.
        Choose(drives, drives->count() - 2);
        QCOMPARE(f.Chooser->FolderPath().Display(), other);
        QCOMPARE(QDir::currentPath(), other);
        QCOMPARE(Items(f.Files()), QStringList({"z.mid"}));
        QVERIFY(f.Prompter.Calls.empty());
    }

    void refreshRereadsTheFolder()
    {
        ChooserFixture f;
        Touch(f.Folder.filePath(QStringLiteral("new.MIDI")));
        // The list does not follow the disk by itself: the new file appears only once Refresh is
        // pressed.
        QVERIFY(!Items(f.Files()).contains(QStringLiteral("new.MIDI")));
        f.Button("Command3")->click();
        QVERIFY(Items(f.Files()).contains(QStringLiteral("new.MIDI")));
    }

    void onlyItsButtonsCloseIt()
    {
        ChooserFixture f;
        // The window offers no close button, and Escape, close() and reject() are then tried in
        // turn. Each must leave the chooser on the screen.
        QVERIFY(!(f.Chooser->windowFlags() & Qt::WindowCloseButtonHint));
        QTest::keyClick(f.Chooser.get(), Qt::Key_Escape);
        QVERIFY(f.Chooser->isVisible());
        // close() returns false when the widget refuses the close event.
        QVERIFY(!f.Chooser->close());
        QVERIFY(f.Chooser->isVisible());
        f.Chooser->reject();
        QVERIFY(f.Chooser->isVisible());
        f.Button("Command2")->click();
        QVERIFY(!f.Chooser->isVisible());
    }

    void openKeepsTheChooserBetweenUses()
    {
        WindowFixture w;
        ChooserFixture f;
        w.Start(QString());
        // Set by the first script and compared in the second, so it has to outlive both.
        QDialog* first = nullptr;
        w.Runner.Scripts.push_back([&](QDialog& dialog) {
            first = &dialog;
            auto* folders = dialog.findChild<QListWidget*>(QStringLiteral("Dir1"));
            folders->setCurrentItem(folders->findItems(QStringLiteral("inner"), Qt::MatchEndsWith).value(0));
            QTest::keyClick(folders, Qt::Key_Return);
            // Cancelled after moving into inner: the folder must be kept even when no file was
            // chosen.
            dialog.findChild<QPushButton*>(QStringLiteral("Command2"))->click();
        });
        w.Click(QStringLiteral("Command2"));
        // Entering inner moved the current directory too. Putting it back means that the second
        // use can show inner only if the chooser remembers it.
        QDir::setCurrent(f.Folder.path());
        const QString inner = QDir(f.Folder.filePath(QStringLiteral("inner"))).canonicalPath();
        w.Runner.Scripts.push_back([&](QDialog& dialog) {
            // A failed check returns from the script only, not from the test.
            QCOMPARE(&dialog, first);
            QCOMPARE(static_cast<FileChooser&>(dialog).FolderPath().Display(), inner);
            QCOMPARE(Items(dialog.findChild<QListWidget*>(QStringLiteral("File1"))), QStringList({"x.mid"}));
            dialog.findChild<QPushButton*>(QStringLiteral("Command2"))->click();
        });
        w.Click(QStringLiteral("Command2"));
        // Confirms that both scripts ran, without which the checks inside them would prove
        // nothing.
        QCOMPARE(w.Runner.Runs, 2);
        QVERIFY(!w.Runner.LeftOpen);
        QCOMPARE(w.Caption(), QStringLiteral("Brontavel v0.3 - No Midi file loaded"));
    }
};

// Supplies main() with the QApplication that widgets need and runs the private slots as tests. The
// moc output is included below because the Q_OBJECT class is defined in this source file.
QTEST_MAIN(TestFileChooser)
#include "tst_filechooser.moc"
