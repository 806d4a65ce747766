#pragma once
// The main window's grids under test: the grid-driving helpers and a new English document.
#include "model/band_checks.h"
#include "model/new_document.h"
#include "model/program_settings.h"
#include "support/grid_input.h"

namespace meridant::test {

// A new English document under model RIDANT and the first band variant.
inline void NewEnglishDocument() {
    LangIndex = 1;
    LangFileName = QStringLiteral("english.ini");
    LangPath = QStringLiteral("\\language\\english.ini");
    ModelName = QStringLiteral("RIDANT");
    BandIndex = 0;
    BandText = QStringLiteral("UHF(400 - 480 MHz) VHF(136 - 174 MHz)");
    ParseBandLimits();
    FmLow = 76.0;
    FmHigh = 108.0;
    NewData();
    CurChannelNo = 0;
    CurGridRow = 0;
    CurGridCol = 0;
}

}  // namespace meridant::test
