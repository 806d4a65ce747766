/*
 * Checks the initial model name, the lower UHF limit and the upper VHF limit.
 */
#include "model/program_settings.h"

#include <gtest/gtest.h>

namespace meridant {
TEST(ProgramSettings, StartValuesDescribeBandVariantZero) {
    EXPECT_EQ(ModelName, QStringLiteral("RIDANT"));
    EXPECT_DOUBLE_EQ(BandLow[0], 400.0);
    EXPECT_DOUBLE_EQ(BandHigh[1], 174.0);
}
}  // namespace meridant
