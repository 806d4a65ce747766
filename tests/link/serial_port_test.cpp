// The serial port's receive rule (the event fires once the threshold is reached and hands over
// everything waiting), its settings text, the causes of a port that cannot be opened with the
// one message each gives, and the low-latency request on open.
#include "link/transport/serial_port.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <QSerialPort>
#include <QTemporaryDir>
#include <cerrno>

#include "exchange_fixture.h"
#include "link/transport/port_list.h"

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

    // Bytes below the threshold are drained by reading them.
    port.Push("ab");
    EXPECT_EQ(port.Input(), "ab");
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

// ---- A port that cannot be opened -------------------------------------------------------

TEST(PortOpenCauseTest, CauseFollowsWhatTheSystemSaid) {
    struct Case {
        QSerialPort::SerialPortError error;
        int accessErrno;
        PortOpenCause cause;
    };
    const Case cases[] = {
        {QSerialPort::DeviceNotFoundError, 0, PortOpenCause::Missing},
        // A permission error of QSerialPort: denied access, or a device the user may use but
        // another program holds (EBUSY, or QSerialPort's lock file).
        {QSerialPort::PermissionError, EACCES, PortOpenCause::Permission},
        {QSerialPort::PermissionError, EPERM, PortOpenCause::Permission},
        {QSerialPort::PermissionError, 0, PortOpenCause::Busy},
        {QSerialPort::PermissionError, ENOENT, PortOpenCause::Missing},
        {QSerialPort::OpenError, 0, PortOpenCause::Other},
        {QSerialPort::ResourceError, 0, PortOpenCause::Other},
        {QSerialPort::UnsupportedOperationError, 0, PortOpenCause::Other},
        {QSerialPort::UnknownError, 0, PortOpenCause::Other},
    };
    for (const Case& c : cases)
        EXPECT_EQ(PortOpenCauseOf(c.error, c.accessErrno), c.cause)
            << "error " << c.error << ", errno " << c.accessErrno;
}

// The real serial port with seams of the open.
class ProbedSerialPort : public QtSerialPort {
public:
    int accessErrnoToGive = -1;  // -1: the real access test
    int lowLatencyRequests = 0;
    bool descriptorWasATerminal = false;
    bool lowLatencyGranted = true;

protected:
    int AccessError(const QString& path) override {
        return accessErrnoToGive >= 0 ? accessErrnoToGive : QtSerialPort::AccessError(path);
    }
    bool RequestLowLatency(int fd) override {
        ++lowLatencyRequests;
        descriptorWasATerminal = fcntl(fd, F_GETFD) != -1 && isatty(fd) == 1;
        lowLatencyGranted = QtSerialPort::RequestLowLatency(fd);
        return lowLatencyGranted;
    }
};

// Devices that cannot be opened, each for its own reason, through the real serial port.
class PortOpenFailureTest : public ::testing::Test {
protected:
    void SetUp() override {
        SetSystemSerialDeviceSource([this] { return devices; });
        ASSERT_TRUE(dir.isValid());
    }
    void TearDown() override { SetSystemSerialDeviceSource({}); }

    PortOpenFailure OpenFails(ProbedSerialPort& port, int number) {
        port.SetCommPort(number);
        EXPECT_FALSE(port.SetPortOpen(true));
        EXPECT_FALSE(port.PortOpen());
        EXPECT_EQ(port.lowLatencyRequests, 0);
        return port.OpenFailure();
    }

    std::vector<SerialDeviceInfo> devices;
    QTemporaryDir dir;
};

TEST_F(PortOpenFailureTest, MissingNotChosenAndUnknownFailures) {
    devices = {{"/dev/ttyUSB97", "FT232R USB UART", "FTDI", ""}};  // listed, not there
    SerialPortsOverride plainFile(7, dir.filePath("plain"));
    {
        QFile file(dir.filePath("plain"));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    }
    ProbedSerialPort port;

    PortOpenFailure f = OpenFails(port, 0);
    EXPECT_EQ(f.cause, PortOpenCause::NoPortChosen);

    f = OpenFails(port, 57);  // not listed at all
    EXPECT_EQ(f.cause, PortOpenCause::Missing);
    EXPECT_EQ(f.port, 57);
    EXPECT_TRUE(f.path.isEmpty());

    f = OpenFails(port, 198);
    EXPECT_EQ(f.cause, PortOpenCause::Missing);
    EXPECT_EQ(f.port, 198);
    EXPECT_EQ(f.path, "/dev/ttyUSB97");

    // A file that is no terminal: none of the usual causes; the system's words say why.
    f = OpenFails(port, 7);
    EXPECT_EQ(f.cause, PortOpenCause::Other);
    EXPECT_EQ(f.path, dir.filePath("plain"));
    EXPECT_FALSE(f.systemText.isEmpty());
}

TEST_F(PortOpenFailureTest, BusyAndPermissionDenied) {
    RadioSimulator radio;
    PtyRadio pty(&radio);
    ASSERT_TRUE(pty.IsOk()) << pty.ErrorText().toStdString();
    SerialPortsOverride ports(9, pty.SlavePath());

    QSerialPort other(pty.SlavePath());  // another program has the port open
    ASSERT_TRUE(other.open(QIODevice::ReadWrite)) << other.errorString().toStdString();
    ProbedSerialPort port;
    PortOpenFailure f = OpenFails(port, 9);
    EXPECT_EQ(f.cause, PortOpenCause::Busy);
    EXPECT_EQ(f.path, pty.SlavePath());

    // As root every access test passes: the seam gives what a user outside the group gets.
    port.accessErrnoToGive = EACCES;
    f = OpenFails(port, 9);
    EXPECT_EQ(f.cause, PortOpenCause::Permission);
    EXPECT_EQ(f.path, pty.SlavePath());

    other.close();
    port.accessErrnoToGive = -1;
    ASSERT_TRUE(port.SetPortOpen(true)) << port.ErrorText().toStdString();
    EXPECT_EQ(port.OpenFailure().cause, PortOpenCause::None);
    port.SetPortOpen(false);
}

// One message per cause, each thing said once, in both languages.
TEST(PortOpenMessageTest, OneClearMessagePerCause) {
    struct Case {
        PortOpenCause cause;
        QString path;
        // Lines after text 2002, English and Chinese.
        QStringList english;
        QStringList chinese;
    };
    const QString command = QString::fromLatin1(kAddToDialoutCommand);
    const QString usb = QStringLiteral("/dev/ttyUSB0");
    const Case cases[] = {
        {PortOpenCause::Missing,
         usb,
         {"Port: COM101 (/dev/ttyUSB0)",
          "The device is not there: the programming cable is not plugged in. Plug it in and try "
          "again, or choose the port it is on under Settings > COM Port."},
         {QStringLiteral("端口：COM101（/dev/ttyUSB0）"),
          QStringLiteral("设备不存在：编程线没有插好。请插好编程线后重试，或在“设置 > "
                         "串口”中选择编程线所在的端口。")}},
        {PortOpenCause::Missing,
         QString(),
         {"Port: COM101",
          "The device is not there: the programming cable is not plugged in. Plug it in and try "
          "again, or choose the port it is on under Settings > COM Port."},
         {QStringLiteral("端口：COM101"),
          QStringLiteral("设备不存在：编程线没有插好。请插好编程线后重试，或在“设置 > "
                         "串口”中选择编程线所在的端口。")}},
        {PortOpenCause::Permission,
         usb,
         {"Port: COM101 (/dev/ttyUSB0)",
          "Permission denied: your user is not in the group dialout. Add it with the command "
          "below, then log out and log in again (the new group counts only from the next "
          "login):",
          command},
         {QStringLiteral("端口：COM101（/dev/ttyUSB0）"),
          QStringLiteral("权限不足：当前用户不在 dialout "
                         "组中。请用下面的命令将其加入该组，然后注销并重新登录（重新登录后新组才"
                         "生效）："),
          command}},
        {PortOpenCause::Busy,
         usb,
         {"Port: COM101 (/dev/ttyUSB0)",
          "The port is busy: another program has it open. Close that program, then try again."},
         {QStringLiteral("端口：COM101（/dev/ttyUSB0）"),
          QStringLiteral("串口被占用：另一个程序已打开该串口。请关闭该程序后重试。")}},
        {PortOpenCause::Other,
         usb,
         {"Port: COM101 (/dev/ttyUSB0)", "The system reports: Input/output error"},
         {QStringLiteral("端口：COM101（/dev/ttyUSB0）"),
          QStringLiteral("系统提示：Input/output error")}},
        {PortOpenCause::NoPortChosen,
         QString(),
         {"No serial port is chosen. Plug in the programming cable, then choose the port it is "
          "on under Settings > COM Port."},
         {QStringLiteral("未选择串口。请插好编程线，然后在“设置 > 串口”中选择编程线所在的端口。")}},
    };
    for (int lang : {1, 2}) {
        SetLanguage(lang);
        for (const Case& c : cases) {
            const PortOpenFailure failure{c.cause, c.cause == PortOpenCause::NoPortChosen ? 0 : 101,
                                          c.path, QStringLiteral("Input/output error")};
            const QStringList lines = PortOpenFailedText(failure).split("\r\n");
            ASSERT_FALSE(lines.isEmpty());
            EXPECT_EQ(lines[0], LangText(2002));
            EXPECT_EQ(lines.mid(1), lang == 1 ? c.english : c.chinese)
                << PortOpenFailedText(failure).toStdString();
        }
    }
    SetLanguage(1);
    // Text 2002 says only that the port cannot be opened: the causes come once, after it.
    EXPECT_EQ(LangText(2002), "The serial port cannot be opened.");
}

// The exchange with a port that cannot be opened shows exactly one message, and the link ends.
class PortOpenExchangeTest : public ExchangeTest {
protected:
    void SetUp() override {
        ExchangeTest::SetUp();
        SetSystemSerialDeviceSource([] {
            return std::vector<SerialDeviceInfo>{{"/dev/ttyUSB96", "FT232R USB UART", "FTDI", ""}};
        });
        link.reset();
        port = nullptr;
        link = std::make_unique<RadioLink>(real = new ProbedSerialPort);
        link->Serve(TheExchange());
    }
    void TearDown() override {
        ExchangeTest::TearDown();
        SetSystemSerialDeviceSource({});
    }
    ProbedSerialPort* real = nullptr;  // owned by the link
};

TEST_F(PortOpenExchangeTest, MissingDeviceGivesOneMessage) {
    ComPort = 197;
    AnswerBoxes({{LangText(2002)}});
    EXPECT_FALSE(StartRead());
    ExpectAllBoxesShown();
    ASSERT_EQ(shownBoxes.size(), 1);
    EXPECT_EQ(shownBoxes[0].toStdString(),
              "The serial port cannot be opened.\r\nPort: COM197 (/dev/ttyUSB96)\r\nThe device is "
              "not there: the programming cable is not plugged in. Plug it in and try again, or "
              "choose the port it is on under Settings > COM Port.");
    EXPECT_EQ(progressWindowsShown, 0);
    ExpectAtRest();
}

// ---- Low latency on open -----------------------------------------------------------------

TEST(LowLatencyTest, RequestOnATerminalWithoutTheSettingIsRefusedQuietly) {
    RadioSimulator radio;
    PtyRadio pty(&radio);
    ASSERT_TRUE(pty.IsOk()) << pty.ErrorText().toStdString();
    const int fd = ::open(pty.SlavePath().toLocal8Bit().constData(), O_RDWR | O_NOCTTY);
    ASSERT_GE(fd, 0);
    EXPECT_FALSE(RequestLowLatencyDelivery(fd));  // a pseudo-terminal has no such flag
    ::close(fd);
    EXPECT_FALSE(RequestLowLatencyDelivery(-1));
}

// A full read through the real serial port on a pseudo-terminal, whose driver refuses the
// low-latency request: the request is made on the open descriptor at every open, and the read
// goes on to its end, without a word about it.
class LowLatencyExchangeTest : public ExchangeTest {
protected:
    void SetUp() override {
        ExchangeTest::SetUp();
        pty = std::make_unique<PtyRadio>(&radio);
        ASSERT_TRUE(pty->IsOk()) << pty->ErrorText().toStdString();
        ports = std::make_unique<SerialPortsOverride>(9, pty->SlavePath());
        UseRealTime(real = new ProbedSerialPort);
        link->SetWaitInterval(250);
        ComPort = 9;
    }
    void TearDown() override {
        ExchangeTest::TearDown();
        ports.reset();
        pty.reset();
    }
    std::unique_ptr<PtyRadio> pty;
    std::unique_ptr<SerialPortsOverride> ports;
    ProbedSerialPort* real = nullptr;  // owned by the link
};

TEST_F(LowLatencyExchangeTest, RequestedOnOpenAndAFullReadStillCompletes) {
    radio.FillPattern(0x5A);
    LoadRadioWithConfiguration();
    AnswerBoxes({{LangText(2004)}});
    ASSERT_TRUE(StartRead());
    EXPECT_EQ(real->lowLatencyRequests, 1);
    EXPECT_TRUE(real->descriptorWasATerminal);
    EXPECT_FALSE(real->lowLatencyGranted);
    EXPECT_TRUE(real->PortOpen());
    ASSERT_TRUE(RunToEnd(60000));
    ExpectAllBoxesShown();
    EXPECT_EQ(real->lowLatencyRequests, 1);  // one open, one request
    EXPECT_EQ(radio.Transcript().last(), "END");
    for (int a : radio.ReadAddresses())
        for (int i = 0; i < 16; ++i) ASSERT_EQ(RadioImage[a + i], radio.memory[a + i]) << a + i;
    ExpectAtRest();
}

}  // namespace
}  // namespace meridant::test
