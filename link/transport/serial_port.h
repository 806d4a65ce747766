#pragma once
// The serial port the radio link talks through, with the members of the serial control the
// link uses: port number, settings text, handshaking, receive threshold, open and close,
// discarding the output buffer, output of a byte array, input of everything waiting and the
// receive event. The receive event fires only once the number of waiting bytes has reached the
// threshold; the handler then takes everything waiting with Input().
//
// SerialPort is the transport interface: the real port (QtSerialPort, on QSerialPort) and the
// radio simulator of the tests stand behind it. It keeps the input buffer and the threshold
// rule itself, so that every transport behaves alike.
//
// When the real port opens, it asks the driver for low-latency delivery: USB serial adapters
// otherwise hold each reply back for their latency timer (16 ms on the common ones). Where the
// driver refuses or has no such setting, the port works all the same, without a word.
#include <QByteArray>
#include <QObject>
#include <QString>
#include <memory>

class QSerialPort;

namespace meridant {

// CommEvent value of the receive event.
inline constexpr int kComEvReceive = 2;

// Why a port could not be opened, decided from what the system said.
enum class PortOpenCause {
    None,          // the port opened
    NoPortChosen,  // port number 0
    Missing,       // the device is not there (not listed, or gone)
    Permission,    // the user may not use the device
    Busy,          // another program has the device open
    Other,         // anything else: only the system's own words say what
};

// The last failure to open a port.
struct PortOpenFailure {
    PortOpenCause cause = PortOpenCause::None;
    int port = 0;          // the port number tried
    QString path{};        // its device path; empty when the port is not listed
    QString systemText{};  // the system's own description of the error
};

class SerialPort : public QObject {
    Q_OBJECT

public:
    explicit SerialPort(QObject* parent = nullptr);
    ~SerialPort() override;

    // Port number (COMn) opened by SetPortOpen(true); 0 means no port.
    void SetCommPort(int port) { commPort_ = port; }
    // "baud,parity,data bits,stop bits", such as "9600,N,8,1".
    QString Settings() const { return settings_; }
    void SetSettings(const QString& settings) { settings_ = settings; }
    // 0: no handshaking.
    int Handshaking() const { return handshaking_; }
    void SetHandshaking(int mode) { handshaking_ = mode; }

    bool PortOpen() const { return IsDeviceOpen(); }
    // true opens the port, false closes it. Opening fails when the port does not exist, is in
    // use by another program or may not be used; ErrorText() then says why. Closing always
    // succeeds. Both discard what waits in the input buffer.
    bool SetPortOpen(bool open);
    // Why the last open or port operation failed (empty when nothing failed).
    QString ErrorText() const { return errorText_; }
    // Why the last open failed (cause None after a successful open).
    const PortOpenFailure& OpenFailure() const { return openFailure_; }

    // The receive event is raised once at least this many bytes wait (0: never).
    int RThreshold() const { return threshold_; }
    void SetRThreshold(int count);

    int InBufferCount() const { return static_cast<int>(input_.size()); }
    // Bytes received and not yet taken: those waiting here and those the transport holds that
    // were not handed over yet. A decision that nothing has arrived is made only when none wait.
    int PendingInput() const { return InBufferCount() + DevicePendingInput(); }
    // Discard whatever waits in the output buffer.
    void ClearOutput();
    // Bytes written and not yet handed to the line by the program's side of the port: those
    // Qt still holds and those in the system's output queue. Bytes a USB adapter took over are
    // not counted: they leave at the line's speed all the same.
    int OutputQueued() const { return IsDeviceOpen() ? DeviceOutputQueued() : 0; }

    // Writes the whole array; false when the port is closed or the write failed.
    bool Output(const QByteArray& bytes);
    // Takes every waiting byte as one array.
    QByteArray Input();

    // The kind of the last event (kComEvReceive for data received).
    int CommEvent() const { return commEvent_; }

    // The open device carries bytes without taking a character time for each (a
    // pseudo-terminal): an answer may come back as soon as its frame was written.
    bool LineTakesNoTime() const { return IsDeviceOpen() && DeviceTakesNoTime(); }

signals:
    // The receive event: at least RThreshold() bytes are waiting.
    void OnComm();
    // The port failed while open (an adapter removed, a write refused). The port is closed
    // by the time this is raised.
    void PortFailed(const QString& reason);

protected:
    virtual bool OpenDevice(int port, const QString& settings, int handshaking, QString* error) = 0;
    virtual void CloseDevice() = 0;
    virtual bool IsDeviceOpen() const = 0;
    virtual bool WriteDevice(const QByteArray& bytes) = 0;
    // Discards what the device holds that was not yet sent.
    virtual void DiscardDeviceOutput() = 0;
    // Bytes the device holds that were not handed over yet.
    virtual int DevicePendingInput() const { return 0; }
    // Bytes written to the device that it has not yet put on the line (or handed to an
    // adapter).
    virtual int DeviceOutputQueued() const { return 0; }
    // The open device takes no time to carry a byte.
    virtual bool DeviceTakesNoTime() const { return false; }

    // Transports call this with every byte they receive.
    void Received(const QByteArray& bytes);
    // Transports call this when the port fails while open; the port is closed first.
    void Failed(const QString& reason);
    // Transports call this from OpenDevice when it fails, with the cause and the device path
    // tried; a failure they do not describe counts as PortOpenCause::Other.
    void SetOpenCause(PortOpenCause cause, const QString& path = QString());

private:
    int commPort_ = 0;
    QString settings_ = QStringLiteral("9600,N,8,1");
    int handshaking_ = 0;
    int threshold_ = 0;
    int commEvent_ = 0;
    QByteArray input_;
    QString errorText_;
    PortOpenFailure openFailure_;
};

// Serial line settings read from a settings text; `ok` is false for a text that is not
// "baud,parity,data bits,stop bits" with values a serial port takes.
struct LineSettings {
    int baud = 9600;
    char parity = 'N';  // N, E, O, M or S
    int dataBits = 8;
    int stopBits = 1;
    bool ok = false;
};
LineSettings ParseLineSettings(const QString& settings);

// The cause of a failed open from QSerialPort's error code and the result of an access test of
// the device for reading and writing (0, or the errno it gave). QSerialPort reports a denied
// access, a device another program holds exclusively (EBUSY) and a device locked by another
// program alike as a permission error; a device the user may use was refused for being busy.
PortOpenCause PortOpenCauseOf(int serialPortError, int accessErrno);

// Asks the driver of the open terminal `fd` for low-latency delivery (on Linux the serial
// driver's ASYNC_LOW_LATENCY flag, which FTDI-family USB adapters honour by shortening their
// latency timer to 1 ms). True when the flag is set afterwards; false, silently, where the
// terminal has no such setting (a pseudo-terminal: ENOTTY), the driver refuses it (EINVAL) or
// the user may not change it (EPERM).
bool RequestLowLatencyDelivery(int fd);

// The real serial port, on QSerialPort. The port number is looked up in the port list
// (PortDevicePath) when the port is opened.
class QtSerialPort : public SerialPort {
    Q_OBJECT

public:
    explicit QtSerialPort(QObject* parent = nullptr);
    ~QtSerialPort() override;

protected:
    // Seams of the open, which a test may observe or replace.
    // Called once the port is open, with its descriptor; the result changes nothing.
    virtual bool RequestLowLatency(int fd);
    // The errno of an access test of `path` for reading and writing; 0 when allowed.
    virtual int AccessError(const QString& path);

    bool OpenDevice(int port, const QString& settings, int handshaking, QString* error) override;
    void CloseDevice() override;
    bool IsDeviceOpen() const override;
    bool WriteDevice(const QByteArray& bytes) override;
    void DiscardDeviceOutput() override;
    int DevicePendingInput() const override;
    int DeviceOutputQueued() const override;
    // A pseudo-terminal, by its device.
    bool DeviceTakesNoTime() const override;

private:
    void OnReadyRead();
    void OnError(int error);

    QSerialPort* port_ = nullptr;
    QString path_;
};

}  // namespace meridant
