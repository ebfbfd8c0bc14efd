// The dialogs with drop-down lists: Channel Prefix/Port, Time Signature and Key
// Signature; their 256-item lists, the positions they show and the bytes they give back.
#include "channelprefixportdialog.h"
#include "dialogdriver.h"
#include "keysignaturedialog.h"
#include "smfbuilder.h"
#include "timesignaturedialog.h"

#include <QGroupBox>
#include <QLabel>

class TestListDialogs : public QObject {
    Q_OBJECT
private slots:
    void channelPrefixPortItems()
    {
        ChannelPrefixPortDialog dialog;
        const QStringList channels = Items(List(dialog, "Combo1_0"));
        const QStringList ports = Items(List(dialog, "Combo1_1"));
        QCOMPARE(channels.size(), 256);
        QCOMPARE(ports.size(), 256);
        QCOMPARE(channels[0], QString("0 (Channel 1)"));
        QCOMPARE(channels[15], QString("15 (Channel 16)"));
        QCOMPARE(channels[16], QString("16 (invalid)"));
        QCOMPARE(channels[255], QString("255 (invalid)"));
        for (int v = 0; v < 256; ++v)
            QCOMPARE(ports[v], QString::number(v));
        QVERIFY(List(dialog, "Combo1_0")->isHidden());
        QVERIFY(List(dialog, "Combo1_1")->isHidden());
        QCOMPARE(dialog.findChild<QGroupBox*>()->title(), QString("Value"));
    }

    void channelPrefixPort_data()
    {
        QTest::addColumn<int>("metaType");
        QTest::addColumn<QString>("data");
        QTest::addColumn<QString>("caption");
        QTest::addColumn<QString>("shownList");
        QTest::addColumn<QString>("shownText");
        QTest::addColumn<int>("choice");
        QTest::addColumn<QString>("stored");
        QTest::newRow("channel prefix 9") << 32 << "09" << "Edit Midi Channel Prefix Meta Event" << "Combo1_0"
                                          << "9 (Channel 10)" << 16 << "10";
        QTest::newRow("channel prefix invalid") << 32 << "C8" << "Edit Midi Channel Prefix Meta Event" << "Combo1_0"
                                                << "200 (invalid)" << 0 << "00";
        QTest::newRow("port 255") << 33 << "FF" << "Edit Midi Port Meta Event" << "Combo1_1" << "255" << 3 << "03";
    }
    void channelPrefixPort()
    {
        QFETCH(int, metaType);
        QFETCH(QString, data);
        QFETCH(QString, caption);
        QFETCH(QString, shownList);
        QFETCH(QString, shownText);
        QFETCH(int, choice);
        QFETCH(QString, stored);
        ChannelPrefixPortDialog dialog;
        // A use for the other type first: nothing of it may stay visible.
        dialog.Prepare(metaType == 32 ? 33 : 32, H("05"));
        dialog.Prepare(static_cast<std::uint8_t>(metaType), H(data));
        dialog.show();
        QCOMPARE(dialog.windowTitle(), caption);
        const QString hiddenList = shownList == "Combo1_0" ? "Combo1_1" : "Combo1_0";
        QVERIFY(List(dialog, shownList)->isVisible());
        QVERIFY(List(dialog, hiddenList)->isHidden());
        QCOMPARE(List(dialog, shownList)->currentText(), shownText);
        QCOMPARE(Shown(dialog.NewData()), data);
        List(dialog, shownList)->setCurrentIndex(choice);
        Click(dialog, "Command1_0");
        QVERIFY(dialog.Accepted());
        QCOMPARE(Shown(dialog.NewData()), stored);
    }

    void timeSignatureItems()
    {
        TimeSignatureDialog dialog;
        QStringList labels;
        for (int k = 0; k < 4; ++k)
            labels.append(Find<QLabel>(dialog, QString("Label1_%1").arg(k))->text());
        QCOMPARE(labels, QStringList({"Numerator:", "Denominator:", "Metronome Pulse:", "32nd Notes per Beat:"}));
        QCOMPARE(Find<QLabel>(dialog, "Label2")->text(),
                 QString("Certain value combinations are invalid. Do not edit these values if you don't know what "
                         "you're doing."));
        for (const int k : {0, 2, 3}) {
            const QStringList items = Items(List(dialog, QString("Combo1_%1").arg(k)));
            QCOMPARE(items.size(), 256);
            QCOMPARE(items.first(), QString("0"));
            QCOMPARE(items.last(), QString("255"));
        }
        const QStringList denominators = Items(List(dialog, "Combo1_1"));
        QCOMPARE(denominators.size(), 256);
        QCOMPARE(denominators.mid(0, 5), QStringList({"1", "2", "4", "8", "16"}));
        QCOMPARE(denominators[49], QString("562949953421312"));
        QCOMPARE(denominators[50], QString("1.12589990684262E+15"));
        QCOMPARE(denominators[255], QString("5.78960446186581E+76"));
    }

    void timeSignature_data()
    {
        QTest::addColumn<QString>("data");
        QTest::addColumn<QStringList>("shown");
        QTest::addColumn<int>("list");
        QTest::addColumn<int>("choice");
        QTest::addColumn<QString>("stored");
        QTest::newRow("6/8 to 6/4") << "06 03 24 08" << QStringList{"6", "8", "36", "8"} << 1 << 2 << "06 02 24 08";
        QTest::newRow("numerator 0 unchanged") << "00 02 18 08" << QStringList{"0", "4", "24", "8"} << 0 << 0
                                               << "00 02 18 08";
        QTest::newRow("largest values") << "FF FF FF FF"
                                        << QStringList{"255", "5.78960446186581E+76", "255", "255"} << 3 << 0
                                        << "FF FF FF 00";
    }
    void timeSignature()
    {
        QFETCH(QString, data);
        QFETCH(QStringList, shown);
        QFETCH(int, list);
        QFETCH(int, choice);
        QFETCH(QString, stored);
        TimeSignatureDialog dialog;
        dialog.Prepare(H("04 02 18 08"));
        dialog.Prepare(H(data));
        dialog.show();
        QStringList texts;
        for (int k = 0; k < 4; ++k)
            texts.append(List(dialog, QString("Combo1_%1").arg(k))->currentText());
        QCOMPARE(texts, shown);
        List(dialog, QString("Combo1_%1").arg(list))->setCurrentIndex(choice);
        Click(dialog, "Command1_0");
        QVERIFY(dialog.Accepted());
        QCOMPARE(Shown(dialog.NewData()), stored);
    }

    void keySignatureItems()
    {
        KeySignatureDialog dialog;
        const QStringList accidentals = Items(List(dialog, "Combo1"));
        QCOMPARE(accidentals.size(), 256);
        const std::pair<int, const char*> expected[] = {
            {0, "128 flats (invalid)"}, {120, "8 flats (invalid)"}, {121, "7 flats"},  {127, "1 flats"},
            {128, "None"},              {129, "1 sharps"},          {135, "7 sharps"}, {136, "8 sharps (invalid)"},
            {255, "127 sharps (invalid)"}};
        for (const auto& [position, text] : expected)
            QCOMPARE(accidentals[position], QString(text));
        const QStringList modes = Items(List(dialog, "Combo2"));
        QCOMPARE(modes.size(), 256);
        QCOMPARE(modes.mid(0, 3), QStringList({"Major", "Minor", "Invalid"}));
        QCOMPARE(modes.count("Invalid"), 254);
        QStringList frames;
        for (const QGroupBox* frame : dialog.findChildren<QGroupBox*>())
            frames.append(frame->title());
        QCOMPARE(frames, QStringList({"Accidentals in Key", "Key mode"}));
    }

    void keySignature_data()
    {
        QTest::addColumn<QString>("data");
        QTest::addColumn<int>("accidentalsPosition");
        QTest::addColumn<QString>("accidentals");
        QTest::addColumn<QString>("mode");
        QTest::newRow("3 flats minor") << "FD 01" << 125 << "3 flats" << "Minor";
        QTest::newRow("128 flats") << "80 00" << 0 << "128 flats (invalid)" << "Major";
        QTest::newRow("127 sharps, mode 5") << "7F 05" << 255 << "127 sharps (invalid)" << "Invalid";
        QTest::newRow("C major") << "00 00" << 128 << "None" << "Major";
        QTest::newRow("mode 255") << "02 FF" << 130 << "2 sharps" << "Invalid";
    }
    void keySignature()
    {
        QFETCH(QString, data);
        QFETCH(int, accidentalsPosition);
        QFETCH(QString, accidentals);
        QFETCH(QString, mode);
        KeySignatureDialog dialog;
        dialog.Prepare(H("05 01"));
        dialog.Prepare(H(data));
        QCOMPARE(List(dialog, "Combo1")->currentIndex(), accidentalsPosition);
        QCOMPARE(List(dialog, "Combo1")->currentText(), accidentals);
        QCOMPARE(List(dialog, "Combo2")->currentText(), mode);
        QCOMPARE(Shown(dialog.NewData()), data);
    }

    void keySignatureChosen()
    {
        KeySignatureDialog dialog;
        dialog.Prepare(H("FD 01"));
        dialog.show();
        List(dialog, "Combo1")->setCurrentIndex(128);
        List(dialog, "Combo2")->setCurrentIndex(0);
        Click(dialog, "Command1_0");
        QCOMPARE(Shown(dialog.NewData()), QString("00 00"));
        dialog.show();
        QTest::keyClick(List(dialog, "Combo1"), Qt::Key_Up);
        Click(dialog, "Command1_1");
        QVERIFY(!dialog.Accepted());
        QCOMPARE(Shown(dialog.NewData()), QString("FF 00"));
    }
};

QTEST_MAIN(TestListDialogs)
#include "tst_listdialogs.moc"
