/*
 * Checks what NewData builds for a chosen band variant, with and without factory files below the
 * program folder. The variant is selected first; NewData then takes the variant's own factory
 * file, else the settings of the file for variant 0, else built-in defaults. Whichever source is
 * used, the result has to be an untitled, unmodified document. The document lives in globals such
 * as CurData, Channels and ChannelCount, so the tests change these directly and compare them after
 * the call.
 */
#include "model/new_document.h"

#include <gtest/gtest.h>

#include <QDir>

#include "document_fixture.h"
#include "model/channel_table.h"
#include "model/record_defaults.h"

namespace meridant {
namespace {

using test::DocumentTest;
using test::SelectBandVariant;

// Adds a way to produce factory files from whatever document is current, so a test first shapes
// the document and then saves it.
class NewDocumentTest : public DocumentTest {
protected:
    // Saves the current document as the factory file of `band` below the program folder.
    void MakeFactoryFile(int band) {
        // The Init folder has to be created here, since NewData does not do it. A failed assertion
        // leaves just this helper, not the calling test, though the test still counts as failed.
        ASSERT_TRUE(QDir(folder->Path()).mkpath(QStringLiteral("Init")));
        ASSERT_TRUE(SaveDataFile(FactoryFileName(QStringLiteral("RIDANT"), band)));
    }
};

struct BandDefaults {
    int band;
    // Frequencies are stored as nine digits in steps of 10 Hz: "044000000" is 440 MHz and
    // "014500000" is 145 MHz.
    const char* uhf;  // stored receive frequency of channels 1, 201, 203, 205
    const char* vhf;  // and of channels 2, 202, 204, 206
};

TEST_F(NewDocumentTest, DefaultChannelsSitInTheMiddleOfTheBandsOfEveryVariant) {
    const BandDefaults table[] = {
        {0, "044000000", "015500000"}, {1, "044000000", "014500000"}, {2, "043500000", "015500000"},
        {3, "043500000", "014500000"}, {4, "046000000", "015500000"}, {5, "046000000", "014500000"},
        {6, "044650000", "015500000"}, {7, "044650000", "014500000"},
    };
    const int16_t numbers[] = {1, 2, 201, 202, 203, 204, 205, 206};
    for (const BandDefaults& expected : table) {
        SCOPED_TRACE(expected.band);
        SelectBandVariant(expected.band);
        NewData();
        ASSERT_EQ(ChannelCount, 8);
        for (int i = 0; i < 8; ++i) {
            const ChannelRec& c = Channels[i];
            EXPECT_EQ(c.Number, numbers[i]);
            // Default channels alternate between the bands: even slots hold UHF, odd slots VHF.
            // For variant 5 the UHF band of 400 to 520 MHz has its middle at 460 MHz, stored as
            // "046000000".
            EXPECT_EQ(c.RxFreq.Trimmed(), QLatin1String(i % 2 == 0 ? expected.uhf : expected.vhf));
            EXPECT_EQ(c.Stored, 1);
            EXPECT_EQ(c.ScanSkip, 1);
            EXPECT_EQ(c.EnCtcssIndex, 20);
            EXPECT_EQ(c.DeCtcssIndex, 20);
            EXPECT_EQ(c.CustomCtcss, 1511);
        }
        EXPECT_EQ(BandIndex, expected.band);
        EXPECT_EQ(ModelName, QStringLiteral("RIDANT"));
        EXPECT_FALSE(IsDataModified());
        EXPECT_TRUE(IsUntitled);
        EXPECT_EQ(DataFileName, QStringLiteral("new.dat"));
        EXPECT_EQ(BookFileName, QStringLiteral("new.cb"));
    }
}

TEST_F(NewDocumentTest, NothingOfThePreviousDocumentSurvives) {
    // A reference into the global record, so after NewData it shows the new values without being
    // fetched again.
    SettingsBlock& s = CurData.SettingsData;
    s.FiveTone.Entries[7].Name = QStringLiteral("OLD");
    s.FiveTone.Special[2].Name = QStringLiteral("OLD");
    s.FiveTone.Bot.Code = QStringLiteral("12345");
    s.FiveTone.Bot.CodeLen = 5;
    s.FiveTone.Eot.Name = QStringLiteral("OLD");
    s.TwoTone.Entries[9].Name = QStringLiteral("OLD");
    CurData.Msk.Params.MskReserved[1] = 7;
    Channels[8].Reserved3 = 99;  // a stale slot beyond the channels in use
    DataFileName = QStringLiteral("/x/old.dat");
    IsUntitled = false;
    PasteReady[0] = PasteReady[2] = true;

    NewData();
    const RadioData startUp = CurData;
    // Raw bytes are compared because a trimmed text would not show whether the field holds zeros
    // or blanks.
    EXPECT_EQ(s.FiveTone.Entries[7].Name.Bytes(), QByteArray(7, '\0'));
    EXPECT_EQ(s.FiveTone.Special[2].Name.Bytes(), QByteArray(7, '\0'));
    EXPECT_EQ(s.FiveTone.Bot, FiveToneEntry{});
    EXPECT_EQ(s.FiveTone.Eot, FiveToneEntry{});
    EXPECT_EQ(s.TwoTone.Entries[9].Name.Bytes(), QByteArray(7, '\0'));
    EXPECT_EQ(CurData.Msk.Params.MskReserved[1], 0);
    // Slots 0 to 7 are in use, so this one lies just past the end. A leftover there would not be
    // seen until a later channel took the slot.
    EXPECT_EQ(Channels[8], ChannelRec{});
    EXPECT_FALSE(PasteReady[0] || PasteReady[1] || PasteReady[2]);
    EXPECT_TRUE(IsUntitled);
    EXPECT_EQ(DataFileName, QStringLiteral("new.dat"));

    // A second new document is the same record.
    NewData();
    // Comparing the whole record catches any field that the first call left dependent on the
    // earlier document.
    EXPECT_EQ(CurData, startUp);
}

TEST_F(NewDocumentTest, AChannelAddedInAUsedSlotStartsClean) {
    // Relies on the eight default channels being present, which puts channel 206 in slot 7.
    Channels[7].Reserved1 = 5;  // channel 206 holds reserved words
    Channels[7].Reserved5 = 6;
    Channels[7].EnDcsBit8 = 1;
    ASSERT_TRUE(DeleteChannel(206));  // its slot keeps a stale copy
    // The new channel goes behind the others although 150 is lower than 201: the table is not kept
    // sorted by number.
    ASSERT_TRUE(AppendMidBandChannel(150));
    const ChannelRec& added = Channels[7];
    EXPECT_EQ(added.Number, 150);
    EXPECT_EQ(added.Reserved1, 0);
    EXPECT_EQ(added.Reserved5, 0);
    EXPECT_EQ(added.EnDcsBit8, 0);
    // A channel added this way differs from a start-up channel, which has ScanSkip 1 and CTCSS
    // index 20.
    EXPECT_EQ(added.ScanSkip, 0);
    EXPECT_EQ(added.EnCtcssIndex, 0);
    EXPECT_EQ(added.RxFreq.Trimmed(), QStringLiteral("044000000"));
    EXPECT_EQ(added.TxOffset.Trimmed(), QStringLiteral("000000000"));
    EXPECT_EQ(added.PttIdCode.Trimmed(), QStringLiteral("00000"));
    EXPECT_EQ(added.CustomCtcss, 1511);
}

TEST_F(NewDocumentTest, AFullTableTakesNoMoreChannels) {
    // Setting the count is enough to make the table look full; no slot has to be filled.
    ChannelCount = kMaxChannels;
    EXPECT_FALSE(AppendMidBandChannel(5));
    EXPECT_EQ(ChannelCount, kMaxChannels);
}

TEST_F(NewDocumentTest, TheFactoryFileOfTheBandVariantIsUsedWithItsChannels) {
    SelectBandVariant(3);
    NewData();
    CurData.SettingsData.Options.Tot = 9;
    // With one channel deleted the file holds seven, so a count of 7 below proves that the
    // channels came from the file and not from the defaults.
    ASSERT_TRUE(DeleteChannel(2));
    Channels[0].Name = QStringLiteral("FACT");
    MakeFactoryFile(3);

    SelectBandVariant(3);
    NewData();
    EXPECT_EQ(CurData.SettingsData.Options.Tot, 9);
    EXPECT_EQ(ChannelCount, 7);
    EXPECT_EQ(Channels[0].Name.Trimmed(), QStringLiteral("FACT"));
    EXPECT_FALSE(IsDataModified());
    EXPECT_TRUE(IsUntitled);
    EXPECT_EQ(DataFileName, QStringLiteral("new.dat"));
}

TEST_F(NewDocumentTest, AFactoryFileTakesTheBandVariantItWasChosenFor) {
    SelectBandVariant(3);
    NewData();
    CurData.SettingsData.Options.Tot = 7;
    MakeFactoryFile(3);
    // The file's own band index, even one no variant has, gives way to the chosen variant.
    const QString name = QStringLiteral("Init/RIDANT_3.dat");
    QByteArray bytes = folder->ReadFile(name).value_or(QByteArray());
    // Also protects the write below, as an unreadable file arrives here as an empty array.
    ASSERT_EQ(bytes.size(), kRadioDataSize);
    // The first byte of the file is its band index; variants run from 0 to 7.
    bytes[0] = 9;
    ASSERT_TRUE(folder->WriteFile(name, bytes));

    NewData();
    EXPECT_EQ(CurData.SettingsData.Options.Tot, 7);
    // The program's band index and the one inside the record have to agree, or the next save would
    // carry the wrong variant.
    EXPECT_EQ(BandIndex, 3);
    EXPECT_EQ(CurData.BandIndex, 3);
    EXPECT_FALSE(IsDataModified());
}

TEST_F(NewDocumentTest, TheFallbackFileGivesItsSettingsAndTheDefaultChannelsOfTheVariant) {
    CurData.SettingsData.Options.Tot = 11;
    ASSERT_TRUE(DeleteChannel(2));
    // Variant 0 is the fallback for variants without a file of their own. Its settings are taken,
    // but its channels are not, since they belong to other bands; the deleted channel 2 is
    // therefore back below.
    MakeFactoryFile(0);

    SelectBandVariant(3);
    NewData();
    EXPECT_EQ(CurData.SettingsData.Options.Tot, 11);
    EXPECT_EQ(BandIndex, 3);
    ASSERT_EQ(ChannelCount, 8);
    EXPECT_EQ(Channels[0].RxFreq.Trimmed(), QStringLiteral("043500000"));
    EXPECT_EQ(Channels[1].RxFreq.Trimmed(), QStringLiteral("014500000"));
    EXPECT_FALSE(IsDataModified());
}

TEST_F(NewDocumentTest, TheFallbackDataFileAloneGivesItsSettings) {
    CurData.SettingsData.Options.Tot = 12;
    MakeFactoryFile(0);
    // The channels are kept in the .fre file beside the .dat file. The fallback can do without it
    // because its channels are not used anyway.
    ASSERT_TRUE(folder->Remove(QStringLiteral("Init/RIDANT_0.fre")));

    SelectBandVariant(3);
    NewData();
    EXPECT_EQ(CurData.SettingsData.Options.Tot, 12);
    ASSERT_EQ(ChannelCount, 8);
    EXPECT_EQ(Channels[0].RxFreq.Trimmed(), QStringLiteral("043500000"));
    EXPECT_FALSE(IsDataModified());

    // The variant's own file still needs its channels: without them the defaults stand.
    SelectBandVariant(0);
    // Builds the expected record with factory files switched off. The switch must be cleared again
    // before the second call, which would otherwise compare the defaults with themselves.
    NoFactoryFile = true;
    NewData();
    const RadioData defaults = CurData;
    NoFactoryFile = false;
    NewData();
    // Had the settings been taken without the channels, Tot would be 12 and the records would
    // differ.
    EXPECT_EQ(CurData, defaults);
    EXPECT_EQ(ChannelCount, 8);
    EXPECT_FALSE(IsDataModified());
}

TEST_F(NewDocumentTest, AFactoryFileThatIsNoDataFileKeepsTheDefaultsQuietly) {
    // A file of 300 equal bytes has the right name but not the size or content of a data file.
    ASSERT_TRUE(folder->WriteFile(QStringLiteral("Init/RIDANT_2.dat"), QByteArray(300, 'x')));
    SelectBandVariant(2);
    NewData();  // the script fails the test on any message
    EXPECT_EQ(ChannelCount, 8);
    EXPECT_EQ(Channels[0].RxFreq.Trimmed(), QStringLiteral("043500000"));
    EXPECT_FALSE(IsDataModified());
    EXPECT_TRUE(IsUntitled);
}

TEST_F(NewDocumentTest, WithoutFactoryFilesNothingIsCreated) {
    SelectBandVariant(5);
    NewData();
    // Looking for a factory file must not leave an empty folder behind.
    EXPECT_FALSE(folder->Exists(QStringLiteral("Init")));
    EXPECT_FALSE(IsDataModified());
}

}  // namespace
}  // namespace meridant
