#pragma once
// The serial ports the system offers, numbered as the program numbers them (COM1, COM101 ...).
//
// The device map: /dev/ttyS<k> is port k+1, /dev/ttyUSB<k> port 101+k, /dev/ttyACM<k> port
// 201+k, any other serial device 301 onwards in sorted order of its path. The environment
// variable MERIDANT_SERIAL_PORTS ("COM7=/dev/pts/3;COM8=/tmp/radio") adds entries before the
// system's; an added entry whose device does not exist is not listed, and a system device that
// an added entry already names, or whose number an added entry takes, is left out.
#include <QString>
#include <QStringList>
#include <functional>
#include <vector>

class QComboBox;

namespace meridant {

inline constexpr const char* kSerialPortsVariable = "MERIDANT_SERIAL_PORTS";

struct SerialPortEntry {
    int number = 0;  // COM number
    QString path;    // device path
    bool operator==(const SerialPortEntry&) const = default;
};

// The device map built from the given system device paths and the text of the environment
// variable (`existing` says which added paths exist; every system path is taken as existing).
std::vector<SerialPortEntry> MapSerialDevices(const QStringList& systemPaths, const QString& added,
                                              bool (*existing)(const QString& path));

// The system's serial devices (full paths).
QStringList SystemSerialDevices();
// Replaces the system's device list (tests); an empty function restores it.
void SetSystemSerialDeviceSource(std::function<QStringList()> source);

// The device map of the running system, read afresh on every call.
std::vector<SerialPortEntry> SerialDeviceMap();

// The device path of port `port`, or an empty text when it is not listed.
QString PortDevicePath(int port);

// Clears `combo` and appends one entry "COM<n>" per listed port, in the order of the device
// map (the device path is the entry's tool tip). Returns the number of the first port whose
// number is not 0, or 0 when there is none. `combo` may be null: then only the result counts.
int ListComPorts(QComboBox* combo);
// The same for a device map read beforehand.
int ListComPorts(QComboBox* combo, const std::vector<SerialPortEntry>& map);
// True when `combo` holds exactly the entries ListComPorts would put there for `map`.
bool ListShowsPorts(const QComboBox* combo, const std::vector<SerialPortEntry>& map);
// True when a listed port has number `port`.
bool ComPortExists(int port);
// The number of the first listed port whose number is not 0; 0 when there is none.
int FirstComPort();

// The port number written in a list entry: the entry without its first three characters read
// as a decimal number; -1 when that text is not a number.
int PortNumberOfEntry(const QString& entry);

}  // namespace meridant
