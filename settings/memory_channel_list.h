#pragma once
// The list of the memory channels in use that the scan page (priority channels) and the alarm
// page (emergency channel) offer.
class QComboBox;

namespace meridant {

// Fills `list` afresh with the memory channels among the channels in use, each once
// (AddComboItemOnce), ascending by number and shown as the grid shows them ("0" .. "199"); the
// special channels never appear.
void LoadMemoryChannelList(QComboBox* list);

}  // namespace meridant
