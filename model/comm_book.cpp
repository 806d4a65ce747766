#include "model/comm_book.h"

#include <array>
#include <optional>
#include <utility>

#include "model/records.h"

namespace meridant {

namespace {

constexpr int kKeyLength = 5;

// The sort key of a call ID: blanks become "A", the text is cut at its first NUL, filled with
// "B" to five characters and read as a hexadecimal number of upper-case digits; nullopt when it
// does not read (a lower-case letter included).
std::optional<int> SortKey(const FixedText<kKeyLength>& callId) {
    QString text = callId.Text();
    text.replace(QLatin1Char(' '), QLatin1Char('A'));
    text = TrimFixed(text);
    while (text.size() < kKeyLength) text.append(QLatin1Char('B'));
    int value = 0;
    for (QChar c : text) {
        int digit = -1;
        const char16_t u = c.unicode();
        if (u >= u'0' && u <= u'9')
            digit = u - u'0';
        else if (u >= u'A' && u <= u'F')
            digit = u - u'A' + 10;
        if (digit < 0) return std::nullopt;
        value = value * 16 + digit;
    }
    return value;
}

}  // namespace

bool SortCommBook() {
    auto& book = CurData.CommBook;
    // Each entry travels with its key, so the records never have to be found again by their
    // index words (which a book file from elsewhere may not keep in order).
    std::array<std::pair<int, CommBookEntry>, kCommBookCount> work;
    for (int a = 0; a < kCommBookCount; ++a) {
        const std::optional<int> key = SortKey(book[a].CallId);
        if (!key) return false;
        work[a] = {*key, book[a]};
    }
    // Exchange sort: equal keys are never exchanged; the order among them is the one this loop
    // gives.
    for (int i = 0; i < kCommBookCount - 1; ++i)
        for (int j = i + 1; j < kCommBookCount; ++j)
            if (work[j].first < work[i].first) std::swap(work[i], work[j]);
    for (int k = 0; k < kCommBookCount; ++k) {
        book[k] = work[k].second;
        book[k].Index = static_cast<int16_t>(k);
    }
    return true;
}

}  // namespace meridant
