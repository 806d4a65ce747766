#include "model/data_files.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <functional>
#include <memory>
#include <random>

#include "document_fixture.h"
#include "model/record_defaults.h"
#include "platform/binary_file.h"
#include "support/fake_main_window.h"
#include "support/raw_names.h"
#include "support/watched_fifo.h"

namespace meridant {
namespace {

using test::DocumentTest;
using test::SelectBandVariant;

void PutWord(QByteArray& bytes, int offset, int value) {
    bytes[offset] = static_cast<char>(value & 0xFF);
    bytes[offset + 1] = static_cast<char>((value >> 8) & 0xFF);
}

QByteArray ReadAll(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return QByteArray();
    return file.readAll();
}

bool WriteAll(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

bool MakeLink(const QString& target, const QString& link) {
    return ::symlink(QFile::encodeName(target).constData(), QFile::encodeName(link).constData()) ==
           0;
}

// Everything an open or a save may change.
struct DocumentState {
    RadioData cur;
    RadioData file;
    ChannelTable channels;
    ChannelTable fileChannels;
    QString dataFileName;
    bool untitled;
    int band;
    QString bandText;
    QString model;
    double bandLow0;
    bool operator==(const DocumentState&) const = default;
};

DocumentState Capture() {
    return {CurData,    FileData,  Channels, FileChannels, DataFileName,
            IsUntitled, BandIndex, BandText, ModelName,    BandLow[0]};
}

// Some edits on every block, so that a round trip carries more than the defaults.
void EditSomething() {
    Channels[0].Name = QStringLiteral("CH-A");
    Channels[1].PttIdOn = 1;
    Channels[1].SignalType = 3;
    Channels[1].FiveToneCode = 4;
    AppendChannel(77, QStringLiteral("145.5"));
    CurData.VoxEnabled = 1;
    CurData.SettingsData.FiveTone.Entries[3].Name = QStringLiteral("FIVE");
    CurData.SettingsData.TwoTone.Entries[2].Name = QStringLiteral("TWO");
    CurData.SettingsData.Dtmf.KillCode.Code = QStringLiteral("123");
    CurData.SettingsData.Dtmf.KillCode.Len = 3;
    CurData.CommBook[5].Name = QStringLiteral("BOB");
    CurData.AmChannelFreqs[1] = QStringLiteral("120.5000");
}

class DataFilesTest : public DocumentTest {};

class DataFilesRoundTrip : public DataFilesTest, public ::testing::WithParamInterface<int> {};

TEST_P(DataFilesRoundTrip, SaveOpenSaveGivesIdenticalBytesAndAnUnmodifiedDocument) {
    const int band = GetParam();
    SelectBandVariant(band);
    NewData();
    EditSomething();
    const int count = ChannelCount;
    ASSERT_TRUE(IsDataModified());

    ASSERT_TRUE(SaveDataFile(Path("a.dat")));
    EXPECT_FALSE(IsDataModified());
    EXPECT_FALSE(IsUntitled);
    EXPECT_EQ(DataFileName, Path("a.dat"));
    const QByteArray data = ReadAll(Path("a.dat"));
    const QByteArray channels = ReadAll(Path("a.fre"));
    EXPECT_EQ(data.size(), kRadioDataSize);
    EXPECT_EQ(channels.size(), count * kChannelRecSize);
    const DocumentState saved = Capture();

    // Open it into a new document of another band variant.
    SelectBandVariant((band + 3) % kBandVariantCount);
    NewData();
    ASSERT_TRUE(OpenDataFile(Path("a.dat")));
    EXPECT_EQ(BandIndex, band);
    EXPECT_EQ(BandText, BandTextOf(band));
    EXPECT_EQ(BandLow[0], saved.bandLow0);
    EXPECT_FALSE(IsDataModified());
    EXPECT_FALSE(IsUntitled);
    EXPECT_EQ(CurData, saved.cur);
    for (int i = 0; i < count; ++i) EXPECT_EQ(Channels[i], saved.channels[i]) << i;

    ASSERT_TRUE(SaveDataFile(Path("b.dat")));
    EXPECT_EQ(ReadAll(Path("b.dat")), data);
    EXPECT_EQ(ReadAll(Path("b.fre")), channels);
}

INSTANTIATE_TEST_SUITE_P(EveryBandVariant, DataFilesRoundTrip, ::testing::Range(0, 8));

TEST_F(DataFilesTest, EveryByteOfAPairWrittenElsewhereSurvivesOpenAndSave) {
    // Arbitrary bytes everywhere, bytes after NULs in texts included; only what the program
    // checks on opening is made valid: band, count, model, unique numbers, no 2-tone channel,
    // frequencies that are numbers (random digits).
    std::mt19937 rng(1234);
    const auto digits = [&rng](QByteArray& bytes, int offset, int count) {
        for (int k = 0; k < count; ++k) bytes[offset + k] = static_cast<char>('0' + rng() % 10);
    };
    QByteArray data(kRadioDataSize, '\0');
    for (char& b : data) b = static_cast<char>(rng() & 0xFF);
    PutWord(data, 0, 5);
    PutWord(data, 6840, kMaxChannels);
    for (int i = 0; i < kFmRadioChannelCount; ++i) digits(data, 6842 + i * 12 + 4, 8);
    for (int i = 0; i < kAmChannelCount; ++i) digits(data, 9724 + i * 8, 8);
    data.replace(11839, 6, QByteArray("RIDANT"));
    QByteArray channels(kMaxChannels * kChannelRecSize, '\0');
    for (char& b : channels) b = static_cast<char>(rng() & 0xFF);
    for (int i = 0; i < kMaxChannels; ++i) {
        PutWord(channels, i * kChannelRecSize, kMaxChannels - i);  // numbers 206..1
        digits(channels, i * kChannelRecSize + 6, 18);             // receive and offset
        PutWord(channels, i * kChannelRecSize + 70, i % 2 == 0 ? 3 : 4);
    }
    ASSERT_TRUE(WriteAll(Path("raw.dat"), data));
    ASSERT_TRUE(WriteAll(Path("raw.fre"), channels));

    ASSERT_TRUE(OpenDataFile(Path("raw.dat")));
    EXPECT_EQ(ChannelCount, kMaxChannels);
    EXPECT_FALSE(IsDataModified());
    ASSERT_TRUE(SaveDataFile(Path("again.dat")));
    EXPECT_EQ(ReadAll(Path("again.dat")), data);
    EXPECT_EQ(ReadAll(Path("again.fre")), channels);
}

// Records the file name the main window would show in its caption when it redraws.
class CaptionWindow : public FakeMainWindow {
public:
    void ReShowListByData() override {
        caption = DataFileName;
        FakeMainWindow::ReShowListByData();
    }
    QString caption;
};

TEST_F(DataFilesTest, OpeningRedrawsTheMainWindowAndRefusingDoesNot) {
    ASSERT_TRUE(SaveDataFile(Path("a.dat")));
    NewData();
    CaptionWindow window;
    ASSERT_TRUE(OpenDataFile(Path("a")));
    EXPECT_EQ(window.CallTexts(), QStringList({"LoadShowByModel", "ReShowListByData",
                                               "ReShowRadioListByData", "ReShowAMListByData"}));
    EXPECT_EQ(window.caption, Path("a.dat"));  // the redrawn caption names the opened file
    window.Clear();
    boxes->Expect(QStringLiteral("file error."));
    EXPECT_FALSE(OpenDataFile(Path("missing.dat")));
    EXPECT_TRUE(window.CallTexts().isEmpty());
}

TEST_F(DataFilesTest, AnEmptyChannelTableNeedsNoChannelRecords) {
    ChannelCount = 0;
    ASSERT_TRUE(SaveDataFile(Path("empty.dat")));
    EXPECT_EQ(ReadAll(Path("empty.fre")).size(), 0);
    ASSERT_TRUE(QFile::remove(Path("empty.fre")));
    NewData();
    ASSERT_TRUE(OpenDataFile(Path("empty.dat")));
    EXPECT_EQ(ChannelCount, 0);
    EXPECT_FALSE(IsDataModified());
}

// ---- Files that are refused ---------------------------------------------------------------

struct BadPair {
    const char* what;
    std::function<void(QByteArray& data, QByteArray& channels)> spoil;
    bool writeData = true;
    bool writeChannels = true;
};

TEST_F(DataFilesTest, ABadFileShowsFileErrorAndKeepsTheCurrentDocument) {
    // A good pair of eight channels to spoil.
    ASSERT_TRUE(SaveDataFile(Path("good.dat")));
    const QByteArray goodData = ReadAll(Path("good.dat"));
    const QByteArray goodChannels = ReadAll(Path("good.fre"));
    ASSERT_EQ(goodChannels.size(), 8 * kChannelRecSize);

    const std::vector<BadPair> cases = {
        {"missing data file", [](QByteArray&, QByteArray&) {}, false, true},
        {"data file of 100 bytes", [](QByteArray& d, QByteArray&) { d.truncate(100); }},
        {"data file one byte short", [](QByteArray& d, QByteArray&) { d.chop(1); }},
        {"channel count 207", [](QByteArray& d, QByteArray&) { PutWord(d, 6840, 207); }},
        {"channel count -1", [](QByteArray& d, QByteArray&) { PutWord(d, 6840, 0xFFFF); }},
        {"band index 8", [](QByteArray& d, QByteArray&) { PutWord(d, 0, 8); }},
        {"band index -1", [](QByteArray& d, QByteArray&) { PutWord(d, 0, 0xFFFF); }},
        {"missing channel file", [](QByteArray&, QByteArray&) {}, true, false},
        {"channel file one byte short", [](QByteArray&, QByteArray& c) { c.chop(1); }},
        {"fewer channel records than the count",
         [](QByteArray& d, QByteArray&) { PutWord(d, 6840, 9); }},
        {"channel number 0", [](QByteArray&, QByteArray& c) { PutWord(c, 0, 0); }},
        {"channel number 207", [](QByteArray&, QByteArray& c) { PutWord(c, 0, 207); }},
        {"two channels with one number",
         [](QByteArray&, QByteArray& c) { PutWord(c, kChannelRecSize, 1); }},
    };

    for (const BadPair& bad : cases) {
        SCOPED_TRACE(bad.what);
        QFile::remove(Path("bad.dat"));
        QFile::remove(Path("bad.fre"));
        QByteArray data = goodData;
        QByteArray channels = goodChannels;
        bad.spoil(data, channels);
        if (bad.writeData) {
            ASSERT_TRUE(WriteAll(Path("bad.dat"), data));
        }
        if (bad.writeChannels) {
            ASSERT_TRUE(WriteAll(Path("bad.fre"), channels));
        }

        // The current document: another band variant, opened, then edited.
        SelectBandVariant(6);
        NewData();
        ASSERT_TRUE(SaveDataFile(Path("current.dat")));
        Channels[0].Name = QStringLiteral("EDITED");
        CurData.VoxEnabled = 1;
        const DocumentState before = Capture();

        boxes->Expect(QStringLiteral("file error."), MsgResult::OK, MsgButtons::OK, MsgIcon::None);
        EXPECT_FALSE(OpenDataFile(Path("bad.dat")));
        EXPECT_TRUE(boxes->Done());
        EXPECT_TRUE(Capture() == before);
        EXPECT_TRUE(IsDataModified());
    }
}

// A frequency field holding what is not a number would show "Not IsNumeric" for that field at
// every redraw of the grids: such a file is refused like any other damaged one.
TEST_F(DataFilesTest, AFileWithAFrequencyThatIsNotANumberIsRefused) {
    const std::vector<std::pair<const char*, std::function<void()>>> spoils = {
        {"receive frequency", [] { Channels[1].RxFreq = QStringLiteral("14x500000"); }},
        {"transmit offset", [] { Channels[0].TxOffset = QStringLiteral("0000?0000"); }},
        {"FM entry in use",
         [] {
             CurData.FmRadioChannels[3].Used = 1;
             CurData.FmRadioChannels[3].Freq = QStringLiteral("08y00000");
         }},
        {"AM entry", [] { CurData.AmChannelFreqs[2] = QStringLiteral("1.2.3"); }},
    };
    for (const auto& [what, spoil] : spoils) {
        SCOPED_TRACE(what);
        NewData();
        spoil();
        ASSERT_TRUE(SaveDataFile(Path("bad.dat")));

        NewData();
        ASSERT_TRUE(SaveDataFile(Path("current.dat")));
        const DocumentState before = Capture();
        boxes->Expect(QStringLiteral("file error."), MsgResult::OK, MsgButtons::OK, MsgIcon::None);
        EXPECT_FALSE(OpenDataFile(Path("bad.dat")));
        EXPECT_TRUE(boxes->Done());
        EXPECT_TRUE(Capture() == before);
    }

    // An FM entry not in use is never shown: whatever it holds does not matter.
    NewData();
    CurData.FmRadioChannels[4].Used = 0;
    CurData.FmRadioChannels[4].Freq = QStringLiteral("zzzzzzzz");
    ASSERT_TRUE(SaveDataFile(Path("unused.dat")));
    EXPECT_TRUE(OpenDataFile(Path("unused.dat")));
}

// ---- Saving that fails ------------------------------------------------------------------

TEST_F(DataFilesTest, ASaveThatCannotWriteTheDataFileKeepsTheDocumentModified) {
    CurData.VoxEnabled = 1;
    ASSERT_TRUE(IsDataModified());
    const DocumentState before = Capture();

    boxes->Expect(QStringLiteral("file error."), MsgResult::OK, MsgButtons::OK, MsgIcon::None);
    EXPECT_FALSE(SaveDataFile(Path("no such folder/x.dat")));
    EXPECT_TRUE(IsDataModified());
    EXPECT_TRUE(Capture() == before);  // name, untitled flag and snapshot unchanged
    EXPECT_FALSE(QFile::exists(Path("no such folder/x.fre")));

    // The snapshot is still the new document: undoing the edit leaves nothing to save.
    CurData.VoxEnabled = 0;
    EXPECT_FALSE(IsDataModified());
}

TEST_F(DataFilesTest, ASaveThatCannotWriteTheChannelFileKeepsTheOldPairAndReportsIt) {
    ASSERT_TRUE(SaveDataFile(Path("x.dat")));
    const QByteArray oldData = ReadAll(Path("x.dat"));
    ASSERT_TRUE(QFile::remove(Path("x.fre")));
    ASSERT_TRUE(QDir(folder->Path()).mkdir(QStringLiteral("x.fre")));  // cannot be written

    Channels[0].Name = QStringLiteral("NEW");
    CurData.UhfCtcssSelect = 0;
    boxes->Expect(QStringLiteral("file error."));
    EXPECT_FALSE(SaveDataFile(Path("x.dat")));
    EXPECT_TRUE(IsDataModified());
    EXPECT_EQ(ReadAll(Path("x.dat")), oldData);
}

// A name chosen in a file dialog whose bytes are not UTF-8 (made on another system) comes as a
// name that leads elsewhere: a save under it shows "file error." and writes nothing at all,
// neither over the chosen file nor as a second file. Opening through it fails as before.
TEST_F(DataFilesTest, ASaveUnderANameThatIsNotExactIsRefusedBeforeAnythingIsWritten) {
    const QString root = folder->Path();
    const test::RawNamesCleanup cleanup(root);
    ASSERT_TRUE(test::MakeRawFile(root, test::kGbkName + ".dat", "old data"));
    ASSERT_TRUE(test::MakeRawFile(root, test::kGbkName + ".fre", "old channels"));
    ASSERT_TRUE(test::MakeRawFolder(root, test::kGbkName));
    ASSERT_TRUE(test::MakeRawFile(root, test::kGbkName + "/radio.dat", "old data"));
    const struct {
        const char* what;
        QByteArray raw;
    } cases[] = {
        {"existing file, name in GBK", test::kGbkName + ".dat"},
        {"existing file in a folder named in GBK", test::kGbkName + "/radio.dat"},
        {"new file, name in GBK", "new-" + test::kGbkName + ".dat"},
        {"name without the extension", test::kGbkName},
    };
    CurData.VoxEnabled = 1;
    const DocumentState before = Capture();
    const QList<QByteArray> files = test::RawTree(root);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const QString name = test::QtName(root, c.raw);
        boxes->Expect(QStringLiteral("file error."), MsgResult::OK, MsgButtons::OK, MsgIcon::None);
        EXPECT_FALSE(SaveDataFile(name));
        EXPECT_TRUE(boxes->Done());
        EXPECT_TRUE(Capture() == before);
        EXPECT_TRUE(IsDataModified());
        EXPECT_EQ(test::RawTree(root), files);
        EXPECT_EQ(test::ReadRawFile(root, test::kGbkName + ".dat"), QByteArray("old data"));
        EXPECT_EQ(test::ReadRawFile(root, test::kGbkName + "/radio.dat"), QByteArray("old data"));

        boxes->Expect(QStringLiteral("file error."), MsgResult::OK, MsgButtons::OK, MsgIcon::None);
        EXPECT_FALSE(OpenDataFile(name));
        EXPECT_TRUE(Capture() == before);
    }
}

// ---- A pair that is not two plain files -------------------------------------------------

struct OddPair {
    const char* what;
    const char* dataOrChannels;  // "dat" or "fre": which of the two is replaced
    std::function<bool(const QString& path)> make;
};

// Opening a pipe waits for a writer; a folder or a device is no data file either. Each is
// refused at once, the pipe without being opened.
TEST_F(DataFilesTest, AnOpenOfAPairWithAPipeFolderOrDeviceIsRefusedAtOnce) {
    ASSERT_TRUE(SaveDataFile(Path("good.dat")));
    std::unique_ptr<test::WatchedFifo> fifo;
    const std::vector<OddPair> cases = {
        {"channel file a pipe", "fre",
         [&](const QString& path) {
             fifo = std::make_unique<test::WatchedFifo>(path);
             return fifo->Made();
         }},
        {"data file a pipe", "dat",
         [&](const QString& path) {
             fifo = std::make_unique<test::WatchedFifo>(path);
             return fifo->Made();
         }},
        {"channel file a link to a pipe", "fre",
         [&](const QString& path) {
             fifo = std::make_unique<test::WatchedFifo>(Path("pipe"));
             return fifo->Made() && MakeLink(Path("pipe"), path);
         }},
        {"channel file a folder", "fre", [](const QString& path) { return QDir().mkdir(path); }},
        {"data file a folder", "dat", [](const QString& path) { return QDir().mkdir(path); }},
        {"data file a device", "dat",
         [](const QString& path) { return MakeLink(QStringLiteral("/dev/zero"), path); }},
        {"channel file a device", "fre",
         [](const QString& path) { return MakeLink(QStringLiteral("/dev/zero"), path); }},
    };
    for (const OddPair& odd : cases) {
        SCOPED_TRACE(odd.what);
        for (const char* name : {"odd.dat", "odd.fre", "pipe"}) {
            QFile::remove(Path(name));
            QDir().rmdir(Path(name));
        }
        const QString replaced = Path(QStringLiteral("odd.") + odd.dataOrChannels);
        ASSERT_TRUE(QFile::copy(Path("good.dat"), Path("odd.dat")));
        ASSERT_TRUE(QFile::copy(Path("good.fre"), Path("odd.fre")));
        ASSERT_TRUE(QFile::remove(replaced));
        ASSERT_TRUE(odd.make(replaced));

        SelectBandVariant(6);
        NewData();
        Channels[0].Name = QStringLiteral("EDITED");
        const DocumentState before = Capture();
        boxes->Expect(QStringLiteral("file error."), MsgResult::OK, MsgButtons::OK, MsgIcon::None);
        EXPECT_FALSE(OpenDataFile(Path("odd.dat")));
        EXPECT_TRUE(boxes->Done());
        EXPECT_TRUE(Capture() == before);
        if (fifo) {
            EXPECT_FALSE(fifo->Opened());
        }
        fifo.reset();
    }
}

// The factory files are read at every new document: one that is a pipe keeps the defaults
// quietly, as an unreadable one does.
TEST_F(DataFilesTest, AFactoryPairWithAPipeKeepsTheDefaultsQuietly) {
    ASSERT_TRUE(QDir(folder->Path()).mkpath(QStringLiteral("Init")));
    SelectBandVariant(3);
    NoFactoryFile = true;
    NewData();
    const RadioData defaults = CurData;
    const QString defaultChannel = Channels[0].RxFreq.Trimmed();
    NoFactoryFile = false;

    // The file of the variant with a pipe for its channel file.
    CurData.VoxEnabled = 1;
    ASSERT_TRUE(SaveDataFile(FactoryFileName(QStringLiteral("RIDANT"), 3)));
    const QString channels = ChannelFilePathFor(FactoryFileName(QStringLiteral("RIDANT"), 3));
    ASSERT_TRUE(QFile::remove(channels));
    {
        test::WatchedFifo fifo(channels);
        ASSERT_TRUE(fifo.Made());
        NewData();  // the script fails the test on any message
        EXPECT_FALSE(fifo.Opened());
    }
    EXPECT_EQ(CurData, defaults);
    EXPECT_EQ(Channels[0].RxFreq.Trimmed(), defaultChannel);
    EXPECT_FALSE(IsDataModified());
    EXPECT_TRUE(IsUntitled);

    // No file of the variant, and the fall-back file a pipe.
    ASSERT_TRUE(QFile::remove(FactoryFileName(QStringLiteral("RIDANT"), 3)));
    ASSERT_TRUE(QFile::remove(channels));
    test::WatchedFifo fallback(FactoryFileName(QStringLiteral("RIDANT"), 0));
    ASSERT_TRUE(fallback.Made());
    NewData();
    EXPECT_FALSE(fallback.Opened());
    EXPECT_EQ(CurData, defaults);
    EXPECT_FALSE(IsDataModified());
}

// A channel file that is a link to its own data file: writing the channels would overwrite
// the data record. The save is refused before anything is written.
TEST_F(DataFilesTest, ASaveOntoAPairWhoseChannelFileIsItsDataFileIsRefused) {
    ASSERT_TRUE(SaveDataFile(Path("old.dat")));
    const QByteArray oldData = ReadAll(Path("old.dat"));

    struct SameFilePair {
        const char* what;
        std::function<bool()> make;  // makes "s.fre" another name of "s.dat"
        bool dataExists;
    };
    const std::vector<SameFilePair> cases = {
        {"symbolic link", [&] { return MakeLink(Path("s.dat"), Path("s.fre")); }, true},
        {"relative link", [&] { return MakeLink(QStringLiteral("s.dat"), Path("s.fre")); }, true},
        {"hard link",
         [&] {
             return ::link(QFile::encodeName(Path("s.dat")).constData(),
                           QFile::encodeName(Path("s.fre")).constData()) == 0;
         },
         true},
        {"link to a data file not yet there",
         [&] { return MakeLink(Path("s.dat"), Path("s.fre")); }, false},
    };
    for (const SameFilePair& pair : cases) {
        SCOPED_TRACE(pair.what);
        QFile::remove(Path("s.dat"));
        QFile::remove(Path("s.fre"));
        if (pair.dataExists) {
            ASSERT_TRUE(QFile::copy(Path("old.dat"), Path("s.dat")));
        }
        ASSERT_TRUE(pair.make());

        SelectBandVariant(2);
        NewData();
        Channels[0].Name = QStringLiteral("EDITED");
        const DocumentState before = Capture();
        boxes->Expect(QStringLiteral("file error."), MsgResult::OK, MsgButtons::OK, MsgIcon::None);
        EXPECT_FALSE(SaveDataFile(Path("s.dat")));
        EXPECT_TRUE(boxes->Done());
        EXPECT_TRUE(Capture() == before);
        EXPECT_TRUE(IsDataModified());
        if (pair.dataExists) {
            EXPECT_EQ(ReadAll(Path("s.dat")), oldData);
            // Nor is such a pair opened.
            boxes->Expect(QStringLiteral("file error."));
            EXPECT_FALSE(OpenDataFile(Path("s.dat")));
        } else {
            EXPECT_FALSE(QFileInfo::exists(Path("s.dat")));
            EXPECT_TRUE(QFileInfo(Path("s.fre")).isSymLink());
        }
    }
}

// Makes the file layer fail at one step of one file while it lives, or runs a hook of its own.
class FileFault {
public:
    FileFault(FileWriteStep step, const QString& path) {
        SetFileWriteFault([step, path](FileWriteStep asked, const QString& file) {
            return asked == step && file == path;
        });
    }
    explicit FileFault(FileWriteFault fault) { SetFileWriteFault(std::move(fault)); }
    ~FileFault() { SetFileWriteFault({}); }
    FileFault(const FileFault&) = delete;
    FileFault& operator=(const FileFault&) = delete;
};

// The data file goes in place first; when the channel file then fails, the data file gets its
// previous content back: the pair on disk stays the previous pair, and opens as such.
TEST_F(DataFilesTest, WhenTheChannelFileFailsAfterTheDataFileThePreviousPairStays) {
    ASSERT_TRUE(SaveDataFile(Path("p.dat")));
    const QByteArray oldData = ReadAll(Path("p.dat"));
    const QByteArray oldChannels = ReadAll(Path("p.fre"));
    const QStringList files = QDir(folder->Path()).entryList(QDir::Files | QDir::Hidden);
    const RadioData saved = CurData;

    struct Fault {
        const char* what;
        FileWriteStep step;
        const char* file;
    };
    const Fault faults[] = {
        {"channel file not put in place", FileWriteStep::PutInPlace, "p.fre"},
        {"data file not put in place", FileWriteStep::PutInPlace, "p.dat"},
        {"data file's previous content not kept", FileWriteStep::KeepPrevious, "p.dat"},
        {"channel file not written", FileWriteStep::WriteAside, "p.fre"},
    };
    for (const Fault& fault : faults) {
        SCOPED_TRACE(fault.what);
        CurData.VoxEnabled = 1;
        AppendChannel(99, QStringLiteral("145.5"));
        const DocumentState before = Capture();
        boxes->Expect(QStringLiteral("file error."), MsgResult::OK, MsgButtons::OK, MsgIcon::None);
        {
            const FileFault failing(fault.step, Path(fault.file));
            EXPECT_FALSE(SaveDataFile(Path("p.dat")));
        }
        EXPECT_TRUE(boxes->Done());
        EXPECT_TRUE(Capture() == before);
        EXPECT_TRUE(IsDataModified());
        EXPECT_EQ(ReadAll(Path("p.dat")), oldData);
        EXPECT_EQ(ReadAll(Path("p.fre")), oldChannels);
        EXPECT_EQ(QDir(folder->Path()).entryList(QDir::Files | QDir::Hidden), files);

        ASSERT_TRUE(OpenDataFile(Path("p.dat")));
        EXPECT_EQ(CurData, saved);
        EXPECT_EQ(ChannelCount, 8);
    }

    // A new pair whose channel file fails leaves no data file behind.
    boxes->Expect(QStringLiteral("file error."));
    {
        const FileFault failing(FileWriteStep::PutInPlace, Path("q.fre"));
        EXPECT_FALSE(SaveDataFile(Path("q.dat")));
    }
    EXPECT_EQ(QDir(folder->Path()).entryList(QDir::Files | QDir::Hidden), files);
}

QStringList FilesIn(const QString& folder) {
    return QDir(folder).entryList(
        QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
}

// While a save is under way, on a file system without hard links, the data file is swapped for
// a link to a named pipe in another folder: the save shows "file error." at once, opens nothing
// and writes nothing there, and the channel file and the document stay as they were.
TEST_F(DataFilesTest, ADataFileSwappedForALinkToAPipeDuringASaveFailsItAtOnce) {
    ASSERT_TRUE(SaveDataFile(Path("p.dat")));
    const QByteArray oldChannels = ReadAll(Path("p.fre"));
    QTemporaryDir elsewhere;
    const QString pipe = elsewhere.filePath(QStringLiteral("radio.dat"));
    test::WatchedFifo fifo(pipe);
    ASSERT_TRUE(fifo.Made());
    CurData.VoxEnabled = 1;
    const DocumentState before = Capture();

    boxes->Expect(QStringLiteral("file error."), MsgResult::OK, MsgButtons::OK, MsgIcon::None);
    {
        const FileFault noHardLinks([&](FileWriteStep step, const QString& path) {
            if (step != FileWriteStep::LinkPrevious) return false;
            if (path == Path("p.dat")) {
                QFile::remove(path);
                MakeLink(pipe, path);
            }
            return true;
        });
        EXPECT_FALSE(SaveDataFile(Path("p.dat")));
    }
    EXPECT_TRUE(boxes->Done());
    EXPECT_FALSE(fifo.Opened());
    EXPECT_TRUE(QFileInfo(Path("p.dat")).isSymLink());
    EXPECT_EQ(ReadAll(Path("p.fre")), oldChannels);
    EXPECT_EQ(FilesIn(elsewhere.path()), QStringList{"radio.dat"});
    EXPECT_EQ(FilesIn(folder->Path()), QStringList({"p.dat", "p.fre"}));
    EXPECT_TRUE(Capture() == before);
    EXPECT_TRUE(IsDataModified());
}

// Another program saves the same pair while this save fails at its channel file: the save
// shows "file error." and leaves the other program's pair whole; this program's previous data
// file does not come back beside the other program's channels.
TEST_F(DataFilesTest, AFailedSaveLeavesThePairAnotherProgramSavedMeanwhile) {
    ASSERT_TRUE(SaveDataFile(Path("p.dat")));
    Channels[0].Name = QStringLiteral("THEIRS");
    CurData.VoxEnabled = 1;
    ASSERT_TRUE(SaveDataFile(Path("theirs.dat")));
    const RadioData theirData = CurData;
    const ChannelRec theirChannel = Channels[0];
    const QByteArray theirDataFile = ReadAll(Path("theirs.dat"));
    const QByteArray theirChannelFile = ReadAll(Path("theirs.fre"));
    Channels[0].Name = QStringLiteral("MINE");
    CurData.VoxEnabled = 0;
    CurData.UhfCtcssSelect = 0;
    const DocumentState before = Capture();
    const QStringList files = FilesIn(folder->Path());

    // The other program writes each file beside it and puts it in place.
    const auto saveAsOther = [](const QByteArray& bytes, const QString& path) {
        const QString theirs = path + QStringLiteral(".theirs");
        return WriteAll(theirs, bytes) && ::rename(QFile::encodeName(theirs).constData(),
                                                   QFile::encodeName(path).constData()) == 0;
    };
    boxes->Expect(QStringLiteral("file error."), MsgResult::OK, MsgButtons::OK, MsgIcon::None);
    {
        const FileFault otherSave([&](FileWriteStep step, const QString& path) {
            if (step != FileWriteStep::PutInPlace || path != Path("p.fre")) return false;
            EXPECT_TRUE(saveAsOther(theirDataFile, Path("p.dat")));
            EXPECT_TRUE(saveAsOther(theirChannelFile, Path("p.fre")));
            return true;
        });
        EXPECT_FALSE(SaveDataFile(Path("p.dat")));
    }
    EXPECT_TRUE(boxes->Done());
    EXPECT_TRUE(Capture() == before);
    EXPECT_EQ(ReadAll(Path("p.dat")), theirDataFile);
    EXPECT_EQ(ReadAll(Path("p.fre")), theirChannelFile);
    EXPECT_EQ(FilesIn(folder->Path()), files);

    ASSERT_TRUE(OpenDataFile(Path("p.dat")));
    EXPECT_EQ(CurData, theirData);
    EXPECT_TRUE(Channels[0] == theirChannel);
}

// A pair whose names take all of the system's 255 bytes (ASCII, or Chinese in UTF-8) saves
// again and again: over itself, through a save that fails at its channel file and puts the
// previous pair back (the previous content kept as a second link, or, without hard links, as a
// copy), and then opens as saved. Nothing else is left in the folder.
TEST_F(DataFilesTest, APairWithTheLongestNameSavesAgainAndAgain) {
    const QString names[] = {
        QString(251, QLatin1Char('n')),
        QString(83, QChar(0x7535)) + QStringLiteral("ab"),  // 电: three bytes in UTF-8
    };
    for (const QString& name : names) {
        for (const bool hardLinks : {true, false}) {
            SCOPED_TRACE(QStringLiteral("%1 bytes %2, %3")
                             .arg(QFile::encodeName(name).size())
                             .arg(name.left(3))
                             .arg(hardLinks ? "hard links" : "no hard links")
                             .toStdString());
            const QString data = Path(name + QStringLiteral(".dat"));
            const QString channels = Path(name + QStringLiteral(".fre"));
            ASSERT_EQ(QFile::encodeName(QFileInfo(data).fileName()).size(), 255);
            NewData();
            ASSERT_TRUE(SaveDataFile(data));
            Channels[0].Name = QStringLiteral("AGAIN");
            ASSERT_TRUE(SaveDataFile(data));
            const RadioData saved = CurData;
            const ChannelRec savedChannel = Channels[0];
            const QByteArray savedData = ReadAll(data);
            const QByteArray savedChannels = ReadAll(channels);

            Channels[0].Name = QStringLiteral("LOST");
            CurData.VoxEnabled = 1;
            boxes->Expect(QStringLiteral("file error."));
            {
                const FileFault failing([&](FileWriteStep step, const QString& path) {
                    return (step == FileWriteStep::LinkPrevious && !hardLinks) ||
                           (step == FileWriteStep::PutInPlace && path == channels);
                });
                EXPECT_FALSE(SaveDataFile(data));
            }
            EXPECT_TRUE(boxes->Done());
            EXPECT_EQ(ReadAll(data), savedData);
            EXPECT_EQ(ReadAll(channels), savedChannels);

            ASSERT_TRUE(OpenDataFile(data));
            EXPECT_EQ(CurData, saved);
            EXPECT_TRUE(Channels[0] == savedChannel);
            Channels[0].Name = QStringLiteral("THIRD");
            ASSERT_TRUE(SaveDataFile(data));
            EXPECT_EQ(FilesIn(folder->Path()),
                      QStringList({QFileInfo(data).fileName(), QFileInfo(channels).fileName()}));
            ASSERT_TRUE(QFile::remove(data));
            ASSERT_TRUE(QFile::remove(channels));
        }
    }
}

TEST_F(DataFilesTest, ADataFileIsAlwaysNamedWithDat) {
    EXPECT_EQ(DataFilePathFor(QStringLiteral("/d/radio")), QStringLiteral("/d/radio.dat"));
    EXPECT_EQ(DataFilePathFor(QStringLiteral("/d/RADIO.DAT")), QStringLiteral("/d/RADIO.DAT"));
    EXPECT_EQ(ChannelFilePathFor(QStringLiteral("/d/radio.dat")), QStringLiteral("/d/radio.fre"));
    // A name ending like a channel file never shares its file with its own channel file.
    EXPECT_EQ(ChannelFilePathFor(QStringLiteral("/d/x.fre")), QStringLiteral("/d/x.fre.fre"));

    ASSERT_TRUE(SaveDataFile(Path("radio")));
    EXPECT_EQ(DataFileName, Path("radio.dat"));
    EXPECT_EQ(ReadAll(Path("radio.dat")).size(), kRadioDataSize);
    EXPECT_EQ(ReadAll(Path("radio.fre")).size(), 8 * kChannelRecSize);
    EXPECT_FALSE(QFile::exists(Path("radio")));
    EXPECT_FALSE(QFile::exists(Path("rafre")));
}

// ---- The modified check ------------------------------------------------------------------

struct Edit {
    const char* what;
    std::function<void()> apply;
    bool modified;
};

TEST_F(DataFilesTest, EveryEditAPageCanMakeOffersASave) {
    SettingsBlock& s = CurData.SettingsData;
    const std::vector<Edit> edits = {
        {"VoxEnabled", [] { CurData.VoxEnabled = 1; }, true},
        {"UhfCtcssSelect", [] { CurData.UhfCtcssSelect = 0; }, true},
        {"PttIdOn", [] { Channels[3].PttIdOn = 1; }, true},
        {"channel name", [] { Channels[0].Name = QStringLiteral("AB"); }, true},
        {"channel frequency", [] { Channels[0].RxFreq = QStringLiteral("043000000"); }, true},
        {"new channel number", [] { Channels[1].Number = 150; }, true},
        {"5-tone entry name", [&] { s.FiveTone.Entries[5].Name = QStringLiteral("X"); }, true},
        {"5-tone special name", [&] { s.FiveTone.Special[1].Name = QStringLiteral("S"); }, true},
        {"5-tone Bot name", [&] { s.FiveTone.Bot.Name = QStringLiteral("B"); }, true},
        {"2-tone tone A", [&] { s.TwoTone.Params.ToneA += 1; }, true},
        {"2-tone frequency", [&] { s.TwoTone.Params.Tone1Freq += 1; }, true},
        {"2-tone entry name", [&] { s.TwoTone.Entries[0].Name = QStringLiteral("T"); }, true},
        {"2-tone entry defined", [&] { s.TwoTone.Entries[4].Empty = 0; }, true},
        {"DTMF decode response", [&] { s.Dtmf.DecodeResponse = 1; }, true},
        {"MSK entry name", [] { CurData.Msk.Entries[2].Name = QStringLiteral("M"); }, true},
        {"communication book", [] { CurData.CommBook[3].CallId = QStringLiteral("123"); }, true},
        {"AM frequency", [] { CurData.AmChannelFreqs[2] = QStringLiteral("120.0000"); }, true},
        {"FM entry", [] { CurData.FmRadioChannels[4].Used = 1; }, true},
        {"scan priority", [&] { s.Scan.PriorityCh1 = 3; }, true},
        {"alarm", [&] { s.Alarm.IdCode = 3; }, true},
        {"key", [] { CurData.Keys.Pf1Short = 2; }, true},
        {"power-on text", [&] { s.Options.PowerOnText = QStringLiteral("HELLO"); }, true},
        {"band variant", [] { BandIndex = 4; }, true},
        {"two channels swapped", [] { std::swap(Channels[0], Channels[5]); }, false},
        {"DTMF symbol beyond its length",
         [&] { s.Dtmf.Codes[0].Code[10] = static_cast<uint8_t>('7'); }, false},
        {"empty name held as NULs", [] { Channels[0].Name.AssignBytes(QByteArray(6, '\0')); },
         false},
        {"DCS bit 8 filled by packing", [] { Channels[0].EnDcsBit8 = 1; }, false},
        {"model text", [] { CurData.ModelText = QStringLiteral("XYZ"); }, false},
    };
    for (const Edit& edit : edits) {
        SCOPED_TRACE(edit.what);
        SelectBandVariant(0);
        NewData();
        ASSERT_FALSE(IsDataModified());
        edit.apply();
        EXPECT_EQ(IsDataModified(), edit.modified);
    }
}

TEST_F(DataFilesTest, TestBytesCountOnlyInTestMode) {
    TestData[3] = 5;
    EXPECT_FALSE(IsDataModified());
    TestModeOn = true;
    EXPECT_TRUE(IsDataModified());
    CopyDataToFileImage();
    EXPECT_FALSE(IsDataModified());
}

// In the test-data mode the companion ".ted" file is saved with the pair as one: a save whose
// companion cannot go in place leaves the whole previous save, the test bytes included.
TEST_F(DataFilesTest, TestBytesTravelWithThePairInTestMode) {
    TestModeOn = true;
    TestDataOwned = true;
    TestData.fill(4);
    ASSERT_TRUE(SaveDataFile(Path("t.dat")));
    EXPECT_EQ(ReadAll(Path("t.ted")), QByteArray(kTestDataSize, 4));
    const QByteArray oldData = ReadAll(Path("t.dat"));
    const QByteArray oldChannels = ReadAll(Path("t.fre"));

    TestData.fill(5);
    Channels[0].Name = QStringLiteral("NEWER");
    boxes->Expect(QStringLiteral("file error."));
    {
        const FileFault failing(FileWriteStep::PutInPlace, Path("t.ted"));
        EXPECT_FALSE(SaveDataFile(Path("t.dat")));
    }
    EXPECT_TRUE(boxes->Done());
    EXPECT_EQ(ReadAll(Path("t.dat")), oldData);
    EXPECT_EQ(ReadAll(Path("t.fre")), oldChannels);
    EXPECT_EQ(ReadAll(Path("t.ted")), QByteArray(kTestDataSize, 4));

    ASSERT_TRUE(OpenDataFile(Path("t.dat")));
    TestBytes fours;
    fours.fill(4);
    EXPECT_EQ(TestData, fours);
    EXPECT_FALSE(IsDataModified());
    EXPECT_EQ(QDir(folder->Path()).entryList({"t.*", ".*"}, QDir::Files | QDir::Hidden),
              QStringList({"t.dat", "t.fre", "t.ted"}));
}

// ---- What an opened file becomes ------------------------------------------------------------

TEST_F(DataFilesTest, TwoToneChannelsOpenAsFiveTone) {
    Channels[2].SignalType = 2;
    ASSERT_TRUE(SaveDataFile(Path("two.dat")));
    NewData();
    ASSERT_TRUE(OpenDataFile(Path("two.dat")));
    EXPECT_EQ(Channels[2].SignalType, 3);
    EXPECT_FALSE(IsDataModified());
}

TEST_F(DataFilesTest, AnotherModelTextKeepsTheModel) {
    ASSERT_TRUE(SaveDataFile(Path("m.dat")));
    QByteArray data = ReadAll(Path("m.dat"));
    data.replace(11839, 6, QByteArray("VIROVI"));
    ASSERT_TRUE(WriteAll(Path("m.dat"), data));
    ASSERT_TRUE(OpenDataFile(Path("m.dat")));
    EXPECT_EQ(ModelName, QStringLiteral("RIDANT"));
    EXPECT_EQ(ModelDisplayName, QStringLiteral("MERI-DANT"));
    EXPECT_FALSE(IsDataModified());
}

TEST_F(DataFilesTest, FindChannelIndexLooksOnlyAtChannelsInUse) {
    ChannelRec wanted;
    wanted.Number = 206;
    EXPECT_EQ(FindChannelIndex(wanted), 7);
    ChannelCount = 7;
    EXPECT_EQ(FindChannelIndex(wanted), -1);
}

}  // namespace
}  // namespace meridant
