#pragma once
// Model codes and band variants: the eight band descriptions and the conversion between model
// codes and the names shown for them.
#include <QString>

namespace meridant {

inline constexpr int kBandVariantCount = 8;

// The band description of band variant 0..7; an empty text for any other index.
QString BandTextOf(int bandIndex);

// The name shown for a model code, and the model code of a shown name. The input is cleaned
// with TrimFixed first; a text that is in neither table comes back cleaned and unchanged.
QString ModelDisplayNameOf(const QString& modelCode);
QString ModelCodeFromDisplay(const QString& displayName);

// A new document for the current model and band variant, then the main window's channel, FM
// and AM lists are drawn again.
void NewDataAndRefresh();

}  // namespace meridant
