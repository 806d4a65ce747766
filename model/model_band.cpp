/*
 * Translates band variants and model codes into shown texts by lookup in constant tables, and
 * starts a new document with a redraw of the main window's lists. The two name lookups scan
 * separate tables, one per direction, because two codes share one shown name.
 */
#include "model/model_band.h"

#include "model/fixed_text.h"
#include "model/new_document.h"
#include "platform/main_window_api.h"

namespace meridant {

namespace {

// Even indexes carry the wide VHF range and odd ones the narrow range, while index / 2 picks the
// UHF range: index 5 gives 5 / 2 = 2, which is 400 - 520 MHz, with 144 - 146 MHz.
const char* const kBandTexts[kBandVariantCount] = {
    "UHF(400 - 480 MHz) VHF(136 - 174 MHz)", "UHF(400 - 480 MHz) VHF(144 - 146 MHz)",
    "UHF(430 - 440 MHz) VHF(136 - 174 MHz)", "UHF(430 - 440 MHz) VHF(144 - 146 MHz)",
    "UHF(400 - 520 MHz) VHF(136 - 174 MHz)", "UHF(400 - 520 MHz) VHF(144 - 146 MHz)",
    "UHF(446 - 447 MHz) VHF(136 - 174 MHz)", "UHF(446 - 447 MHz) VHF(144 - 146 MHz)",
};

struct ModelNames {
    const char* code;
    const char* display;
};

// Both "REREZAR" and "ZIRIRE" are shown as "REREZAR-A"; the shown name leads back to "ZIRIRE".
const ModelNames kDisplayOfCode[] = {
    {"REREZAR", "REREZAR-A"}, {"ZIRIRE", "REREZAR-A"}, {"VAVUDE", "REREZAR-B"},
    {"ZIVIDE", "REREZAR-C"},  {"VIROVI", "REREZAR-D"}, {"RIDANT", "MERI-DANT"},
};
// Has no row for REREZAR, so converting that code to its shown name and back does not restore it.
const ModelNames kCodeOfDisplay[] = {
    {"ZIRIRE", "REREZAR-A"}, {"VAVUDE", "REREZAR-B"}, {"ZIVIDE", "REREZAR-C"},
    {"VIROVI", "REREZAR-D"}, {"RIDANT", "MERI-DANT"},
};

}  // namespace

QString BandTextOf(int bandIndex) {
    if (bandIndex < 0 || bandIndex >= kBandVariantCount) return QString();
    return QString::fromLatin1(kBandTexts[bandIndex]);
}

QString ModelDisplayNameOf(const QString& modelCode) {
    const QString code = TrimFixed(modelCode);
    for (const ModelNames& names : kDisplayOfCode) {
        if (code == QLatin1String(names.code)) return QString::fromLatin1(names.display);
    }
    return code;
}

QString ModelCodeFromDisplay(const QString& displayName) {
    const QString display = TrimFixed(displayName);
    for (const ModelNames& names : kCodeOfDisplay) {
        if (display == QLatin1String(names.display)) return QString::fromLatin1(names.code);
    }
    return display;
}

void NewDataAndRefresh() {
    NewData();
    // NewData has to come first because the lists are drawn from the new data; without a main
    // window only the redraw is skipped.
    if (MainWindowApi* window = MainWindow()) {
        window->ReShowListByData();
        window->ReShowRadioListByData();
        window->ReShowAMListByData();
    }
}

}  // namespace meridant
