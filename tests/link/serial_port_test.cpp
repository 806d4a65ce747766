// The serial port's receive rule (the event fires once the threshold is reached and hands over
// everything waiting) and its settings text.
#include "link/serial_port.h"

#include <gtest/gtest.h>

namespace meridant::test {
namespace {

// A transport whose received bytes the test pushes.
class PushPort : public SerialPort {
public:
    void Push(const QByteArray& bytes) { Received(bytes); }
    void Fail() { Failed("gone"); }

protected:
    bool OpenDevice(int, const QString&, int, QString*) override { return open_ = true; }
    void CloseDevice() override { open_ = false; }
    bool IsDeviceOpen() const override { return open_; }
    bool WriteDevice(const QByteArray&) override { return true; }
    void DiscardDeviceInput() override {}
    void DiscardDeviceOutput() override {}

private:
    bool open_ = false;
};

TEST(SerialPortTest, ReceiveEventWaitsForTheThresholdAndHandsOverEverything) {
    PushPort port;
    port.SetCommPort(1);
    ASSERT_TRUE(port.SetPortOpen(true));
    std::vector<QByteArray> events;
    QObject::connect(&port, &SerialPort::OnComm, [&] {
        EXPECT_EQ(port.CommEvent(), kComEvReceive);
        events.push_back(port.Input());
    });
    port.SetRThreshold(3);
    port.Push(QByteArray(1, 0x06));  // a lone acknowledge is not the 3-byte reply
    EXPECT_TRUE(events.empty());
    EXPECT_EQ(port.InBufferCount(), 1);
    port.Push("TO");
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0], QByteArray("\x06TO", 3));
    EXPECT_EQ(port.InBufferCount(), 0);

    port.Push("ab");
    port.ClearInput();
    port.Push("cd");
    EXPECT_EQ(events.size(), 1u);
    port.Push("efgh");
    ASSERT_EQ(events.size(), 2u);
    EXPECT_EQ(events[1], "cdefgh");

    port.SetRThreshold(0);
    port.Push("xyz");
    EXPECT_EQ(events.size(), 2u);
}

TEST(SerialPortTest, ClosingAndFailingDropWaitingBytes) {
    PushPort port;
    port.SetCommPort(1);
    ASSERT_TRUE(port.SetPortOpen(true));
    port.SetRThreshold(10);
    port.Push("abc");
    port.SetPortOpen(false);
    EXPECT_EQ(port.InBufferCount(), 0);
    EXPECT_FALSE(port.Output("x"));

    ASSERT_TRUE(port.SetPortOpen(true));
    QString reason;
    QObject::connect(&port, &SerialPort::PortFailed, [&](const QString& r) { reason = r; });
    port.Push("abc");
    port.Fail();
    EXPECT_FALSE(port.PortOpen());
    EXPECT_EQ(port.InBufferCount(), 0);
    EXPECT_EQ(reason, "gone");
}

TEST(SerialPortTest, SettingsText) {
    const LineSettings s = ParseLineSettings("9600,N,8,1");
    EXPECT_TRUE(s.ok);
    EXPECT_EQ(s.baud, 9600);
    EXPECT_EQ(s.parity, 'N');
    EXPECT_EQ(s.dataBits, 8);
    EXPECT_EQ(s.stopBits, 1);
    EXPECT_TRUE(ParseLineSettings(" 19200 , e , 7 , 2 ").ok);
    for (const char* bad :
         {"", "9600", "9600,N,8", "x,N,8,1", "9600,Q,8,1", "9600,N,9,1", "9600,N,8,3", "-1,N,8,1"})
        EXPECT_FALSE(ParseLineSettings(bad).ok) << bad;
}

}  // namespace
}  // namespace meridant::test
