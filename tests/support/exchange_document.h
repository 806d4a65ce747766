#pragma once
// The document the link's tests and benchmarks start their exchanges from.
#include <QString>

#include "model/band_checks.h"
#include "model/language.h"
#include "model/message_tables.h"
#include "model/model_band.h"
#include "model/program_settings.h"

namespace meridant::test {

// English texts, port COM1, no factory file, the model RIDANT in its first band variant.
inline void PrepareExchangeDocument() {
    SetLanguage(1);
    InitMessageTexts();
    ComPort = 1;
    NoFactoryFile = true;
    ModelName = QStringLiteral("RIDANT");
    ModelDisplayName = ModelDisplayNameOf(ModelName);
    BandIndex = 0;
    BandText = BandTextOf(0);
    ParseBandLimits();
}

}  // namespace meridant::test
