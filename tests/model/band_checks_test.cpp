/*
 * Feeds frequency texts to the band checks and compares the corrected text they return and the
 * out-of-range box they show. ParseBandLimits turns BandText into two pairs of tables,
 * BandLow/BandHigh and LimitLow/LimitHigh, with UHF at index 0 and VHF at index 1, so a test that
 * changes BandText must call it before checking. These values outlive a test, and the fixture
 * therefore sets them before each one. Expected boxes are scripted ahead of the call that shows
 * them.
 */
#include "model/band_checks.h"

#include <gtest/gtest.h>

#include "model/language.h"
#include "model/program_settings.h"
#include "support/message_box_script.h"
#include "support/temp_program_folder.h"

namespace meridant {
namespace {

const QString kWarning = QStringLiteral("Value out of range");

// Band variant 0 (UHF 400..480, VHF 136..174), FM 76..108, AM 118..136, and a language file
// that holds the out-of-range warning.
class BandChecksTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The file is written before SetLanguage(1), so the warning text is in place when the
        // language is selected.
        folder_.WriteText(QStringLiteral("language/english.ini"),
                          QStringLiteral("[OTHER]\n2001=") + kWarning + QStringLiteral("\n"));
        SetLanguage(1);
        savedBandText_ = BandText;
        BandText = QStringLiteral("UHF(400 - 480 MHz) VHF(136 - 174 MHz)");
        ParseBandLimits();
        FmLow = 76.0;
        FmHigh = 108.0;
        AmLow = 118.0;
        AmHigh = 136.0;
    }
    void TearDown() override {
        BandText = savedBandText_;
        // The tables follow BandText only through this call; restoring the text alone would leave
        // the test's limits in them.
        ParseBandLimits();
    }

    // Expects the warning box `times` times in a row.
    void ExpectWarning(int times = 1) {
        script_.Expect(kWarning, MsgResult::OK, MsgButtons::OK, MsgIcon::Exclamation).Times(times);
    }

    TempProgramFolder folder_;
    MsgBoxScript script_;
    QString savedBandText_;
};

TEST_F(BandChecksTest, ParseBandLimitsReadsBothRangesIntoBothTablePairs) {
    BandText = QStringLiteral("UHF(446 - 447 MHz) VHF(144 - 146 MHz)");
    ParseBandLimits();
    EXPECT_DOUBLE_EQ(BandLow[0], 446.0);
    EXPECT_DOUBLE_EQ(BandLow[1], 144.0);
    EXPECT_DOUBLE_EQ(BandHigh[0], 447.0);
    EXPECT_DOUBLE_EQ(BandHigh[1], 146.0);
    for (int band = 0; band < 2; ++band) {
        EXPECT_DOUBLE_EQ(LimitLow[band], BandLow[band]);
        EXPECT_DOUBLE_EQ(LimitHigh[band], BandHigh[band]);
    }

    // A description that cannot be read leaves the tables as they were.
    BandText = QStringLiteral("UHF(x - y MHz) VHF");
    ParseBandLimits();
    EXPECT_DOUBLE_EQ(BandLow[0], 446.0);
    EXPECT_DOUBLE_EQ(LimitHigh[1], 146.0);
}

// Steps count from the lower band edge. 435.1234 is 35.1234 MHz above 400, which is 14049.36 steps
// of 2.5 kHz; cut to 14049 steps, this gives 435.1225. The 6.25 kHz raster counts only on an exact
// hit: 435.00625 stays, but 435.007 goes down to 435.005 and not to the nearer 435.00625.
TEST_F(BandChecksTest, InBandFrequenciesSnapDownOntoTheRasterFromTheBandEdge) {
    struct Case {
        QString text;
        QString expected;
    };
    const Case cases[] = {
        {"400", "400.00000"},       {"480", "480.00000"},        // limits belong to the band
        {"435.1234", "435.12250"},  {"435.007", "435.00500"},    // cut down onto 2.5 kHz
        {"479.99999", "479.99750"},                              // never rounded up
        {"435.125", "435.12500"},   {"435.00625", "435.00625"},  // on the 2.5 or 6.25 kHz raster
        {"146.5237", "146.52250"},  {"136", "136.00000"},       {"174", "174.00000"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(CheckFreqInBands(c.text, true), c.expected) << c.text.toStdString();
        EXPECT_EQ(CheckFreqInLimits(c.text, true), c.expected) << c.text.toStdString();
    }
    EXPECT_EQ(script_.ShownCount(), 0);
    EXPECT_DOUBLE_EQ(SnapFreqToBandStep(435.1234, 0), 435.1225);
    EXPECT_DOUBLE_EQ(SnapFreqToLimitStep(146.5237, 1), 146.5225);
}

TEST_F(BandChecksTest, SnapCountsTheRasterFromTheBandsOwnLowerEdge) {
    BandText = QStringLiteral("UHF(446.00625 - 447 MHz) VHF(144 - 146 MHz)");
    ParseBandLimits();
    // 446.0100 is on the 2.5 kHz raster from 446 but not from 446.00625.
    EXPECT_EQ(CheckFreqInBands(QStringLiteral("446.0100"), false), QStringLiteral("446.00875"));
}

// The distance to the edges of both bands decides: 250 is 76 from 174 but 150 from 400, so it
// becomes 174.
TEST_F(BandChecksTest, OutOfBandFrequencyGoesToTheNearestEdgeUnsnapped) {
    struct Case {
        QString text;
        QString expected;
    };
    const Case cases[] = {
        {"480.0025", "480.00000"}, {"135.99", "136.00000"}, {"500", "480.00000"},
        {"250", "174.00000"},      {"390", "400.00000"},    {"-3", "136.00000"},
        {"287", "400.00000"},  // as far from 400 as from 174: the first edge wins
    };
    for (const Case& c : cases) {
        // One box is scripted for two calls, because only the first passes true and may show it.
        ExpectWarning();
        EXPECT_EQ(CheckFreqInBands(c.text, true), c.expected) << c.text.toStdString();
        EXPECT_EQ(CheckFreqInLimits(c.text, false), c.expected) << c.text.toStdString();
    }
    BandText = QStringLiteral("UHF(446 - 447 MHz) VHF(144 - 146 MHz)");
    ParseBandLimits();
    EXPECT_DOUBLE_EQ(FallbackBandEdge(445.2, false, 0), 446.0);  // not 144, the farthest
    EXPECT_DOUBLE_EQ(FallbackBandEdge(147, false, 1), 146.0);
}

// Text that is not a number has no distance to any edge, so the first table entry is used. Empty
// text is treated the same way, and the calls with false add no box to the count.
TEST_F(BandChecksTest, NonNumericChannelTextGivesTheUhfLowerLimit) {
    ExpectWarning();
    EXPECT_EQ(CheckFreqInBands(QStringLiteral("abc"), true), QStringLiteral("400.00000"));
    EXPECT_EQ(script_.CountOf(kWarning), 1);
    EXPECT_EQ(CheckFreqInBands(QStringLiteral("abc"), false), QStringLiteral("400.00000"));
    EXPECT_EQ(CheckFreqInLimits(QString(), false), QStringLiteral("400.00000"));
    EXPECT_EQ(script_.ShownCount(), 1);
}

TEST_F(BandChecksTest, CheckFreqTextChoosesTheTablesByKind) {
    // Tell the tables apart for this test only.
    LimitLow[0] = 410.0;
    EXPECT_EQ(CheckFreqText(QStringLiteral("405"), 1, false), QStringLiteral("405.00000"));
    EXPECT_EQ(CheckFreqText(QStringLiteral("405"), 0, false), QStringLiteral("410.00000"));
    EXPECT_EQ(CheckFreqText(QStringLiteral("x"), 0, false), QStringLiteral("410.00000"));
    EXPECT_EQ(CheckFreqText(QStringLiteral("x"), 2, false), QStringLiteral("400.00000"));
}

// The offset is applied to the receive frequency, the result is checked like any other frequency,
// and the distance left is returned. With 0.1234 the sum 435.2484 snaps to 435.2475, which leaves
// 0.1225. Text that is not a number gives a zero offset without a box.
TEST_F(BandChecksTest, CalcTxOffsetKeepsTheTransmitFrequencyInsideTheLimits) {
    struct Case {
        QString offset;
        QString rx;
        int direction;
        QString expected;
        bool warns;
    };
    const Case cases[] = {
        {"5", "435.125", 2, "005.00000", false},      {"5", "435.125", 1, "005.00000", false},
        {"5", "435.125", 0, "005.00000", false},       // no direction still adds the offset
        {"50", "435.125", 1, "035.12500", true},       // 385.125 is replaced by the edge 400
        {"50", "435.125", 2, "044.87500", true},       // 485.125 is replaced by the edge 480
        {"0.1234", "435.125", 2, "000.12250", false},  // transmit frequency snapped
        {"255.6", "429.6", 1, "255.60000", false},     // the sum's noise does not leave the band
        {"-5", "435.125", 2, "000.00000", false},      // an offset never points the wrong way
        {"abc", "435.125", 2, "000.00000", false},    {"5", "", 2, "000.00000", false},
    };
    for (const Case& c : cases) {
        if (c.warns) ExpectWarning();
        EXPECT_EQ(CalcTxOffset(c.offset, c.rx, c.direction, true), c.expected)
            << c.offset.toStdString() << " " << c.rx.toStdString() << " " << c.direction;
        // Checked per case, so a box that failed to appear is reported with its own inputs.
        EXPECT_TRUE(script_.Done());
    }
}

// Rounding goes to the nearest step here, not down as for channels: 87.57 is 11.4 steps above 87
// and becomes 87.55, 87.58 is 11.6 steps and becomes 87.60. Only leaving the range brings up the
// box; rounding does not.
TEST_F(BandChecksTest, FmFrequenciesAreClampedAndRoundedOnto50kHz) {
    struct Case {
        QString text;
        QString expected;
        bool warns;
    };
    const Case cases[] = {
        {"75.9", "76.0000", true},   {"108.01", "108.0000", true},  {"abc", "76.0000", true},
        {"87.57", "87.5500", false}, {"87.52", "87.5000", false},   {"87.53", "87.5500", false},
        {"87.58", "87.6000", false}, {"107.99", "108.0000", false}, {"76", "76.0000", false},
        {"108", "108.0000", false},
    };
    for (const Case& c : cases) {
        if (c.warns) ExpectWarning();
        EXPECT_EQ(CheckFmFreqText(c.text), c.expected) << c.text.toStdString();
        EXPECT_TRUE(script_.Done());
    }
    // 70.02 would be raised to 76 under the old limit, so the result shows that FmLow is read at
    // the time of the call.
    FmLow = 64.0;  // the sister model's range
    EXPECT_EQ(CheckFmFreqText(QStringLiteral("70.02")), QStringLiteral("70.0000"));
}

// 118.0125 is off the 50 kHz raster used for FM and still comes back unchanged. Text that is not a
// number gives the lower limit with a box, as for FM.
TEST_F(BandChecksTest, AmFrequenciesAreClampedButNotRounded) {
    struct Case {
        QString text;
        QString expected;
        bool warns;
    };
    const Case cases[] = {
        {"118.0125", "118.0125", false}, {"117", "118.0000", true},  {"140", "136.0000", true},
        {"x", "118.0000", true},         {"136", "136.0000", false},
    };
    for (const Case& c : cases) {
        if (c.warns) ExpectWarning();
        EXPECT_EQ(CheckAmFreqText(c.text), c.expected) << c.text.toStdString();
        EXPECT_TRUE(script_.Done());
    }
}

}  // namespace
}  // namespace meridant
