/*
 * Builds the numbered list of serial ports and looks ports up in it. MapSerialDevices does the
 * work from its arguments alone: added entries come first, then the system's devices fill in
 * around the numbers and paths already claimed. SerialDeviceMap feeds it the current device list
 * and the environment text, and the lookups by number build a new map each time, so an adapter
 * plugged in shows at the next call. The replaceable device source is shared state that all these
 * lookups go through.
 */
#include "link/transport/port_list.h"

#include <QFileInfo>
#include <QRegularExpression>
#include <QSerialPortInfo>
#include <algorithm>
#include <set>

#include "model/language.h"
#include "platform/numbers.h"

namespace meridant {

namespace {

constexpr int kHighestPort = 999;  // port texts hold at most three digits

// The number of a device of the fixed families, or 0 for any other device.
int FamilyNumber(const QString& path) {
    // One or two digits keep the families apart: S gives 1 to 100, USB 101 to 200, ACM 201 to 300.
    // A path such as /dev/ttyS100 does not match and is numbered with the other devices.
    static const QRegularExpression family(QStringLiteral("^/dev/tty(S|USB|ACM)([0-9]{1,2})$"));
    const QRegularExpressionMatch m = family.match(path);
    if (!m.hasMatch()) return 0;
    const int k = m.captured(2).toInt();
    const QString kind = m.captured(1);
    if (kind == QLatin1String("S")) return k + 1;
    if (kind == QLatin1String("USB")) return 101 + k;
    return 201 + k;
}

bool PathExists(const QString& path) { return QFileInfo::exists(path); }

std::function<std::vector<SerialDeviceInfo>()>& DeviceSource() {
    static std::function<std::vector<SerialDeviceInfo>()> source;
    return source;
}

SerialPortEntry EntryOf(int number, const SerialDeviceInfo& device) {
    return {number, device.path, device.description, device.manufacturer, device.serialNumber};
}

}  // namespace

std::vector<SerialPortEntry> MapSerialDevices(const std::vector<SerialDeviceInfo>& system,
                                              const QString& added,
                                              bool (*existing)(const QString& path)) {
    std::vector<SerialPortEntry> map;
    std::set<int> numbers;
    std::set<QString> paths;

    // The system's devices by path, sorted, each path once.
    std::vector<SerialDeviceInfo> sorted = system;
    std::stable_sort(
        sorted.begin(), sorted.end(),
        [](const SerialDeviceInfo& a, const SerialDeviceInfo& b) { return a.path < b.path; });
    // std::unique compares neighbours only, so it relies on the sort above. Because that sort is
    // stable, the first device given for a path is the one kept.
    sorted.erase(std::unique(sorted.begin(), sorted.end(),
                             [](const SerialDeviceInfo& a, const SerialDeviceInfo& b) {
                                 return a.path == b.path;
                             }),
                 sorted.end());
    // A path the system does not list still yields a device, with empty adapter texts.
    const auto systemDevice = [&sorted](const QString& path) {
        SerialDeviceInfo device{path, {}, {}, {}};
        for (const SerialDeviceInfo& d : sorted)
            if (d.path == path) device = d;
        return device;
    };

    // Added entries first, in the order written.
    static const QRegularExpression entry(
        QStringLiteral("^\\s*(?:COM)?([0-9]{1,3})\\s*=\\s*(.*\\S)\\s*$"),
        QRegularExpression::CaseInsensitiveOption);
    // Items that do not match the pattern are skipped without a message. " com7 = /dev/pts/3 " is
    // accepted and gives number 7 with the path trimmed.
    for (const QString& item : added.split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
        const QRegularExpressionMatch m = entry.match(item);
        if (!m.hasMatch()) continue;
        const int number = m.captured(1).toInt();
        const QString path = m.captured(2);
        // The first entry for a number wins. A number is claimed only after the existence test, so
        // an entry for a missing device leaves it free for a later one.
        if (numbers.count(number) != 0) continue;
        if (existing != nullptr && !existing(path)) continue;
        map.push_back(EntryOf(number, systemDevice(path)));
        numbers.insert(number);
        paths.insert(path);
    }

    // Then the system's devices: the fixed families by number, the others from 301 on in
    // sorted order of their paths.
    std::vector<SerialPortEntry> family;
    std::vector<SerialDeviceInfo> others;
    for (const SerialDeviceInfo& device : sorted) {
        if (paths.count(device.path) != 0) continue;
        const int number = FamilyNumber(device.path);
        if (number != 0)
            family.push_back(EntryOf(number, device));
        else
            others.push_back(device);
    }
    // The devices arrive in text order, where /dev/ttyUSB10 stands before /dev/ttyUSB2; this puts
    // 103 before 111.
    std::sort(family.begin(), family.end(), [](const SerialPortEntry& a, const SerialPortEntry& b) {
        return a.number < b.number;
    });
    int next = 301;
    for (const SerialDeviceInfo& device : others) {
        // Numbers 301 to 999 leave room for 699 other devices; the rest are not listed.
        if (next > kHighestPort) break;
        family.push_back(EntryOf(next++, device));
    }
    for (const SerialPortEntry& e : family) {
        // A device whose number is taken is dropped, not renumbered. If an added entry holds 301,
        // the first of the other devices disappears and the second still has 302.
        if (numbers.count(e.number) != 0) continue;
        map.push_back(e);
        numbers.insert(e.number);
    }
    return map;
}

std::vector<SerialDeviceInfo> SystemSerialDevices() {
    if (DeviceSource()) return DeviceSource()();
    std::vector<SerialDeviceInfo> devices;
    for (const QSerialPortInfo& info : QSerialPortInfo::availablePorts())
        devices.push_back({info.systemLocation(), info.description().trimmed(),
                           info.manufacturer().trimmed(), info.serialNumber().trimmed()});
    return devices;
}

void SetSystemSerialDeviceSource(std::function<std::vector<SerialDeviceInfo>()> source) {
    DeviceSource() = std::move(source);
}

std::vector<SerialPortEntry> SerialDeviceMap() {
    return MapSerialDevices(SystemSerialDevices(), qEnvironmentVariable(kSerialPortsVariable),
                            &PathExists);
}

QString PortDevicePath(int port) {
    // An added entry may carry number 0, but 0 means no port, so it is never looked up.
    if (port <= 0) return {};
    for (const SerialPortEntry& e : SerialDeviceMap())
        if (e.number == port) return e.path;
    return {};
}

QString AdapterText(const SerialPortEntry& entry) {
    QStringList details;
    if (!entry.manufacturer.isEmpty()) details << entry.manufacturer;
    if (!entry.serialNumber.isEmpty()) details << LangText(9107).arg(entry.serialNumber);
    const QString detailText = details.join(QStringLiteral(", "));
    if (entry.description.isEmpty()) return detailText;
    if (detailText.isEmpty()) return entry.description;
    // The two-argument arg() fills both places in one pass, so a "%2" inside a description stays
    // as it is.
    return QStringLiteral("%1 (%2)").arg(entry.description, detailText);
}

QString PortEntryText(const SerialPortEntry& entry) {
    QStringList parts{QStringLiteral("COM") + IntText(entry.number), entry.path};
    const QString adapter = AdapterText(entry);
    if (!adapter.isEmpty()) parts << adapter;
    return parts.join(QStringLiteral("  "));
}

int FirstComPortOf(const std::vector<SerialPortEntry>& map) {
    // Entries numbered 0 are passed over because the result 0 has to mean that there is no port.
    for (const SerialPortEntry& e : map)
        if (e.number != 0) return e.number;
    return 0;
}

bool ComPortExists(int port) {
    for (const SerialPortEntry& e : SerialDeviceMap())
        if (e.number == port) return true;
    return false;
}

int FirstComPort() { return FirstComPortOf(SerialDeviceMap()); }

}  // namespace meridant
