#pragma once
// The serial ports in a drop-down list: one entry per port of the device map
// (link/transport/port_list.h), its visible text saying what the port is and its port number
// kept as the entry's data. The number is never read back from the visible text.
#include <vector>

#include "link/transport/port_list.h"

class QComboBox;

namespace meridant {

// Clears `combo` and appends one entry per listed port, in the order of the device map, each
// with its port number as data. Returns the number of the first port whose number is not 0, or
// 0 when there is none. `combo` may be null: then only the result counts.
int ListComPorts(QComboBox* combo);
// The same for a device map read beforehand.
int ListComPorts(QComboBox* combo, const std::vector<SerialPortEntry>& map);
// Brings `combo` to the entries ListComPorts would put there for `map`, changing only the
// entries that differ: entries still listed stay in place (with the selection and an open
// list), vanished ones go, new ones are inserted where the map has them. Returns what
// ListComPorts returns.
int UpdateComPorts(QComboBox* combo, const std::vector<SerialPortEntry>& map);
// The port number kept with entry `index` of `combo`; -1 for no entry or an entry without one.
int PortNumberAt(const QComboBox* combo, int index);

}  // namespace meridant
