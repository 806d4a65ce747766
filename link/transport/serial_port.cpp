/*
 * Carries bytes between the radio link and a serial device and reports why a port failed.
 * SerialPort holds the transport-independent part: SetPortOpen calls the transport's OpenDevice
 * and records any failure, Received collects input and raises OnComm at the threshold, and Failed
 * closes the port before telling listeners. QtSerialPort supplies the device side on one
 * QSerialPort, whose signals feed Received and Failed. Port number, settings and handshaking are
 * read at opening, so they must be set before SetPortOpen(true).
 */
#include "link/transport/serial_port.h"

#include <QFile>
#include <QSerialPort>
#include <QStringList>
#include <cerrno>

#include "link/transport/port_list.h"

#if defined(__unix__)
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif
#if defined(__linux__)
#include <linux/serial.h>
#include <sys/sysmacros.h>
#endif

namespace meridant {

// ---- SerialPort ------------------------------------------------------------------------

SerialPort::SerialPort(QObject* parent) : QObject(parent) {}

SerialPort::~SerialPort() = default;

bool SerialPort::SetPortOpen(bool open) {
    input_.clear();
    if (!open) {
        if (IsDeviceOpen()) CloseDevice();
        return true;
    }
    // An open port is left as it is: a changed port number or settings text takes effect only
    // after closing and opening again.
    if (IsDeviceOpen()) return true;
    // Filled in before OpenDevice runs, so that the cause stays Other unless the transport calls
    // SetOpenCause.
    openFailure_ = PortOpenFailure{PortOpenCause::Other, commPort_, QString(), QString()};
    QString error;
    if (commPort_ <= 0) {
        openFailure_.cause = PortOpenCause::NoPortChosen;
        error = QStringLiteral("no serial port is chosen");
    } else if (OpenDevice(commPort_, settings_, handshaking_, &error)) {
        errorText_.clear();
        openFailure_ = PortOpenFailure{};
        return true;
    }
    errorText_ = error;
    openFailure_.systemText = error;
    return false;
}

// Sets only cause and path; SetPortOpen fills in the port number beforehand and the system text
// afterwards.
void SerialPort::SetOpenCause(PortOpenCause cause, const QString& path) {
    openFailure_.cause = cause;
    openFailure_.path = path;
}

void SerialPort::SetRThreshold(int count) { threshold_ = count < 0 ? 0 : count; }

void SerialPort::ClearOutput() {
    if (IsDeviceOpen()) DiscardDeviceOutput();
}

bool SerialPort::Output(const QByteArray& bytes) {
    if (!IsDeviceOpen()) {
        errorText_ = QStringLiteral("the port is not open");
        return false;
    }
    return WriteDevice(bytes);
}

QByteArray SerialPort::Input() {
    QByteArray bytes;
    // The swap hands over the whole buffer and leaves input_ empty, so the count towards the
    // threshold starts again from 0.
    bytes.swap(input_);
    return bytes;
}

void SerialPort::Received(const QByteArray& bytes) {
    if (bytes.isEmpty()) return;
    input_.append(bytes);
    // With a threshold of 8, a chunk of 5 bytes stays silent and a further 3 raise the event. If
    // the handler leaves 8 or more bytes waiting, each later chunk raises it again.
    if (threshold_ > 0 && input_.size() >= threshold_) {
        commEvent_ = kComEvReceive;
        emit OnComm();
    }
}

void SerialPort::Failed(const QString& reason) {
    errorText_ = reason;
    input_.clear();
    // Closing comes before the signal so that a handler finds PortOpen() false and can open the
    // port again at once.
    if (IsDeviceOpen()) CloseDevice();
    emit PortFailed(reason);
}

// Values are stored as they are read, so a rejected text can leave some fields changed:
// "19200,X,8,1" returns baud 19200 with ok false. Callers must test ok before using the rest.
// Spaces and lower case are accepted, as in "9600, e, 7, 2".
LineSettings ParseLineSettings(const QString& settings) {
    LineSettings result;
    const QStringList parts = settings.split(QLatin1Char(','));
    if (parts.size() != 4) return result;
    bool ok = false;
    result.baud = parts[0].trimmed().toInt(&ok);
    if (!ok || result.baud <= 0) return result;
    const QString parity = parts[1].trimmed().toUpper();
    // The length test is needed because contains() looks for a substring: "NE" or an empty text
    // would otherwise pass.
    if (parity.size() != 1 || !QStringLiteral("NEOMS").contains(parity)) return result;
    result.parity = parity.at(0).toLatin1();
    result.dataBits = parts[2].trimmed().toInt(&ok);
    if (!ok || result.dataBits < 5 || result.dataBits > 8) return result;
    result.stopBits = parts[3].trimmed().toInt(&ok);
    if (!ok || (result.stopBits != 1 && result.stopBits != 2)) return result;
    result.ok = true;
    return result;
}

// accessErrno matters only for PermissionError. There ENOENT or ENODEV means the device has gone,
// and 0 means access is allowed, so the refusal is put down to another user of the device.
PortOpenCause PortOpenCauseOf(int serialPortError, int accessErrno) {
    switch (static_cast<QSerialPort::SerialPortError>(serialPortError)) {
        case QSerialPort::DeviceNotFoundError:
            return PortOpenCause::Missing;
        case QSerialPort::PermissionError:
            if (accessErrno == EACCES || accessErrno == EPERM || accessErrno == EROFS)
                return PortOpenCause::Permission;
            if (accessErrno == ENOENT || accessErrno == ENODEV) return PortOpenCause::Missing;
            return PortOpenCause::Busy;
        default:
            return PortOpenCause::Other;
    }
}

bool RequestLowLatencyDelivery(int fd) {
#if defined(__linux__) && defined(TIOCGSERIAL) && defined(ASYNC_LOW_LATENCY)
    if (fd < 0) return false;
    serial_struct serial{};
    if (::ioctl(fd, TIOCGSERIAL, &serial) != 0) return false;
    // With the flag already set there is nothing to write, which spares a request the driver might
    // refuse.
    if ((serial.flags & ASYNC_LOW_LATENCY) != 0) return true;
    serial.flags |= ASYNC_LOW_LATENCY;
    if (::ioctl(fd, TIOCSSERIAL, &serial) != 0) return false;
    // The settings are read back because a successful call alone does not prove that the driver
    // kept the flag.
    return ::ioctl(fd, TIOCGSERIAL, &serial) == 0 && (serial.flags & ASYNC_LOW_LATENCY) != 0;
#else
    (void)fd;
    return false;
#endif
}

// ---- QtSerialPort ----------------------------------------------------------------------

QtSerialPort::QtSerialPort(QObject* parent) : SerialPort(parent) {}

// Only closes the device; the QSerialPort is a child of this object and is deleted by QObject.
QtSerialPort::~QtSerialPort() {
    if (port_ != nullptr && port_->isOpen()) port_->close();
}

bool QtSerialPort::OpenDevice(int port, const QString& settings, int handshaking, QString* error) {
    const QString path = PortDevicePath(port);
    if (path.isEmpty()) {
        SetOpenCause(PortOpenCause::Missing);
        *error = QStringLiteral("COM%1 is not in the list of serial ports").arg(port);
        return false;
    }
    const LineSettings line = ParseLineSettings(settings);
    // No cause is set here, so invalid settings are reported as PortOpenCause::Other.
    if (!line.ok) {
        *error = QStringLiteral("the settings \"%1\" are not valid").arg(settings);
        return false;
    }
    // The QSerialPort is created at the first open and then reused. Connecting on every open would
    // deliver each signal several times.
    if (port_ == nullptr) {
        port_ = new QSerialPort(this);
        connect(port_, &QSerialPort::readyRead, this, &QtSerialPort::OnReadyRead);
        connect(port_, &QSerialPort::errorOccurred, this,
                [this](QSerialPort::SerialPortError e) { OnError(static_cast<int>(e)); });
    }
    path_ = path;
    port_->setPortName(path);
    port_->setBaudRate(line.baud);
    switch (line.dataBits) {
        case 5:
            port_->setDataBits(QSerialPort::Data5);
            break;
        case 6:
            port_->setDataBits(QSerialPort::Data6);
            break;
        case 7:
            port_->setDataBits(QSerialPort::Data7);
            break;
        default:
            port_->setDataBits(QSerialPort::Data8);
            break;
    }
    switch (line.parity) {
        case 'E':
            port_->setParity(QSerialPort::EvenParity);
            break;
        case 'O':
            port_->setParity(QSerialPort::OddParity);
            break;
        case 'M':
            port_->setParity(QSerialPort::MarkParity);
            break;
        case 'S':
            port_->setParity(QSerialPort::SpaceParity);
            break;
        default:
            port_->setParity(QSerialPort::NoParity);
            break;
    }
    port_->setStopBits(line.stopBits == 2 ? QSerialPort::TwoStop : QSerialPort::OneStop);
    // 2 selects hardware and 1 software flow control; any other value means none.
    port_->setFlowControl(handshaking == 2   ? QSerialPort::HardwareControl
                          : handshaking == 1 ? QSerialPort::SoftwareControl
                                             : QSerialPort::NoFlowControl);
    if (!port_->open(QIODevice::ReadWrite)) {
        // The error code and text are fetched before clearError(), which resets both. The access
        // test runs only for a permission error, the one case in which its result is used.
        const int failure = static_cast<int>(port_->error());
        SetOpenCause(PortOpenCauseOf(
                         failure, failure == QSerialPort::PermissionError ? AccessError(path) : 0),
                     path);
        *error = port_->errorString();
        port_->clearError();
        return false;
    }
    RequestLowLatency(static_cast<int>(port_->handle()));
    // Drops bytes left in either direction, so that the link does not take old input for an
    // answer.
    port_->clear(QSerialPort::AllDirections);
    return true;
}

bool QtSerialPort::RequestLowLatency(int fd) { return RequestLowLatencyDelivery(fd); }

int QtSerialPort::AccessError(const QString& path) {
#if defined(__unix__)
    const QByteArray name = QFile::encodeName(path);
    // errno is meaningful only after access() has failed, hence the explicit 0 for success.
    return ::access(name.constData(), R_OK | W_OK) == 0 ? 0 : errno;
#else
    (void)path;
    return 0;
#endif
}

void QtSerialPort::CloseDevice() {
    if (port_ != nullptr && port_->isOpen()) port_->close();
}

bool QtSerialPort::IsDeviceOpen() const { return port_ != nullptr && port_->isOpen(); }

bool QtSerialPort::WriteDevice(const QByteArray& bytes) {
    // Anything short of the full length counts as a failure of the port. Failed() closes it and
    // raises PortFailed before Output() returns false to its caller.
    if (port_->write(bytes) != bytes.size()) {
        Failed(port_->errorString());
        return false;
    }
    // Hand the frame to the driver now rather than on the next pass of the event loop.
    port_->flush();
    return true;
}

void QtSerialPort::DiscardDeviceOutput() { port_->clear(QSerialPort::Output); }

int QtSerialPort::DevicePendingInput() const {
    if (port_ == nullptr || !port_->isOpen()) return 0;
    // Unread bytes can sit in Qt's buffer and in the driver's queue, so both are added: 4 in Qt
    // and 3 in the driver give 7. If the driver query fails, Qt's count stands alone.
    int waiting = static_cast<int>(port_->bytesAvailable());
#if defined(__unix__) && defined(FIONREAD)
    int driver = 0;
    if (::ioctl(static_cast<int>(port_->handle()), FIONREAD, &driver) == 0) waiting += driver;
#endif
    return waiting;
}

int QtSerialPort::DeviceOutputQueued() const {
    if (port_ == nullptr || !port_->isOpen()) return 0;
    // Counted in two places like the input: what Qt has not written yet plus the driver's output
    // queue.
    int queued = static_cast<int>(port_->bytesToWrite());
#if defined(__unix__) && defined(TIOCOUTQ)
    int driver = 0;
    if (::ioctl(static_cast<int>(port_->handle()), TIOCOUTQ, &driver) == 0 && driver > 0)
        queued += driver;
#endif
    return queued;
}

bool QtSerialPort::DeviceTakesNoTime() const {
    if (port_ == nullptr || !port_->isOpen()) return false;
#if defined(__linux__)
    // The slave side of a pseudo-terminal: its devices' major numbers (136-143).
    struct stat st {};
    // Asking the open descriptor works for a link such as /tmp/radio too, whose name says nothing
    // about the device. st_rdev holds a device number only for device files, hence the S_ISCHR
    // test first.
    if (::fstat(static_cast<int>(port_->handle()), &st) != 0 || !S_ISCHR(st.st_mode)) return false;
    const unsigned int kind = major(st.st_rdev);
    return kind >= 136 && kind <= 143;
#else
    return path_.startsWith(QStringLiteral("/dev/pts/"));
#endif
}

void QtSerialPort::OnReadyRead() {
    if (port_ == nullptr) return;
    const QByteArray bytes = port_->readAll();
    Received(bytes);
}

void QtSerialPort::OnError(int error) {
    // Errors signalled while the port is not open end here; OpenDevice reports a failed open
    // itself, and PortFailed is meant for open ports.
    if (port_ == nullptr || !port_->isOpen()) return;
    switch (static_cast<QSerialPort::SerialPortError>(error)) {
        case QSerialPort::ResourceError:
        case QSerialPort::WriteError:
        case QSerialPort::ReadError:
        case QSerialPort::PermissionError: {
            // The text is built first because clearError() resets errorString().
            const QString reason = QStringLiteral("%1: %2").arg(path_, port_->errorString());
            port_->clearError();
            Failed(reason);
            break;
        }
        // Other errors, such as a timeout, leave the port open.
        default:
            break;
    }
}

}  // namespace meridant
