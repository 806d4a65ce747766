// The port list (the device map and the added entries) and the serial-port dialog.
#include "link/port_list.h"

#include <gtest/gtest.h>

#include <QComboBox>
#include <QEventLoop>
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>

#include "link/com_set_dialog.h"
#include "model/language.h"
#include "model/program_settings.h"
#include "platform/ini_file.h"
#include "support/radio_simulator.h"
#include "support/temp_program_folder.h"

namespace meridant::test {
namespace {

bool AllExist(const QString&) { return true; }
bool NoneExist(const QString&) { return false; }
bool ExistsUnlessMissing(const QString& path) { return !path.contains("missing"); }

using Map = std::vector<SerialPortEntry>;

TEST(PortListTest, SystemDevicesAreNumberedByFamily) {
    const QStringList system{"/dev/ttyUSB2", "/dev/ttyS4",   "/dev/ttyAMA0", "/dev/ttyS0",
                             "/dev/rfcomm0", "/dev/ttyACM1", "/dev/ttyUSB0"};
    EXPECT_EQ(MapSerialDevices(system, QString(), &AllExist), (Map{{1, "/dev/ttyS0"},
                                                                   {5, "/dev/ttyS4"},
                                                                   {101, "/dev/ttyUSB0"},
                                                                   {103, "/dev/ttyUSB2"},
                                                                   {202, "/dev/ttyACM1"},
                                                                   {301, "/dev/rfcomm0"},
                                                                   {302, "/dev/ttyAMA0"}}));
}

TEST(PortListTest, AddedEntriesComeFirstAndTakePrecedence) {
    const QStringList system{"/dev/ttyS0", "/dev/ttyS4", "/dev/ttyUSB0"};
    // COM5 takes ttyS4's number, COM9 names ttyUSB0 itself; a missing device and malformed
    // entries are left out.
    const QString added =
        " COM9 = /dev/ttyUSB0 ;com5=/tmp/radio;COM3=/tmp/missing;junk;COMx=/a;=/b;;COM7=/dev/pts/3";
    EXPECT_EQ(MapSerialDevices(system, added, &ExistsUnlessMissing),
              (Map{{9, "/dev/ttyUSB0"}, {5, "/tmp/radio"}, {7, "/dev/pts/3"}, {1, "/dev/ttyS0"}}));
    EXPECT_EQ(MapSerialDevices({}, "COM7=/dev/pts/3", &NoneExist), Map{});
}

TEST(PortListTest, NumbersStayWithinThreeDigits) {
    QStringList system;
    for (int i = 0; i < 800; ++i)
        system << QStringLiteral("/dev/ttyX%1").arg(i, 3, 10, QLatin1Char('0'));
    const Map map = MapSerialDevices(system, QString(), &AllExist);
    ASSERT_FALSE(map.empty());
    EXPECT_EQ(map.front().number, 301);
    EXPECT_EQ(map.back().number, 999);
}

// A controlled device map: no system devices, and added entries pointing at files of a
// temporary folder, which can be removed and created again.
class PortDirectoryTest : public ::testing::Test {
protected:
    void SetUp() override {
        SetLanguage(1);
        SetSystemSerialDeviceSource([] { return QStringList(); });
        ASSERT_TRUE(dir.isValid());
        ASSERT_TRUE(folder.WriteText("language/mysetup.ini", "[language]\ncomPort=1\n"));
    }
    void TearDown() override { SetSystemSerialDeviceSource({}); }

    QString Device(const QString& name) { return dir.filePath(name); }
    void Create(const QString& name) {
        QFile f(Device(name));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }
    void Remove(const QString& name) { ASSERT_TRUE(QFile::remove(Device(name))); }
    QString SavedPort() {
        return GetPrivateProfileString("language", "comPort", "",
                                       folder.File("language/mysetup.ini"), 256);
    }
    QStringList Entries(const QComboBox* combo) {
        QStringList list;
        for (int i = 0; i < combo->count(); ++i) list << combo->itemText(i);
        return list;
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
    EXPECT_EQ(ListComPorts(&combo), 12);  // COM0 is listed but never the first port
    EXPECT_EQ(Entries(&combo), (QStringList{"COM0", "COM12", "COM3"}));
    EXPECT_EQ(combo.itemData(1, Qt::ToolTipRole).toString(), Device("b"));
    EXPECT_EQ(FirstComPort(), 12);
    EXPECT_TRUE(ComPortExists(3));
    EXPECT_FALSE(ComPortExists(4));
    EXPECT_EQ(PortDevicePath(3), Device("c"));
    EXPECT_EQ(PortDevicePath(0), QString());
    EXPECT_EQ(PortNumberOfEntry("COM12"), 12);
    EXPECT_EQ(PortNumberOfEntry("COMx"), -1);
    EXPECT_EQ(PortNumberOfEntry("COM"), -1);
}

TEST_F(PortDirectoryTest, NoPortsGivesZero) {
    EXPECT_EQ(FirstComPort(), 0);
    EXPECT_FALSE(ComPortExists(1));
}

TEST_F(PortDirectoryTest, DialogSelectsTheSavedPortAndOkSavesTheChoice) {
    Create("a");
    Create("b");
    SerialPortsOverride ports("COM4=" + Device("a") + ";COM8=" + Device("b"));
    ComPort = 8;
    FrmComSet dialog;
    EXPECT_EQ(dialog.windowTitle(), LangText(1401));
    EXPECT_EQ(dialog.Label1->text(), LangText(1402));
    EXPECT_EQ(dialog.CommandOK->text(), LangText(101));
    EXPECT_FALSE(dialog.Label1->text().isEmpty());
    EXPECT_EQ(dialog.Combo1->currentText(), "COM8");
    EXPECT_EQ(dialog.PortID, 8);
    EXPECT_TRUE(dialog.ReShowComPortTimer->isActive());
    EXPECT_EQ(dialog.ReShowComPortTimer->interval(), 1000);
    dialog.Combo1->setCurrentIndex(0);
    dialog.Combo1_Click();
    EXPECT_EQ(dialog.PortID, 4);
    dialog.CommandOK_Click();
    EXPECT_EQ(ComPort, 4);
    EXPECT_EQ(SavedPort(), "4");
    EXPECT_FALSE(dialog.ReShowComPortTimer->isActive());
}

TEST_F(PortDirectoryTest, DialogSelectsTheFirstPortWhenTheSavedOneIsGone) {
    Create("a");
    SerialPortsOverride ports("COM4=" + Device("a"));
    ComPort = 55;
    FrmComSet dialog;
    EXPECT_EQ(dialog.Combo1->currentText(), "COM4");
    EXPECT_EQ(dialog.PortID, 4);
    dialog.CommandCancel_Click();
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
    EXPECT_EQ(ComPort, 0);
    EXPECT_EQ(SavedPort(), "1");
}

TEST_F(PortDirectoryTest, ListRefreshesByItselfWithinASecond) {
    Create("a");
    Create("b");
    SerialPortsOverride ports("COM4=" + Device("a") + ";COM8=" + Device("b"));
    ComPort = 8;
    FrmComSet dialog;
    Remove("b");
    QEventLoop loop;
    QTimer::singleShot(1200, &loop, &QEventLoop::quit);
    loop.exec();
    EXPECT_EQ(Entries(dialog.Combo1), QStringList{"COM4"});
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
    dialog.Combo1->setItemData(0, QStringLiteral("kept"), Qt::UserRole);
    dialog.ReShowComPortTimer_Timer();
    EXPECT_EQ(dialog.Combo1->itemData(0, Qt::UserRole).toString(), "kept");
    EXPECT_EQ(dialog.PortID, 8);

    Remove("b");
    dialog.ReShowComPortTimer_Timer();
    EXPECT_EQ(Entries(dialog.Combo1), QStringList{"COM4"});
    EXPECT_EQ(dialog.Combo1->currentText(), "COM4");
    EXPECT_EQ(dialog.PortID, 4);

    Create("b");
    dialog.ReShowComPortTimer_Timer();
    EXPECT_EQ(Entries(dialog.Combo1), (QStringList{"COM4", "COM8"}));
    EXPECT_EQ(dialog.PortID, 4);

    Remove("a");
    Remove("b");
    dialog.ReShowComPortTimer_Timer();
    EXPECT_EQ(dialog.Combo1->currentIndex(), -1);
    EXPECT_EQ(dialog.PortID, 0);
}

}  // namespace
}  // namespace meridant::test
