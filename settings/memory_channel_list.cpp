/*
 * Collects the channel numbers through the combo box itself, which drops the repeats, then sorts
 * them and rewrites the entries in place.
 */
#include "settings/memory_channel_list.h"

#include <QComboBox>
#include <QStringList>
#include <algorithm>

#include "model/list_helpers.h"
#include "model/records.h"
#include "model/value_texts.h"
#include "platform/numbers.h"

namespace meridant {

void LoadMemoryChannelList(QComboBox* list) {
    if (list == nullptr) return;
    list->clear();
    const int count = std::clamp<int>(ChannelCount, 0, kMaxChannels);
    for (int i = 0; i < count; ++i) {
        const int number = Channels[i].Number;
        if (number >= 1 && number <= kMemoryChannelCount) AddComboItemOnce(list, IntText(number));
    }
    // Ascending by number, then each entry by its channel text.
    std::vector<int> numbers;
    for (int i = 0; i < list->count(); ++i) numbers.push_back(list->itemText(i).toInt());
    std::sort(numbers.begin(), numbers.end());
    // Rewriting in place keeps the entry count equal to numbers.size(). The sort ran on integers
    // because as text "10" comes before "2".
    for (int i = 0; i < list->count(); ++i) list->setItemText(i, ChannelTextFromNo(numbers[i]));
}

}  // namespace meridant
