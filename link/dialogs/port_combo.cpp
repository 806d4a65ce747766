/*
 * Keeps a combo box in step with a device map and gives back the port number stored as an entry's
 * data. One way of filling clears the list, the other edits it row by row, and both return the
 * first port of the map even when there is no combo box.
 */
#include "link/dialogs/port_combo.h"

#include <QComboBox>
#include <QVariant>

namespace meridant {

namespace {

// Entries are the same when a list shows them alike: same number, same text.
bool SameEntry(const QComboBox* combo, int index, const SerialPortEntry& entry) {
    return PortNumberAt(combo, index) == entry.number &&
           combo->itemText(index) == PortEntryText(entry);
}

}  // namespace

int ListComPorts(QComboBox* combo) { return ListComPorts(combo, SerialDeviceMap()); }

int ListComPorts(QComboBox* combo, const std::vector<SerialPortEntry>& map) {
    if (combo != nullptr) {
        combo->clear();
        for (const SerialPortEntry& e : map) combo->addItem(PortEntryText(e), e.number);
    }
    return FirstComPortOf(map);
}

int UpdateComPorts(QComboBox* combo, const std::vector<SerialPortEntry>& map) {
    if (combo != nullptr) {
        const int size = static_cast<int>(map.size());
        // Before step i, rows 0 to i-1 already match the map, so only rows from i on change. With
        // ports 3, 5 listed and a map of 5, 7: row 0 is removed, 5 stays, and 7 goes in at row 1.
        for (int i = 0; i < size; ++i) {
            const SerialPortEntry& e = map[static_cast<size_t>(i)];
            if (i < combo->count() && SameEntry(combo, i, e)) continue;
            // Entries before a later copy of this one are gone (or moved): drop them.
            int later = -1;
            for (int j = i + 1; j < combo->count() && later < 0; ++j)
                if (SameEntry(combo, j, e)) later = j;
            if (later >= 0) {
                // Removed from the back, so that the indexes still to be removed stay valid.
                for (int j = later - 1; j >= i; --j) combo->removeItem(j);
            } else {
                combo->insertItem(i, PortEntryText(e), e.number);
            }
        }
        while (combo->count() > size) combo->removeItem(combo->count() - 1);
    }
    return FirstComPortOf(map);
}

int PortNumberAt(const QComboBox* combo, int index) {
    if (combo == nullptr || index < 0 || index >= combo->count()) return -1;
    bool ok = false;
    const int number = combo->itemData(index).toInt(&ok);
    return ok ? number : -1;
}

}  // namespace meridant
