// Playback in the window, through the seam that puts an offline driver in place
// of the audio device: Space, Escape and the list's context menu, the marked
// line, and what stops it.
#include "eventlistmodel.h"
#include "fakeoutputs.h"
#include "liveplayer.h"
#include "smfbuilder.h"
#include "songplayer.h"
#include "soundmessages.h"
#include "uifixture.h"

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QListView>
#include <QMenu>
#include <QPushButton>
#include <QTemporaryDir>
#include <QtTest>

#include <chrono>
#include <cmath>
#include <functional>
#include <future>
#include <vector>

namespace {

const QString SoundFont = QStringLiteral("/usr/share/sounds/sf2/TimGM6mb.sf2");
constexpr int Ticks = 4; // between the notes: 20.8 ms at 96 per beat and 120 BPM

// 150 notes, one every 4 ticks, each ended by the next: 301 lines with End Of Track.
ByteString LongTrack()
{
    std::string hex = "00 C0 00 00 90 30 60";
    char step[32];
    for (int n = 1; n < 150; ++n) {
        std::snprintf(step, sizeof step, " %02X 80 %02X 00 00 90 %02X 60", Ticks, 0x30 + (n - 1) % 40, 0x30 + n % 40);
        hex += step;
    }
    return Body(hex.c_str());
}

struct PlaybackFixture : WindowFixture {
    LivePlayer* Offline = nullptr;
    QListView* List = nullptr;

    // Starts the window on the long song with a player whose buffers come when
    // Pull asks, from the sound font given, through the output made (by
    // default one that closes at once, without waiting for a fade).
    bool StartWith(const QString& soundFont = SoundFont,
                   std::function<std::unique_ptr<OutputStream>()> output = {},
                   std::chrono::milliseconds hangLimit = std::chrono::seconds(30))
    {
        Window->Playback().SetFactory([this, soundFont, output, hangLimit] {
            auto player = output ? std::make_unique<LivePlayer>(soundFont.toStdString(), output(), hangLimit)
                                 : std::make_unique<LivePlayer>(soundFont.toStdString(), AudioOutput::Manual);
            Offline = player.get();
            return PlayerSetup{std::move(player), soundFont, {}};
        });
        return Open();
    }
    // Starts the window on the long song with the player factory set before.
    bool Open()
    {
        const QString path = Write("long.mid", Song0(1, 96, {LongTrack()}));
        if (!Start(path))
            return false;
        Window->show();
        List = Find<QListView>("List1");
        List->setFocus();
        return QTest::qWaitForWindowExposed(Window.get());
    }

    // Lets the offline driver take the given seconds of sound, then lets the
    // window take the player's notices. Returns the loudest sample.
    float Hear(double seconds)
    {
        Offline->WaitIdle();
        std::vector<float> left(512), right(512);
        float peak = 0.0f;
        for (int done = 0; done < seconds * 44100 && Offline->Pull(left.data(), right.data(), 512); done += 512)
            for (int i = 0; i < 512; ++i)
                peak = std::max({peak, std::abs(left[i]), std::abs(right[i])});
        QCoreApplication::sendPostedEvents();
        return peak;
    }

    int PlayedRow() const
    {
        for (int row = 0; row < List->model()->rowCount(); ++row)
            if (List->model()->index(row, 0).data(EventListModel::PlayedRole).toBool())
                return row;
        return -1;
    }

    void ClickLine(int row, Qt::KeyboardModifiers modifiers = {})
    {
        List->scrollTo(List->model()->index(row, 0));
        QTest::mouseClick(List->viewport(), Qt::LeftButton, modifiers,
                          List->visualRect(List->model()->index(row, 0)).center());
    }

    int SelectedCount() const { return static_cast<int>(List->selectionModel()->selectedIndexes().size()); }

    QMenu* OpenMenu(int row)
    {
        // Through the window, as the system delivers it: the window turns the
        // right button into the context-menu request.
        List->scrollTo(List->model()->index(row, 0));
        const QRect line = List->visualRect(List->model()->index(row, 0));
        const QPoint at = List->viewport()->mapTo(Window.get(), line.center());
        QTest::mouseClick(Window->windowHandle(), Qt::RightButton, {}, at);
        return qobject_cast<QMenu*>(QApplication::activePopupWidget());
    }
};

// Playback's entries: the section after the undo history's.
QStringList EntriesOf(const QMenu& menu, bool enabledOnly)
{
    QStringList entries;
    int section = 0;
    for (const QAction* action : menu.actions()) {
        if (action->isSeparator())
            ++section;
        else if (section == 1 && (!enabledOnly || action->isEnabled()))
            entries << action->text();
    }
    return entries;
}

void Choose(QMenu& menu, const QString& entry)
{
    for (QAction* action : menu.actions())
        if (action->text() == entry) {
            QTest::mouseClick(&menu, Qt::LeftButton, {}, menu.actionGeometry(action).center());
            return;
        }
    QFAIL(qPrintable("no menu entry " + entry));
}

} // namespace

class TestPlayback : public QObject {
    Q_OBJECT

private slots:
    void initTestCase()
    {
        QVERIFY2(QFile::exists(SoundFont), "the playback tests need Debian's timgm6mb-soundfont (tools/deps installs it)");
    }

    void spacePlaysFromTheSelectedEventAndStops()
    {
        PlaybackFixture f;
        QVERIFY(f.StartWith());
        f.ClickLine(101); // the note on at tick 200
        QCOMPARE(f.Window->SelectedLine(), 101);
        QTest::keyClick(f.List, Qt::Key_Space);
        QVERIFY(f.Window->Playback().IsPlaying());
        QVERIFY(f.Hear(1.0) > 0.01f);
        // One second is 192 ticks: the line of tick 392 sounds, the selection stays.
        const int played = f.PlayedRow();
        QVERIFY2(played >= 193 && played <= 197, qPrintable(QString::number(played)));
        QCOMPARE(f.Window->SelectedLine(), 101);
        QVERIFY(f.List->viewport()->rect().intersects(f.List->visualRect(f.List->model()->index(played, 0))));
        QTest::keyClick(f.List, Qt::Key_Space);
        QVERIFY(!f.Window->Playback().IsPlaying());
        QCOMPARE(f.PlayedRow(), -1);
        f.Offline->WaitIdle();
        std::vector<float> buffer(64);
        QVERIFY(!f.Offline->Pull(buffer.data(), buffer.data(), 64));
        QVERIFY(f.Prompter.Calls.empty());
    }

    void spaceWithManyLinesSelectedPlaysFromTheFirst()
    {
        PlaybackFixture f;
        QVERIFY(f.StartWith());
        f.ClickLine(120);
        f.ClickLine(101, Qt::ShiftModifier); // the note on at tick 200 .. tick 236
        f.ClickLine(250, Qt::ControlModifier); // the current line, not the first
        QCOMPARE(f.SelectedCount(), 21);
        QTest::keyClick(f.List, Qt::Key_Space);
        QVERIFY(f.Window->Playback().IsPlaying());
        QVERIFY(f.Hear(1.0) > 0.01f);
        const int played = f.PlayedRow();
        QVERIFY2(played >= 193 && played <= 197, qPrintable(QString::number(played)));
        QVERIFY(!f.Find<QLabel>("Label9")->text().isEmpty());
        // Playing neither narrows nor moves the selection; stopping neither.
        QCOMPARE(f.SelectedCount(), 21);
        QTest::keyClick(f.List, Qt::Key_Space);
        QVERIFY(!f.Window->Playback().IsPlaying());
        QCOMPARE(f.SelectedCount(), 21);
        QCOMPARE(f.Window->SelectedLine(), 101);
        QCOMPARE(f.Find<QLabel>("Label9")->text(), QString());
    }

    void spaceWithoutSelectionPlaysFromTheStartAndEscapeStops()
    {
        PlaybackFixture f;
        QVERIFY(f.StartWith());
        QCOMPARE(f.Window->SelectedLine(), -1);
        QTest::keyClick(f.List, Qt::Key_Space);
        QVERIFY(f.Hear(0.1) > 0.01f);
        // The last buffer began at 4096 frames, tick 17.8: the note on at tick 16 sounds.
        QCOMPARE(f.PlayedRow(), 9);
        QTest::keyClick(f.List, Qt::Key_Escape);
        QVERIFY(!f.Window->Playback().IsPlaying());
        QCOMPARE(f.PlayedRow(), -1);
    }

    void playedTimeIsShownInTheChosenUnit_data()
    {
        QTest::addColumn<int>("downs"); // Down presses on the Time drop-down
        QTest::addColumn<QString>("shown");
        // As above: the last buffer began at tick 17.8, 88.5 ms in.
        QTest::newRow("ticks") << 0 << "17";
        QTest::newRow("bars") << 1 << "1:1:17";
        QTest::newRow("clock") << 2 << "0:00.089";
    }
    void playedTimeIsShownInTheChosenUnit()
    {
        QFETCH(int, downs);
        QFETCH(QString, shown);
        PlaybackFixture f;
        QVERIFY(f.StartWith());
        auto* unit = f.Find<QComboBox>("Combo2");
        unit->setFocus();
        for (int i = 0; i < downs; ++i)
            QTest::keyClick(unit, Qt::Key_Down);
        auto* played = f.Find<QLabel>("Label9");
        QCOMPARE(played->text(), QString());
        f.List->setFocus();
        QTest::keyClick(f.List, Qt::Key_Space);
        QVERIFY(f.Hear(0.1) > 0.01f);
        QCOMPARE(played->text(), shown);
        QTest::keyClick(f.List, Qt::Key_Escape);
        QCOMPARE(played->text(), QString());
    }

    void contextMenuPlaysAndStops()
    {
        PlaybackFixture f;
        QVERIFY(f.StartWith());
        QMenu* menu = f.OpenMenu(3);
        QVERIFY(menu);
        QCOMPARE(EntriesOf(*menu, false), (QStringList{"Play from here", "Play from the start", "Stop"}));
        QCOMPARE(EntriesOf(*menu, true), (QStringList{"Play from here", "Play from the start"}));
        Choose(*menu, "Play from here"); // line 3: the note on at tick 4
        QVERIFY(f.Hear(0.05) > 0.0f);
        // The last buffer began 2048 frames (8.9 ticks) in: the note on at tick 12.
        QCOMPARE(f.PlayedRow(), 7);
        // The right click selected its line, as a list does; the marked line leaves it.
        QCOMPARE(f.Window->SelectedLine(), 3);

        menu = f.OpenMenu(0);
        QVERIFY(menu);
        QCOMPARE(EntriesOf(*menu, true), (QStringList{"Play from here", "Play from the start", "Stop"}));
        Choose(*menu, "Stop");
        QVERIFY(!f.Window->Playback().IsPlaying());

        menu = f.OpenMenu(200);
        QVERIFY(menu);
        Choose(*menu, "Play from the start");
        // One buffer, at tick 0: the note on at tick 0, and the list scrolls back to it.
        f.Hear(0.01);
        QCOMPARE(f.PlayedRow(), 1);
        QVERIFY(f.List->viewport()->rect().intersects(f.List->visualRect(f.List->model()->index(1, 0))));
    }

    void changesCloseAndOpenStopPlayback_data()
    {
        QTest::addColumn<QString>("action");
        QTest::newRow("deleting an event") << "Command12";
        QTest::newRow("undoing the delete") << "undo";
        QTest::newRow("closing the song") << "Command3";
        QTest::newRow("exiting") << "Command4";
    }

    void changesCloseAndOpenStopPlayback()
    {
        QFETCH(QString, action);
        PlaybackFixture f;
        QVERIFY(f.StartWith());
        f.ClickLine(10);
        QTest::keyClick(f.List, Qt::Key_Space);
        QVERIFY(f.Hear(0.2) > 0.01f);
        f.Prompter.DefaultYes = true;
        if (action == "undo") {
            QTest::mouseClick(f.Button("Command12"), Qt::LeftButton);
            QTest::keyClick(f.List, Qt::Key_Space);
            QVERIFY(f.Hear(0.2) > 0.01f);
            QTest::keyClick(f.List, Qt::Key_Z, Qt::ControlModifier);
            QCOMPARE(f.Window->Document().State(), EditState::Unchanged);
        } else {
            QTest::mouseClick(f.Button(action), Qt::LeftButton);
        }
        QVERIFY(!f.Window->Playback().IsPlaying());
        QCOMPARE(f.PlayedRow(), -1);
        f.Offline->WaitIdle();
        std::vector<float> buffer(64);
        QVERIFY(!f.Offline->Pull(buffer.data(), buffer.data(), 64));
    }

    void missingSoundIsOneMessageAndEditingGoesOn()
    {
        PlaybackFixture f;
        f.Window->Playback().SetFactory([] { return PlayerSetup{nullptr, {}, QStringLiteral("No sound font\nhere.")}; });
        QVERIFY(f.Open());
        // Opening the song tried to get the player ready, and said nothing.
        QCoreApplication::sendPostedEvents();
        QVERIFY(f.Prompter.Calls.empty());
        QTest::keyClick(f.List, Qt::Key_Space);
        QCOMPARE(f.TakeTexts(), (Texts{"No sound font\r\nhere."}));
        QVERIFY(!f.Window->Playback().IsPlaying());
        // The list goes on working: a click selects, Space asks again.
        f.ClickLine(5);
        QCOMPARE(f.Window->SelectedLine(), 5);
        QTest::keyClick(f.List, Qt::Key_Space);
        QCOMPARE(f.TakeTexts().size(), std::size_t(1));
    }

    void soundFontIsLoadedOnceASongIsOpen()
    {
        // A copy of the font that is gone by the first Space: only a font
        // loaded beforehand can sound then.
        QTemporaryDir folder;
        const QString copy = folder.filePath("font.sf2");
        QVERIFY(QFile::copy(SoundFont, copy));
        PlaybackFixture f;
        QVERIFY(f.StartWith(copy));
        QCoreApplication::sendPostedEvents();
        QVERIFY(f.Offline);
        f.Offline->WaitIdle();
        QVERIFY(QFile::remove(copy));
        QTest::keyClick(f.List, Qt::Key_Space);
        QVERIFY(f.Hear(0.1) > 0.01f);
        QVERIFY(f.Prompter.Calls.empty());
    }

    void escapeFadesTheSoundOut()
    {
        PlaybackFixture f;
        QVERIFY(f.StartWith(SoundFont, [] { return std::make_unique<PacedByTest>(); }));
        f.ClickLine(101);
        QTest::keyClick(f.List, Qt::Key_Space);
        const float before = f.Hear(0.1);
        QVERIFY(before > 0.01f);
        QTest::keyClick(f.List, Qt::Key_Escape);
        QVERIFY(!f.Window->Playback().IsPlaying());
        std::vector<float> left(512), right(512);
        QVERIFY(f.Offline->Pull(left.data(), right.data(), 512));
        const std::string fault = FadeFault(left.data(), right.data(), 512, before, StopFadeFrames);
        QVERIFY2(fault.empty(), fault.c_str());
        f.Offline->WaitIdle();
        QVERIFY(!f.Offline->Pull(left.data(), right.data(), 512));
    }

    void soundServerThatStopsAnsweringIsSaidAndClosingDoesNotWait()
    {
        std::promise<void> release;
        std::shared_future<void> released = release.get_future().share();
        {
            PlaybackFixture f;
            QVERIFY(f.StartWith(SoundFont, [released] { return std::make_unique<Hanging>(released); },
                                std::chrono::milliseconds(100)));
            QTest::keyClick(f.List, Qt::Key_Space);
            // The player's watcher notices within a few of its limits.
            QTRY_VERIFY_WITH_TIMEOUT(!f.Prompter.Calls.empty(), 30000);
            QCOMPARE(f.TakeTexts(), (Texts{soundmsg::Failure({AudioFailure::OutputHung, {}}, SoundFont).toStdString()}));
            QVERIFY(!f.Window->Playback().IsPlaying());
            QCOMPARE(f.PlayedRow(), -1);
            // Closing the window while the output hangs: the window goes at once
            // (were it waited for, this would never return).
            f.Window.reset();
        }
        release.set_value();
    }

    void soundFontThatFailsIsOneMessage()
    {
        PlaybackFixture f;
        QVERIFY(f.StartWith(QStringLiteral("/nonexistent/font.sf2")));
        QTest::keyClick(f.List, Qt::Key_Space);
        f.Hear(0.1);
        const Texts texts = f.TakeTexts();
        QCOMPARE(texts.size(), std::size_t(1));
        QVERIFY2(QString::fromStdString(texts.front()).contains("/nonexistent/font.sf2 could not be loaded"),
                 texts.front().c_str());
        QVERIFY(!f.Window->Playback().IsPlaying());
        QCOMPARE(f.PlayedRow(), -1);
    }
};

QTEST_MAIN(TestPlayback)
#include "tst_playback.moc"
