#pragma once
// What the exchange benchmarks share: a clock, the document they start from, a configuration
// that leaves the transfer plan nothing to skip, and the wait for an exchange to end.
#include <QEventLoop>
#include <QString>
#include <QTimer>
#include <chrono>
#include <cstdint>
#include <limits>
#include <set>

#include "link/dialogs/exchange_start.h"
#include "link/dialogs/progress_window.h"
#include "link/exchange/radio_exchange.h"
#include "link/exchange/radio_link.h"
#include "link/exchange/serial_frames.h"
#include "link/exchange/transfer_plan.h"
#include "link/image/radio_image.h"
#include "model/band_checks.h"
#include "model/channel_table.h"
#include "model/language.h"
#include "model/message_tables.h"
#include "model/model_band.h"
#include "model/new_document.h"
#include "model/program_settings.h"
#include "model/records.h"
#include "support/every_list.h"
#include "support/exchange_document.h"
#include "support/radio_simulator.h"

namespace meridant::bench {

// The line speed of the radio: 10 bits a byte on the wire.
inline constexpr int kBaud = 9600;

inline int64_t NowNs() {
    return std::chrono::duration_cast<std::chrono::nanoseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

using test::AddStoredChannel;
using test::PrepareExchangeDocument;
using test::UseEveryList;

// Gives the radio the packed configuration as its memory, and no password. False when the
// configuration does not pack.
inline bool LoadPackedConfiguration(test::RadioSimulator& radio) {
    InitCommData();
    PackOk = true;
    SetCommData();
    if (!PackOk) return false;
    for (int a = 0; a < test::kSimMemorySize; ++a)
        radio.memory[static_cast<size_t>(a)] = RadioImage[a];
    radio.SetPassword({});
    return true;
}

// Runs the event loop until no exchange is running, or until the steady clock passes
// `deadlineNs`.
inline void RunUntilIdle(int64_t deadlineNs = std::numeric_limits<int64_t>::max()) {
    QEventLoop loop;
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, &loop, [&loop, deadlineNs] {
        if (!CommBusy() || NowNs() > deadlineNs) loop.quit();
    });
    poll.start(5);
    loop.exec();
}

}  // namespace meridant::bench
