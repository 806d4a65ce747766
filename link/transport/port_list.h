#pragma once
// The serial ports the system offers, numbered as the program numbers them (COM1, COM101 ...).
//
// The device map: /dev/ttyS<k> is port k+1, /dev/ttyUSB<k> port 101+k, /dev/ttyACM<k> port
// 201+k, any other serial device 301 onwards in sorted order of its path. The environment
// variable MERIDANT_SERIAL_PORTS ("COM7=/dev/pts/3;COM8=/tmp/radio") adds entries before the
// system's; an added entry whose device does not exist is not listed, and a system device that
// an added entry already names, or whose number an added entry takes, is left out.
//
// Each entry says what it is: the port name, the device path and what the system knows of the
// adapter ("COM101  /dev/ttyUSB0  FT232R USB UART (FTDI, S/N A50285BI)"). A drop-down list
// shows the entries with their port numbers as data (link/dialogs/port_combo.h).
#include <QString>
#include <QStringList>
#include <functional>
#include <vector>

namespace meridant {

inline constexpr const char* kSerialPortsVariable = "MERIDANT_SERIAL_PORTS";

// A serial device as the system describes it; the adapter texts are empty where the system
// knows nothing (a built-in port, a pseudo-terminal).
struct SerialDeviceInfo {
    QString path{};  // full device path
    QString description{};
    QString manufacturer{};
    QString serialNumber{};
};

struct SerialPortEntry {
    int number = 0;  // COM number
    QString path{};  // device path
    QString description{};
    QString manufacturer{};
    QString serialNumber{};
    bool operator==(const SerialPortEntry&) const = default;
};

// The device map built from the given system devices and the text of the environment variable
// (`existing` says which added paths exist; every system device is taken as existing). An added
// entry that names a system device carries that device's adapter texts.
std::vector<SerialPortEntry> MapSerialDevices(const std::vector<SerialDeviceInfo>& system,
                                              const QString& added,
                                              bool (*existing)(const QString& path));

// The system's serial devices.
std::vector<SerialDeviceInfo> SystemSerialDevices();
// Replaces the system's device list (tests); an empty function restores it.
void SetSystemSerialDeviceSource(std::function<std::vector<SerialDeviceInfo>()> source);

// The device map of the running system, read afresh on every call.
std::vector<SerialPortEntry> SerialDeviceMap();

// The device path of port `port`, or an empty text when it is not listed.
QString PortDevicePath(int port);

// What the system knows of the adapter: the description, then maker and serial number in
// brackets ("FT232R USB UART (FTDI, S/N A50285BI)"); empty when it knows nothing.
QString AdapterText(const SerialPortEntry& entry);
// The visible text of a list entry: "COM<n>", the device path and the adapter text.
QString PortEntryText(const SerialPortEntry& entry);

// The number of the first entry of `map` whose number is not 0; 0 when there is none.
int FirstComPortOf(const std::vector<SerialPortEntry>& map);
// True when a listed port has number `port`.
bool ComPortExists(int port);
// The number of the first listed port whose number is not 0; 0 when there is none.
int FirstComPort();

}  // namespace meridant
