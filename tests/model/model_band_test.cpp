// The band texts and the model names shown for the model codes.
#include "model/model_band.h"

#include <gtest/gtest.h>

namespace meridant {
namespace {

TEST(ModelBand, BandTextsAndModelNames) {
    // Variant 5 is one of the eight numbered 0 to 7; numbers outside give an empty text.
    EXPECT_EQ(BandTextOf(5), QStringLiteral("UHF(400 - 520 MHz) VHF(144 - 146 MHz)"));
    EXPECT_EQ(BandTextOf(8), QString());
    EXPECT_EQ(BandTextOf(-1), QString());
    // The zero character and the blanks behind the name are dropped before it is matched.
    EXPECT_EQ(ModelDisplayNameOf(QString::fromLatin1("RIDANT\0  ", 9)),
              QStringLiteral("MERI-DANT"));
    EXPECT_EQ(ModelDisplayNameOf(QStringLiteral("REREZAR")), QStringLiteral("REREZAR-A"));
    // Not a plain way back: REREZAR is shown as REREZAR-A, which leads to ZIRIRE.
    EXPECT_EQ(ModelCodeFromDisplay(QStringLiteral("REREZAR-A")), QStringLiteral("ZIRIRE"));
    EXPECT_EQ(ModelCodeFromDisplay(QStringLiteral("MERI-DANT")), QStringLiteral("RIDANT"));
    EXPECT_EQ(ModelDisplayNameOf(QStringLiteral("OTHER  ")), QStringLiteral("OTHER"));
}

}  // namespace
}  // namespace meridant
