// The serial-port dialog on a device source the test controls: USB adapters with and without
// the texts the system knows of them, plugged in and pulled out while the dialog is open.
#include "link/dialogs/com_set_dialog.h"

#include <gtest/gtest.h>

#include <QAbstractItemView>
#include <QComboBox>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTimer>
#include <algorithm>
#include <functional>

#include "link/dialogs/port_combo.h"
#include "link/transport/port_list.h"
#include "model/language.h"
#include "model/program_settings.h"
#include "platform/ini_file.h"
#include "support/radio_simulator.h"
#include "support/temp_program_folder.h"

namespace meridant::test {
namespace {

const SerialDeviceInfo kBuiltIn{"/dev/ttyS0", "", "", ""};
const SerialDeviceInfo kFtdi{"/dev/ttyUSB0", "FT232R USB UART", "FTDI", "A50285BI"};
// A cheap adapter whose chip tells the system nothing.
const SerialDeviceInfo kBare{"/dev/ttyUSB1", "", "", ""};
const SerialDeviceInfo kAcm{"/dev/ttyACM0", "USB Serial", "", ""};

class ComSetDialogTest : public ::testing::Test {
protected:
    void SetUp() override {
        SetLanguage(1);
        SetSystemSerialDeviceSource([this] { return devices; });
        ASSERT_TRUE(folder.WriteText("language/mysetup.ini", "[language]\ncomPort=1\n"));
    }
    void TearDown() override {
        SetSystemSerialDeviceSource({});
        SetLanguage(1);
    }

    void Plug(const SerialDeviceInfo& device) { devices.push_back(device); }
    void Pull(const SerialDeviceInfo& device) {
        devices.erase(
            std::remove_if(devices.begin(), devices.end(),
                           [&](const SerialDeviceInfo& d) { return d.path == device.path; }),
            devices.end());
    }
    static QStringList Texts(const QComboBox* combo) {
        QStringList texts;
        for (int i = 0; i < combo->count(); ++i) texts << combo->itemText(i);
        return texts;
    }
    static std::vector<int> Numbers(const QComboBox* combo) {
        std::vector<int> numbers;
        for (int i = 0; i < combo->count(); ++i) numbers.push_back(PortNumberAt(combo, i));
        return numbers;
    }
    // Runs the event loop until `done` holds (the dialog's own one-second refresh); false when
    // it still does not after a few seconds.
    static bool RunUntil(const std::function<bool()>& done) {
        QElapsedTimer clock;
        clock.start();
        while (!done()) {
            if (clock.elapsed() > 5000) return false;
            QEventLoop loop;
            QTimer::singleShot(20, &loop, &QEventLoop::quit);
            loop.exec();
        }
        return true;
    }
    QString SavedPort() {
        return GetPrivateProfileString("language", "comPort", "",
                                       folder.File("language/mysetup.ini"), 256);
    }

    std::vector<SerialDeviceInfo> devices;
    SerialPortsOverride noAddedPorts{QString()};
    TempProgramFolder folder{true};
};

TEST_F(ComSetDialogTest, EntriesShowDeviceAndAdapterAndKeepTheirNumbers) {
    devices = {kAcm, kBare, kFtdi, kBuiltIn};
    ComPort = 102;
    const QStringList english{"COM1  /dev/ttyS0",
                              "COM101  /dev/ttyUSB0  FT232R USB UART (FTDI, S/N A50285BI)",
                              "COM102  /dev/ttyUSB1", "COM201  /dev/ttyACM0  USB Serial"};
    {
        FrmComSet dialog;
        EXPECT_EQ(Texts(dialog.Combo1), english);
        EXPECT_EQ(Numbers(dialog.Combo1), (std::vector<int>{1, 101, 102, 201}));
        EXPECT_EQ(dialog.Combo1->currentIndex(), 2);
        EXPECT_EQ(dialog.PortID, 102);
        // The list is wide enough for its longest entry.
        EXPECT_GT(dialog.Combo1->sizeHint().width(),
                  dialog.Combo1->fontMetrics().horizontalAdvance(english[1]));

        // The number comes with the entry, never from its visible text.
        dialog.Combo1->setCurrentIndex(1);
        dialog.Combo1_Click();
        EXPECT_EQ(dialog.PortID, 101);
        dialog.CommandOK_Click();
        EXPECT_EQ(ComPort, 101);
        EXPECT_EQ(SavedPort(), "101");
    }

    SetLanguage(2);
    FrmComSet chinese;
    EXPECT_EQ(chinese.Combo1->itemText(1),
              QStringLiteral("COM101  /dev/ttyUSB0  FT232R USB UART (FTDI, 序列号 A50285BI)"));
    EXPECT_EQ(chinese.Combo1->itemText(2), "COM102  /dev/ttyUSB1");
    EXPECT_EQ(chinese.PortID, 101);
}

TEST_F(ComSetDialogTest, AdaptersPluggedAndPulledWhileTheListIsOpen) {
    devices = {kBuiltIn, kFtdi};
    ComPort = 101;
    FrmComSet dialog;
    dialog.show();
    dialog.Combo1->showPopup();
    ASSERT_EQ(dialog.PortID, 101);
    ASSERT_TRUE(dialog.Combo1->view()->isVisible());

    // Pulled out: within the dialog's refresh the entry goes and the first port is selected.
    Pull(kFtdi);
    ASSERT_TRUE(RunUntil([&] { return dialog.Combo1->count() == 1; }));
    EXPECT_EQ(Numbers(dialog.Combo1), std::vector<int>{1});
    EXPECT_EQ(dialog.Combo1->currentIndex(), 0);
    EXPECT_EQ(dialog.PortID, 1);

    // Plugged in again, and a second adapter beside it: listed in their places, the selection
    // stays where it went.
    Plug(kBare);
    Plug(kFtdi);
    ASSERT_TRUE(RunUntil([&] { return dialog.Combo1->count() == 3; }));
    EXPECT_EQ(Numbers(dialog.Combo1), (std::vector<int>{1, 101, 102}));
    EXPECT_EQ(dialog.Combo1->itemText(1),
              "COM101  /dev/ttyUSB0  FT232R USB UART (FTDI, S/N A50285BI)");
    EXPECT_EQ(dialog.PortID, 1);
    EXPECT_EQ(dialog.Combo1->currentIndex(), 0);
    // The open list stayed open through the changes and can be used.
    EXPECT_TRUE(dialog.Combo1->view()->isVisible());
    dialog.Combo1->setCurrentIndex(2);
    dialog.Combo1_Click();
    EXPECT_EQ(dialog.PortID, 102);

    // Everything pulled out: nothing selected.
    devices.clear();
    ASSERT_TRUE(RunUntil([&] { return dialog.Combo1->count() == 0; }));
    EXPECT_EQ(dialog.Combo1->currentIndex(), -1);
    EXPECT_EQ(dialog.PortID, 0);
    dialog.CommandOK_Click();
    EXPECT_EQ(ComPort, 0);
    EXPECT_EQ(SavedPort(), "1");
}

}  // namespace
}  // namespace meridant::test
