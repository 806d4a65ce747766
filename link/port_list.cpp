/*
 * Turns serial device paths into numbered ports and shows them in a combo box. SystemSerialDevices
 * supplies paths from Qt or a replacement source, MapSerialDevices merges them with the added
 * entries, and SerialDeviceMap joins the two for the lookups and the list. Nothing caches the map,
 * so two lookups in a row can differ when a device is plugged in between; ListComPorts and
 * ListShowsPorts agree reliably only when given the same map.
 */
#include "link/port_list.h"

#include <QComboBox>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSerialPortInfo>
#include <algorithm>
#include <set>

#include "platform/numbers.h"

namespace meridant {

namespace {

constexpr int kHighestPort = 999;  // port texts hold at most three digits

// The number of a device of the fixed families, or 0 for any other device.
int FamilyNumber(const QString& path) {
    // At most two digits keep the families apart: ttyS99 is 100, ttyUSB0 is 101, ttyUSB99 is 200,
    // ttyACM0 is 201 and ttyACM99 is 300. A path such as /dev/ttyS100 does not match and is
    // numbered with the others.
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

// Returned by reference so that the setter and the reader share one stored function.
std::function<QStringList()>& DeviceSource() {
    static std::function<QStringList()> source;
    return source;
}

}  // namespace

std::vector<SerialPortEntry> MapSerialDevices(const QStringList& systemPaths, const QString& added,
                                              bool (*existing)(const QString& path)) {
    std::vector<SerialPortEntry> map;
    std::set<int> numbers;
    std::set<QString> paths;

    // Added entries first, in the order written.
    static const QRegularExpression entry(
        QStringLiteral("^\\s*(?:COM)?([0-9]{1,3})\\s*=\\s*(.*\\S)\\s*$"),
        QRegularExpression::CaseInsensitiveOption);
    // " com07 = /dev/pts/3 " gives number 7 and path /dev/pts/3; an item that does not match is
    // skipped without stopping the rest.
    for (const QString& item : added.split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
        const QRegularExpressionMatch m = entry.match(item);
        if (!m.hasMatch()) continue;
        const int number = m.captured(1).toInt();
        const QString path = m.captured(2);
        // The first usable entry for a number wins. An entry dropped for its missing device does
        // not reserve its number, so a later entry or a system device can still take it.
        if (numbers.count(number) != 0) continue;
        if (existing != nullptr && !existing(path)) continue;
        map.push_back({number, path});
        numbers.insert(number);
        paths.insert(path);
    }

    // Then the system's devices: the fixed families by number, the others from 301 on in
    // sorted order of their paths.
    QStringList sorted = systemPaths;
    // A path reported twice would otherwise use up two numbers from 301 on.
    sorted.removeDuplicates();
    std::sort(sorted.begin(), sorted.end());
    std::vector<SerialPortEntry> family;
    std::vector<QString> others;
    for (const QString& path : sorted) {
        // Skipped before numbering, so a device already named by an added entry uses up no number
        // here.
        if (paths.count(path) != 0) continue;
        const int number = FamilyNumber(path);
        if (number != 0)
            family.push_back({number, path});
        else
            others.push_back(path);
    }
    // Path order puts ttyUSB10 before ttyUSB2, hence the second sort by number.
    std::sort(family.begin(), family.end(), [](const SerialPortEntry& a, const SerialPortEntry& b) {
        return a.number < b.number;
    });
    int next = 301;
    for (const QString& path : others) {
        if (next > kHighestPort) break;
        family.push_back({next++, path});
    }
    for (const SerialPortEntry& e : family) {
        // The device is dropped, not renumbered: with an added COM301, the first of the others
        // disappears and the second stays 302.
        if (numbers.count(e.number) != 0) continue;
        map.push_back(e);
        numbers.insert(e.number);
    }
    return map;
}

QStringList SystemSerialDevices() {
    if (DeviceSource()) return DeviceSource()();
    QStringList paths;
    for (const QSerialPortInfo& info : QSerialPortInfo::availablePorts())
        paths.append(info.systemLocation());
    return paths;
}

void SetSystemSerialDeviceSource(std::function<QStringList()> source) {
    DeviceSource() = std::move(source);
}

std::vector<SerialPortEntry> SerialDeviceMap() {
    return MapSerialDevices(SystemSerialDevices(), qEnvironmentVariable(kSerialPortsVariable),
                            &PathExists);
}

QString PortDevicePath(int port) {
    // An added COM0 entry can be in the map, but its path is not given out here.
    if (port <= 0) return {};
    for (const SerialPortEntry& e : SerialDeviceMap())
        if (e.number == port) return e.path;
    return {};
}

int ListComPorts(QComboBox* combo) { return ListComPorts(combo, SerialDeviceMap()); }

int ListComPorts(QComboBox* combo, const std::vector<SerialPortEntry>& map) {
    if (combo != nullptr) {
        combo->clear();
        for (const SerialPortEntry& e : map) {
            combo->addItem(QStringLiteral("COM") + IntText(e.number));
            combo->setItemData(combo->count() - 1, e.path, Qt::ToolTipRole);
        }
    }
    for (const SerialPortEntry& e : map)
        if (e.number != 0) return e.number;
    return 0;
}

bool ListShowsPorts(const QComboBox* combo, const std::vector<SerialPortEntry>& map) {
    // Equal counts also keep the index into the map within range below.
    if (combo == nullptr || combo->count() != static_cast<int>(map.size())) return false;
    for (int i = 0; i < combo->count(); ++i) {
        const SerialPortEntry& e = map[static_cast<size_t>(i)];
        if (combo->itemText(i) != QStringLiteral("COM") + IntText(e.number) ||
            combo->itemData(i, Qt::ToolTipRole).toString() != e.path)
            return false;
    }
    return true;
}

bool ComPortExists(int port) {
    for (const SerialPortEntry& e : SerialDeviceMap())
        if (e.number == port) return true;
    return false;
}

int FirstComPort() { return ListComPorts(nullptr); }

int PortNumberOfEntry(const QString& entry) {
    const QString digits = entry.mid(3);
    if (digits.isEmpty()) return -1;
    // toInt alone would accept a sign or surrounding spaces, as in "COM+5".
    for (const QChar c : digits)
        if (c < QLatin1Char('0') || c > QLatin1Char('9')) return -1;
    bool ok = false;
    const int number = digits.toInt(&ok);
    // Digits too large for an int fail the conversion and also give -1.
    return ok ? number : -1;
}

}  // namespace meridant
