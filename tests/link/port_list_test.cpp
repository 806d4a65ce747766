// The port list (the device map, the added entries and the entries' texts) and the serial-port
// dialog on added entries.
#include "link/transport/port_list.h"

#include <gtest/gtest.h>

#include <QComboBox>
#include <QEventLoop>
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>
#include <algorithm>

#include "link/dialogs/com_set_dialog.h"
#include "link/dialogs/port_combo.h"
#include "model/language.h"
#include "model/program_settings.h"
#include "platform/ini_file.h"
#include "support/radio_simulator.h"
#include "support/temp_program_folder.h"

namespace meridant::test {
namespace {

// Checks the whole path of a serial port from device list to saved setting. The first tests give
// MapSerialDevices its system devices, its added-entries string and an existence check as
// arguments, so no real device matters. Next come the text of an entry and the refresh of a combo
// box, compared with a fresh fill. The fixture tests go through the shared state instead: a
// replaced system device source, the added entries set by SerialPortsOverride, the global ComPort
// and the INI file. The dialog reads that state when constructed, so each test prepares it first.
bool AllExist(const QString&) { return true; }
bool NoneExist(const QString&) { return false; }
bool ExistsUnlessMissing(const QString& path) { return !path.contains("missing"); }

using Map = std::vector<SerialPortEntry>;

// System devices the system knows nothing more of than their paths.
std::vector<SerialDeviceInfo> Devices(const QStringList& paths) {
    std::vector<SerialDeviceInfo> devices;
    for (const QString& path : paths) devices.push_back({path, {}, {}, {}});
    return devices;
}

TEST(PortListTest, SystemDevicesAreNumberedByFamily) {
    // The input is deliberately out of order, as the map must come back sorted by number. Within a
    // family the number is a base plus the path's own suffix: ttyS4 gives 1 + 4 = 5, ttyUSB2 gives
    // 101 + 2 = 103, ttyACM1 gives 201 + 1 = 202. The remaining devices are counted up from 301
    // whatever their suffix, so rfcomm0 gets 301 and ttyAMA0 302.
    const auto system = Devices({"/dev/ttyUSB2", "/dev/ttyS4", "/dev/ttyAMA0", "/dev/ttyS0",
                                 "/dev/rfcomm0", "/dev/ttyACM1", "/dev/ttyUSB0"});
    EXPECT_EQ(MapSerialDevices(system, QString(), &AllExist), (Map{{1, "/dev/ttyS0"},
                                                                   {5, "/dev/ttyS4"},
                                                                   {101, "/dev/ttyUSB0"},
                                                                   {103, "/dev/ttyUSB2"},
                                                                   {202, "/dev/ttyACM1"},
                                                                   {301, "/dev/rfcomm0"},
                                                                   {302, "/dev/ttyAMA0"}}));
}

TEST(PortListTest, AddedEntriesComeFirstAndTakePrecedence) {
    const auto system = Devices({"/dev/ttyS0", "/dev/ttyS4", "/dev/ttyUSB0"});
    // COM5 takes ttyS4's number, COM9 names ttyUSB0 itself; a missing device and malformed
    // entries are left out.
    const QString added =
        " COM9 = /dev/ttyUSB0 ;com5=/tmp/radio;COM3=/tmp/missing;junk;COMx=/a;=/b;;COM7=/dev/pts/3";
    // Added entries keep the order of the string (9, 5, 7), not numeric order, with spaces trimmed
    // and "com" accepted in lower case. Of the system devices only ttyS0 is left: ttyS4 loses
    // because number 5 is taken, ttyUSB0 because its path is already listed.
    EXPECT_EQ(MapSerialDevices(system, added, &ExistsUnlessMissing),
              (Map{{9, "/dev/ttyUSB0"}, {5, "/tmp/radio"}, {7, "/dev/pts/3"}, {1, "/dev/ttyS0"}}));
    // The existence check applies to well-formed added entries too, so here nothing remains.
    EXPECT_EQ(MapSerialDevices({}, "COM7=/dev/pts/3", &NoneExist), Map{});
}

TEST(PortListTest, NumbersStayWithinThreeDigits) {
    QStringList paths;
    // The index is padded to three digits so that path order is also numeric order.
    for (int i = 0; i < 800; ++i)
        paths << QStringLiteral("/dev/ttyX%1").arg(i, 3, 10, QLatin1Char('0'));
    const auto system = Devices(paths);
    const Map map = MapSerialDevices(system, QString(), &AllExist);
    // Stops the test here when the map is empty, since front() and back() on an empty vector are
    // undefined.
    ASSERT_FALSE(map.empty());
    EXPECT_EQ(map.front().number, 301);
    // Numbers 301 to 999 make room for 699 devices, so of the 800 given the last 101 get no entry
    // rather than a four-digit number.
    EXPECT_EQ(map.back().number, 999);
}

TEST(PortListTest, AddedEntryNamingASystemDeviceKeepsItsAdapter) {
    const std::vector<SerialDeviceInfo> system{
        {"/dev/ttyUSB0", "FT232R USB UART", "FTDI", "A50285BI"},
        {"/dev/ttyACM0", "USB Serial", "", ""},
    };
    // Adapter texts are matched by path: COM9 takes over those of ttyUSB0 although its number
    // comes from the added entry, while /tmp/radio matches no system device and has empty texts.
    EXPECT_EQ(MapSerialDevices(system, "COM9=/dev/ttyUSB0;COM8=/tmp/radio", &AllExist),
              (Map{{9, "/dev/ttyUSB0", "FT232R USB UART", "FTDI", "A50285BI"},
                   {8, "/tmp/radio", "", "", ""},
                   {201, "/dev/ttyACM0", "USB Serial", "", ""}}));
}

// Each entry reads: port name, device path, then what the system knows of the adapter.
TEST(PortListTest, EntryTextSaysPortDeviceAndAdapter) {
    struct Case {
        SerialPortEntry entry;
        const char* english;
        const char* chinese;
    };
    // The cases cover which texts are present. Manufacturer and serial number go in brackets after
    // a product name, stand without brackets when there is none, and with no text at all the entry
    // ends at the path, with no trailing spaces.
    const Case cases[] = {
        {{101, "/dev/ttyUSB0", "FT232R USB UART", "FTDI", "A50285BI"},
         "COM101  /dev/ttyUSB0  FT232R USB UART (FTDI, S/N A50285BI)",
         "COM101  /dev/ttyUSB0  FT232R USB UART (FTDI, 序列号 A50285BI)"},
        {{102, "/dev/ttyUSB1", "FT232R USB UART", "FTDI", ""},
         "COM102  /dev/ttyUSB1  FT232R USB UART (FTDI)",
         "COM102  /dev/ttyUSB1  FT232R USB UART (FTDI)"},
        {{103, "/dev/ttyUSB2", "USB2.0-Serial", "", ""},
         "COM103  /dev/ttyUSB2  USB2.0-Serial",
         "COM103  /dev/ttyUSB2  USB2.0-Serial"},
        {{104, "/dev/ttyUSB3", "", "Prolific", "123"},
         "COM104  /dev/ttyUSB3  Prolific, S/N 123",
         "COM104  /dev/ttyUSB3  Prolific, 序列号 123"},
        {{105, "/dev/ttyUSB4", "", "", ""}, "COM105  /dev/ttyUSB4", "COM105  /dev/ttyUSB4"},
        {{1, "/dev/ttyS0", "", "", ""}, "COM1  /dev/ttyS0", "COM1  /dev/ttyS0"},
    };
    for (int lang : {1, 2}) {
        SetLanguage(lang);
        for (const Case& c : cases)
            EXPECT_EQ(PortEntryText(c.entry), QString::fromUtf8(lang == 1 ? c.english : c.chinese))
                << c.english;
    }
    // The language outlives this test, so it is put back to 1 for those that follow.
    SetLanguage(1);
}

// The refresh brings a list to the map by changing only what differs: every entry that stays
// is the very item it was (a mark set on it survives), and the result equals a fresh fill.
TEST(PortListTest, UpdateChangesOnlyTheEntriesThatDiffer) {
    const SerialPortEntry s0{1, "/dev/ttyS0"};
    const SerialPortEntry usb0{101, "/dev/ttyUSB0", "FT232R USB UART", "FTDI", "A1"};
    const SerialPortEntry usb1{102, "/dev/ttyUSB1", "CP2102 USB to UART", "Silicon Labs", ""};
    // Same number and path as usb1, but other adapter texts. Entries are compared whole, so this
    // one counts as new.
    const SerialPortEntry usb1Other{102, "/dev/ttyUSB1", "CH340", "", ""};
    const SerialPortEntry acm0{201, "/dev/ttyACM0", "USB Serial", "", ""};
    // Devices outside the families are numbered in the order of their paths: one that comes
    // renumbers those after it.
    const SerialPortEntry ama0{301, "/dev/ttyAMA0"};
    // Shares number 301 with ama0, so a refresh that matched entries by number alone would wrongly
    // keep the old item.
    const SerialPortEntry rf0{301, "/dev/rfcomm0"};
    const SerialPortEntry ama0Moved{302, "/dev/ttyAMA0"};
    struct Case {
        const char* what;
        Map before;
        Map after;
    };
    const Case cases[] = {
        {"unchanged", {s0, usb0, acm0}, {s0, usb0, acm0}},
        {"plugged in at the end", {s0, usb0}, {s0, usb0, acm0}},
        {"plugged in between", {s0, acm0}, {s0, usb0, usb1, acm0}},
        {"plugged in at the front", {usb0}, {s0, usb0}},
        {"pulled out", {s0, usb0, usb1, acm0}, {s0, usb1}},
        {"all pulled out", {usb0, usb1}, {}},
        {"other adapter on the same device", {s0, usb1}, {s0, usb1Other}},
        {"other devices renumbered", {s0, ama0}, {s0, rf0, ama0Moved}},
        {"from empty", {}, {s0, acm0}},
    };
    constexpr int kMark = Qt::UserRole + 1;
    for (const Case& c : cases) {
        QComboBox combo;
        ListComPorts(&combo, c.before);
        // The mark is the item's own text at that time, so an old item reused for another entry
        // would show up as a mark that doesn't fit.
        for (int i = 0; i < combo.count(); ++i) combo.setItemData(i, combo.itemText(i), kMark);
        QComboBox fresh;
        const int first = ListComPorts(&fresh, c.after);
        EXPECT_EQ(UpdateComPorts(&combo, c.after), first) << c.what;
        // The loop below indexes both lists and c.after by the same row, so it must not run when
        // the counts differ.
        ASSERT_EQ(combo.count(), fresh.count()) << c.what;
        for (int i = 0; i < combo.count(); ++i) {
            EXPECT_EQ(combo.itemText(i), fresh.itemText(i)) << c.what;
            EXPECT_EQ(PortNumberAt(&combo, i), PortNumberAt(&fresh, i)) << c.what;
            // In the "pulled out" case usb1 moves from row 2 to row 1 and must still carry its
            // mark; in the renumbered case ama0Moved is not in the old map, so an empty mark is
            // expected.
            const bool stayed = std::find(c.before.begin(), c.before.end(),
                                          c.after[static_cast<size_t>(i)]) != c.before.end();
            EXPECT_EQ(combo.itemData(i, kMark).toString(), stayed ? combo.itemText(i) : QString())
                << c.what << ", entry " << i;
        }
    }
}

// A controlled device map: no system devices, and added entries pointing at files of a
// temporary folder, which can be removed and created again.
class PortDirectoryTest : public ::testing::Test {
protected:
    void SetUp() override {
        SetLanguage(1);
        // Keeps the ports of the machine running the tests out of the map, so that only added
        // entries can appear.
        SetSystemSerialDeviceSource([] { return std::vector<SerialDeviceInfo>(); });
        ASSERT_TRUE(dir.isValid());
        // The saved port starts as 1, a number the dialog tests don't select, so reading "1" back
        // later shows that the file was not written.
        ASSERT_TRUE(folder.WriteText("language/mysetup.ini", "[language]\ncomPort=1\n"));
    }
    void TearDown() override { SetSystemSerialDeviceSource({}); }

    QString Device(const QString& name) { return dir.filePath(name); }
    void Create(const QString& name) {
        QFile f(Device(name));
        // A failed ASSERT in a helper leaves only the helper; the calling test records the failure
        // but runs on.
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }
    void Remove(const QString& name) { ASSERT_TRUE(QFile::remove(Device(name))); }
    QString SavedPort() {
        return GetPrivateProfileString("language", "comPort", "",
                                       folder.File("language/mysetup.ini"), 256);
    }
    // The port numbers kept with the entries.
    std::vector<int> Numbers(const QComboBox* combo) {
        std::vector<int> numbers;
        for (int i = 0; i < combo->count(); ++i) numbers.push_back(PortNumberAt(combo, i));
        return numbers;
    }

    QTemporaryDir dir;
    TempProgramFolder folder{true};
};

TEST_F(PortDirectoryTest, ListLooksUpAndFindsTheFirstPort) {
    Create("a");
    Create("b");
    Create("c");
    SerialPortsOverride ports("COM0=" + Device("a") + ";COM12=" + Device("b") +
                              ";COM3=" + Device("c"));
    QComboBox combo;
    combo.addItem("stale");
    // The first port is the first in list order, not the lowest number: COM0 is skipped and 12
    // wins over 3.
    EXPECT_EQ(ListComPorts(&combo), 12);  // COM0 is listed but never the first port
    // Three numbers only, so the stale item was cleared before the fill.
    EXPECT_EQ(Numbers(&combo), (std::vector<int>{0, 12, 3}));
    // A device of its own (a pseudo-terminal, a file) has no adapter texts.
    EXPECT_EQ(combo.itemText(1), "COM12  " + Device("b"));
    EXPECT_EQ(FirstComPort(), 12);
    EXPECT_TRUE(ComPortExists(3));
    EXPECT_FALSE(ComPortExists(4));
    EXPECT_EQ(PortDevicePath(3), Device("c"));
    // Number 0 gives no path even though COM0 is in the list with an existing file.
    EXPECT_EQ(PortDevicePath(0), QString());
    EXPECT_EQ(PortNumberAt(&combo, 2), 3);
    // The combo has rows 0 to 2. A row past the end, a negative row and a null combo all give -1,
    // which can't be confused with the listed port number 0.
    EXPECT_EQ(PortNumberAt(&combo, 3), -1);
    EXPECT_EQ(PortNumberAt(&combo, -1), -1);
    EXPECT_EQ(PortNumberAt(nullptr, 0), -1);
}

TEST_F(PortDirectoryTest, NoPortsGivesZero) {
    // Zero stands for "no port" here, as it does for PortID and ComPort in the dialog tests.
    EXPECT_EQ(FirstComPort(), 0);
    EXPECT_FALSE(ComPortExists(1));
}

TEST_F(PortDirectoryTest, DialogSelectsTheSavedPortAndOkSavesTheChoice) {
    Create("a");
    Create("b");
    SerialPortsOverride ports("COM4=" + Device("a") + ";COM8=" + Device("b"));
    // Must be set before the dialog is constructed, because the constructor makes the selection
    // from it.
    ComPort = 8;
    FrmComSet dialog;
    EXPECT_EQ(dialog.windowTitle(), LangText(1401));
    EXPECT_EQ(dialog.Label1->text(), LangText(1402));
    EXPECT_EQ(dialog.CommandOK->text(), LangText(101));
    EXPECT_FALSE(dialog.Label1->text().isEmpty());
    EXPECT_EQ(dialog.Combo1->currentText(), "COM8  " + Device("b"));
    EXPECT_EQ(dialog.PortID, 8);
    EXPECT_TRUE(dialog.ReShowComPortTimer->isActive());
    EXPECT_EQ(dialog.ReShowComPortTimer->interval(), 1000);
    dialog.Combo1->setCurrentIndex(0);
    // QComboBox doesn't emit activated() for an index set from code, so the handler is called
    // directly.
    dialog.Combo1_Click();
    EXPECT_EQ(dialog.PortID, 4);
    dialog.CommandOK_Click();
    // Until OK the choice lives only in PortID; OK copies it to ComPort, writes it to the file and
    // stops the timer.
    EXPECT_EQ(ComPort, 4);
    EXPECT_EQ(SavedPort(), "4");
    EXPECT_FALSE(dialog.ReShowComPortTimer->isActive());
}

TEST_F(PortDirectoryTest, DialogSelectsTheFirstPortWhenTheSavedOneIsGone) {
    Create("a");
    SerialPortsOverride ports("COM4=" + Device("a"));
    ComPort = 55;
    FrmComSet dialog;
    EXPECT_EQ(PortNumberAt(dialog.Combo1, dialog.Combo1->currentIndex()), 4);
    EXPECT_EQ(dialog.PortID, 4);
    dialog.CommandCancel_Click();
    // PortID had already moved to 4, but Cancel drops it: the global stays 55, although that port
    // isn't listed, and the file keeps its 1.
    EXPECT_EQ(ComPort, 55);
    EXPECT_EQ(SavedPort(), "1");
    EXPECT_FALSE(dialog.ReShowComPortTimer->isActive());
}

TEST_F(PortDirectoryTest, OkWithAnEmptyListClearsThePortButKeepsTheFile) {
    ComPort = 3;
    FrmComSet dialog;
    EXPECT_EQ(dialog.Combo1->count(), 0);
    EXPECT_EQ(dialog.Combo1->currentIndex(), -1);
    EXPECT_EQ(dialog.PortID, 0);
    dialog.CommandOK_Click();
    // After this OK the two places differ: ComPort goes from 3 to 0 for this run, while the file
    // still names port 1.
    EXPECT_EQ(ComPort, 0);
    EXPECT_EQ(SavedPort(), "1");
}

TEST_F(PortDirectoryTest, ListRefreshesByItselfWithinASecond) {
    Create("a");
    Create("b");
    SerialPortsOverride ports("COM4=" + Device("a") + ";COM8=" + Device("b"));
    ComPort = 8;
    FrmComSet dialog;
    // Removed only after the constructor has listed it, so that just the timer can notice the
    // change.
    Remove("b");
    QEventLoop loop;
    // Timers fire only while an event loop runs. With an interval of 1000 ms, 1200 ms leaves room
    // for one tick and ends well before a second at 2000 ms.
    QTimer::singleShot(1200, &loop, &QEventLoop::quit);
    loop.exec();
    EXPECT_EQ(Numbers(dialog.Combo1), std::vector<int>{4});
    EXPECT_EQ(dialog.PortID, 4);
}

TEST_F(PortDirectoryTest, UnpluggedPortGivesWayAndIsNotSelectedAgain) {
    Create("a");
    Create("b");
    SerialPortsOverride ports("COM4=" + Device("a") + ";COM8=" + Device("b"));
    ComPort = 8;
    FrmComSet dialog;
    ASSERT_EQ(dialog.PortID, 8);

    // An unchanged list is left as it stands (an open list stays open).
    constexpr int kMark = Qt::UserRole + 1;
    // Clearing and refilling the combo would lose this mark, even if the new entries read the
    // same.
    dialog.Combo1->setItemData(0, QStringLiteral("kept"), kMark);
    dialog.ReShowComPortTimer_Timer();
    EXPECT_EQ(dialog.Combo1->itemData(0, kMark).toString(), "kept");
    EXPECT_EQ(dialog.PortID, 8);

    Remove("b");
    // Calling the timer's handler directly makes each refresh happen at a known point, without
    // waiting.
    dialog.ReShowComPortTimer_Timer();
    EXPECT_EQ(Numbers(dialog.Combo1), std::vector<int>{4});
    EXPECT_EQ(dialog.Combo1->currentIndex(), 0);
    EXPECT_EQ(dialog.PortID, 4);

    Create("b");
    dialog.ReShowComPortTimer_Timer();
    EXPECT_EQ(Numbers(dialog.Combo1), (std::vector<int>{4, 8}));
    // COM8 is back in the list and was the port set before the dialog opened, yet the selection
    // stays on 4: a refresh moves it only when the selected entry is gone.
    EXPECT_EQ(dialog.PortID, 4);

    Remove("a");
    Remove("b");
    dialog.ReShowComPortTimer_Timer();
    // With no entry left to fall back on, the combo has no current row and PortID returns to 0.
    EXPECT_EQ(dialog.Combo1->currentIndex(), -1);
    EXPECT_EQ(dialog.PortID, 0);
}

}  // namespace
}  // namespace meridant::test
