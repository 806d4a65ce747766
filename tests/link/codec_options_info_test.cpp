// Option area, power-on text and radio information of the radio image.
#include "codec_fixture.h"
#include "support/message_box_script.h"

namespace meridant::test {
namespace {

class OptionCodecTest : public CodecTest {
protected:
    // Refers into the global CurData, so it stays valid after SetUp or a whole assignment to
    // CurData has replaced the contents.
    OptionRec& options() { return CurData.SettingsData.Options; }
};

TEST_F(OptionCodecTest, FixedBytesAreSentWhateverTheConfigurationHolds) {
    // The values differ from the constants the packer sends, so a byte taken from the
    // configuration by mistake would show up below.
    options().DisplayMode = 2;
    options().Display1 = 0;
    options().ScanTime = 1;
    options().SubUnitDisplay = 2;
    options().TbstFreq = 3;
    options().BusyLockout = 2;
    SetCommDataByOption();
    ASSERT_TRUE(PackOk);
    EXPECT_EQ(ImageBytes(0x0220, 3), (Bytes{1, 1, 1}));
    EXPECT_EQ(RadioImage[0x0229], 3);
    EXPECT_EQ(ImageBytes(0x022D, 2), (Bytes{1, 0}));
    EXPECT_EQ(RadioImage[0x0239], 0);

    // Reading back replaces the document's values by the constants in the image: DisplayMode goes
    // in as 2 and returns as 1. BusyLockout has no byte in the image and therefore keeps its 2.
    GetCommDataByOption();
    EXPECT_EQ(options().DisplayMode, 1);
    EXPECT_EQ(options().Display1, 1);
    EXPECT_EQ(options().ScanTime, 3);
    EXPECT_EQ(options().SubUnitDisplay, 1);
    EXPECT_EQ(options().TbstFreq, 0);
    EXPECT_EQ(options().BusyLockout, 2);  // does not travel
}

TEST_F(OptionCodecTest, SwitchBytesAndTheirBits) {
    struct Case {
        const char* what;
        // A plain function pointer, so the lambdas in the table cannot capture the fixture and
        // reach the settings through the global CurData.
        void (*set)();
        int address;
        uint8_t byte;
    };
    // The bytes are sums of bit weights. At 0230h the SQL key counts 1, full band 4, ANI mode 8,
    // FM radio 16 and voice prompt 128, so the first case gives 1 + 4 + 128 = 85h. At 0231h hidden
    // list, AM and LW count 1, 2 and 16, together 13h. At 023Bh function operation and key
    // initialise count 1 and 8, together 09h.
    const Case cases[] = {
        {"SQL key, full band, voice prompt",
         [] {
             auto& o = CurData.SettingsData.Options;
             o.SqlKey = 1;
             o.FullBand = 1;
             o.VoicePrompt = 1;
         },
         0x0230, 0x85},
        {"ANI mode and FM radio",
         [] {
             CurData.SettingsData.Dtmf.AniMode = 1;
             CurData.RadioOn = 1;
         },
         0x0230, 0x18},
        {"hidden list and receivers",
         [] {
             CurData.SettingsData.Options.HiddenList = 1;
             CurData.AmEnabled = 1;
             CurData.LwEnabled = 1;
         },
         0x0231, 0x13},
        {"function operation and key initialise",
         [] {
             CurData.SettingsData.Options.FunctionOperation = 1;
             CurData.SettingsData.Options.KeyInitialise = 1;
         },
         0x023B, 0x09},
        {"internal operation", [] { CurData.SettingsData.Options.InternalOperation = 1; }, 0x023B,
         0x02},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The whole byte is compared, so a switch left on by the case before would spoil the sum.
        SetUp();
        c.set();
        const RadioData packed = CurData;
        SetCommDataByOption();
        ASSERT_TRUE(PackOk);
        EXPECT_EQ(RadioImage[c.address], c.byte);
        // The configuration is emptied before the read, so a switch that matches the saved copy
        // can only have come from the image.
        CurData = RadioData{};
        GetCommDataByOption();
        EXPECT_EQ(CurData.SettingsData.Options.SqlKey, packed.SettingsData.Options.SqlKey);
        EXPECT_EQ(CurData.SettingsData.Options.VoicePrompt,
                  packed.SettingsData.Options.VoicePrompt);
        EXPECT_EQ(CurData.SettingsData.Dtmf.AniMode, packed.SettingsData.Dtmf.AniMode);
        EXPECT_EQ(CurData.RadioOn, packed.RadioOn);
        EXPECT_EQ(CurData.LwEnabled, packed.LwEnabled);
        EXPECT_EQ(CurData.SettingsData.Options.KeyInitialise,
                  packed.SettingsData.Options.KeyInitialise);
        EXPECT_EQ(CurData.SettingsData.Options.InternalOperation,
                  packed.SettingsData.Options.InternalOperation);
    }
}

TEST_F(OptionCodecTest, KeysAndSingleSettingsInTheirPlaces) {
    // These settings have a byte of their own and travel as plain numbers, without weights. The
    // sixteen key words run from 0240h to 024Fh, Pf1Short first and AlarmPowerOn last.
    CurData.Keys.Pf1Short = 1;
    CurData.Keys.AlarmPowerOn = 16;
    CurData.Keys.LongPressTime = 15;
    CurData.PriorityChannel = 199;
    CurData.UhfCtcssSelect = 1;
    CurData.VoxEnabled = 1;
    CurData.SettingsData.Dtmf.SendTimeIndex = 4;
    CurData.Pf1Function = 3;
    SetCommDataByOption();
    ASSERT_TRUE(PackOk);
    EXPECT_EQ(RadioImage[0x0240], 1);
    EXPECT_EQ(RadioImage[0x024F], 16);
    EXPECT_EQ(ImageBytes(0x023C, 4), (Bytes{199, 15, 1, 0}));
    EXPECT_EQ(RadioImage[0x0233], 1);
    EXPECT_EQ(RadioImage[0x0237], 4);
    EXPECT_EQ(RadioImage[0x022F], 3);
}

TEST_F(OptionCodecTest, OutOfRangeRadioValuesAreCorrected) {
    // Each byte is above its permitted range, which ends at 3 for Pf1Function and at 1 for the
    // other two. The reader falls back to 0 and does not take the nearest permitted value: 5 gives
    // 0, not 3.
    RadioImage[0x022F] = 5;
    RadioImage[0x0233] = 2;
    RadioImage[0x023E] = 7;
    GetCommDataByOption();
    EXPECT_EQ(CurData.Pf1Function, 0);
    EXPECT_EQ(CurData.VoxEnabled, 0);
    EXPECT_EQ(CurData.UhfCtcssSelect, 0);
}

TEST_F(OptionCodecTest, PowerOnText) {
    options().PowerOnText = "ABC";
    SetCommDataByOption();
    EXPECT_EQ(ImageBytes(0x03E0, 12), (Bytes{'A', 'B', 'C', 0, 0, 0, 0, 0, 0, 0, 0, 0}));
    GetCommDataByOption();
    EXPECT_EQ(options().PowerOnText.Trimmed(), QStringLiteral("ABC"));
    // FFh in the first byte marks the text as absent. The B and C behind it are still in the
    // image, yet the text must read as empty.
    RadioImage[0x03E0] = 0xFF;
    GetCommDataByOption();
    EXPECT_EQ(options().PowerOnText.Trimmed(), QString());
}

// A switch byte is the sum of its switches times their bit weights: a value wider than its bit
// runs into the bits above it (the spare bits included), and only a sum above 255 fails.
TEST_F(OptionCodecTest, WideSwitchValuesRunIntoTheBitsAbove) {
    struct Case {
        const char* what;
        void (*set)();
        int address;
        uint8_t byte;
    };
    // The results follow from the weights: hidden list 128 x 1 = 80h, and AM adds 2 to make 82h.
    // The FM switch has weight 4, so 2 gives 08h, the place of the SW switch. The alarm has weight
    // 64, so 2 gives 80h, the place of the voice prompt.
    const Case cases[] = {
        {"hidden list 128", [] { CurData.SettingsData.Options.HiddenList = 128; }, 0x0231, 0x80},
        {"hidden list 128 and AM",
         [] {
             CurData.SettingsData.Options.HiddenList = 128;
             CurData.AmEnabled = 1;
         },
         0x0231, 0x82},
        {"FM radio switch 2", [] { CurData.FmEnabled = 2; }, 0x0231, 0x08},
        {"alarm 2", [] { CurData.SettingsData.Options.AlarmOn = 2; }, 0x0230, 0x80},
        {"function operation 2", [] { CurData.SettingsData.Options.FunctionOperation = 2; }, 0x023B,
         0x02},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SetUp();
        c.set();
        MsgBoxScript script;  // no message expected
        SetCommDataByOption();
        ASSERT_TRUE(PackOk);
        EXPECT_EQ(RadioImage[c.address], c.byte);
    }

    // The radio reads the bits as they stand: alarm 2 comes back as the voice prompt.
    SetUp();
    // 2 x 64 sets only bit 7. On reading, bit 6 is clear, so the alarm is off, and bit 7 turns the
    // voice prompt on.
    options().AlarmOn = 2;
    SetCommDataByOption();
    GetCommDataByOption();
    EXPECT_EQ(options().AlarmOn, 0);
    EXPECT_EQ(options().VoicePrompt, 1);
}

TEST_F(OptionCodecTest, ValuesThatDoNotFitTheirBytesFail) {
    // The limit is one byte, 0 to 255, for a plain word as for a sum of switches. Voice prompt 2
    // gives 2 x 128 = 256, and hidden list 128 with LwEnabled 8 gives 128 + 8 x 16 = 256; either
    // is one too many. Negative values fail in both kinds.
    const std::pair<const char*, void (*)()> cases[] = {
        {"word 256", [] { CurData.SettingsData.Options.Tot = 256; }},
        {"negative word", [] { CurData.SettingsData.Options.Squelch1 = -1; }},
        {"voice prompt 2 makes 256", [] { CurData.SettingsData.Options.VoicePrompt = 2; }},
        {"hidden list 128 and low-band switch 8 make 256",
         [] {
             CurData.SettingsData.Options.HiddenList = 128;
             CurData.LwEnabled = 8;
         }},
        {"negative switch", [] { CurData.SettingsData.Options.SqlKey = -1; }},
        {"key word 300", [] { CurData.Keys.KeyDLong = 300; }},
    };
    for (const auto& [what, spoil] : cases) {
        SCOPED_TRACE(what);
        // SetUp also puts PackOk back to true, so a false result below belongs to this case and
        // not to the one before.
        SetUp();
        spoil();
        PackMessages pack;
        SetCommDataByOption(pack.Report());
        EXPECT_FALSE(PackOk);
        EXPECT_EQ(pack.told, QStringList{"SetCommDataByOptionError"});
    }
}

TEST_F(CodecTest, RadioInformationTextsEndAtTheirTerminators) {
    // The serial number fills its sixteen bytes, and the produced date follows at once at 0030h. A
    // reader that waited for a 00h would run on into the date.
    Bytes serial(16, '7');
    SetImageBytes(0x0020, serial);                                            // 16 digits, no 00h
    SetImageBytes(0x0030, {'2', '0', '2', '5', '0', '3', '0', '7', 0, 'x'});  // 8 and 00h
    // The area code ends at FFh, so the C behind it is dropped. The seller text below treats the
    // same byte value as an ordinary character and ends only at 00h.
    SetImageBytes(0x0019, {'A', 'B', 0xFF, 'C'});
    SetImageBytes(0x0090, {0xFF, 0xFF, ' ', 0});
    RadioImage[0x0017] = 5;
    Bytes description(64, 'd');
    SetImageBytes(0x00A0, description);
    RadioImage[0x00E0] = 'X';  // beyond the description area

    // The information goes to RadioInfo alone. The copy proves that reading it leaves the open
    // configuration as it was.
    const RadioData before = CurData;
    GetCommDataByRadioInfo();
    EXPECT_EQ(RadioInfo.BandCode, 5);
    EXPECT_EQ(RadioInfo.Serial.Text(), QString(16, QLatin1Char('7')));
    EXPECT_EQ(RadioInfo.ProducedDate.Trimmed(), QStringLiteral("20250307"));
    EXPECT_EQ(TrimFixed(RadioInfo.AreaCode), QStringLiteral("AB"));
    // FFh is a character, and a blank before the 00h stays.
    EXPECT_EQ(RadioInfo.Seller.Text().left(4), QStringLiteral("\u00FF\u00FF ") + QChar(0));
    EXPECT_EQ(RadioInfo.Description.Trimmed(), QString(64, QLatin1Char('d')));
    EXPECT_EQ(CurData, before);  // the configuration is not touched
}

}  // namespace
}  // namespace meridant::test
