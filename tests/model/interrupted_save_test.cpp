// Saves of the data-file pair that stop midway: the program killed at each step of the save,
// or the folder turning read-only between the pair's two files. The next open finds the whole
// old document or the whole new one, never the settings of one with the channels of the other,
// and the save after it leaves nothing but the pair in the folder.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <optional>
#include <vector>

#include "document_fixture.h"
#include "model/record_defaults.h"
#include "platform/binary_file.h"
#include "platform/write_record.h"
#include "support/killed_write.h"
#include "support/read_only_folder.h"
#include "support/unprivileged_user.h"

namespace meridant {
namespace {

// A document as an open gives it back.
struct Document {
    RadioData data;
    std::vector<ChannelRec> channels;
    bool operator==(const Document&) const = default;
};

Document Current() {
    return {CurData, std::vector<ChannelRec>(Channels.begin(), Channels.begin() + ChannelCount)};
}

// A document of `count` channels whose every channel name, and the VOX switch, tell which
// document it is: an open that mixes two documents matches neither.
Document MakeDocument(int count, const char* mark, int vox) {
    NewData();
    ChannelCount = 0;
    for (int number = 1; number <= count; ++number) {
        AppendChannel(static_cast<int16_t>(number), QStringLiteral("440.0"));
        Channels[static_cast<size_t>(number - 1)].Name = QString::fromLatin1(mark);
    }
    CurData.VoxEnabled = static_cast<uint8_t>(vox);
    CopyDataToFileImage();  // the model text and band stamped as a save stamps them
    return Current();
}

class InterruptedSaveTest : public test::DocumentTest {
protected:
    QStringList Files() const {
        return QDir(folder->Path())
            .entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                       QDir::Name);
    }
    void RemoveAll() {
        for (const QString& name : Files()) QFile::remove(Path(name));
    }
    // Opens the pair: the document it holds, or nullopt when it is refused ("file error.").
    std::optional<Document> Open() {
        const bool readable = ReadDataFilePair(Path("a.dat")).has_value();
        if (!readable) boxes->Expect(QStringLiteral("file error."));
        const bool opened = OpenDataFile(Path("a.dat"));
        EXPECT_EQ(opened, readable);
        EXPECT_TRUE(boxes->Done());
        if (!opened) return std::nullopt;
        return Current();
    }
};

// The program dies (SIGKILL) at each step of a save of 150 channels over a pair of 200, of 200
// over 150, and of a new pair, with the previous content kept as a second link or, on a file
// system without them, as a copy. The pair then opens as the old document or as the new, whole
// (where there was no pair, it may also be missing, both files of it); a save then leaves only
// the pair in the folder.
TEST_F(InterruptedSaveTest, ASaveKilledAtAnyStepLeavesTheOldDocumentOrTheNew) {
    struct Case {
        const char* what;
        int oldChannels;  // 0: no pair before
        int newChannels;
    };
    const Case cases[] = {
        {"150 channels over 200", 200, 150},
        {"200 channels over 150", 150, 200},
        {"a new pair", 0, 150},
    };
    for (const bool hardLinks : {true, false}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.what) + (hardLinks ? ", hard links" : ", no hard links"));
            std::optional<Document> before;
            Document after;
            const auto prepare = [&] {
                RemoveAll();
                if (c.oldChannels > 0) {
                    before = MakeDocument(c.oldChannels, "OLD", 0);
                    ASSERT_TRUE(SaveDataFile(Path("a.dat")));
                }
                after = MakeDocument(c.newChannels, "NEW", 1);
            };
            const auto save = [&] { SaveDataFile(Path("a.dat")); };
            const auto check = [&](int) {
                const std::optional<Document> opened = Open();
                if (opened) {
                    EXPECT_TRUE(*opened == after || (before && *opened == before))
                        << "a mixed pair opened: " << ChannelCount << " channels, VOX "
                        << int(CurData.VoxEnabled) << ", first channel "
                        << Channels[0].Name.Text().toStdString();
                } else {
                    EXPECT_FALSE(before.has_value());
                    EXPECT_TRUE(FileIsMissing(Path("a.dat")));
                    EXPECT_TRUE(FileIsMissing(Path("a.fre")));
                }
                ASSERT_TRUE(SaveDataFile(Path("a.dat")));
                EXPECT_EQ(Files().join(' ').toStdString(), "a.dat a.fre");
            };
            const int steps = test::KillAtEveryStep(prepare, save, check, !hardLinks);
            EXPECT_GT(steps, 3);
        }
    }
}

// The folder turns read-only (for the superuser too) just as the channel file is to go in
// place, after the data file went: the save says "file error.", and the data file cannot get
// its previous content back there. While the folder stays read-only the pair is refused; once
// it can be written again, it opens as the old document, and the next save leaves only the
// pair.
TEST_F(InterruptedSaveTest, APairLeftHalfSavedInAReadOnlyFolderIsRefusedUntilItIsMadeWhole) {
    {
        ASSERT_TRUE(QDir(folder->Path()).mkdir(QStringLiteral("probe")));
        const test::ReadOnlyFolder probe(Path("probe"));
        if (!probe.Made()) GTEST_SKIP() << "no folder can be made read-only here";
    }
    ASSERT_TRUE(QDir(folder->Path()).rmdir(QStringLiteral("probe")));
    const Document before = MakeDocument(200, "OLD", 0);
    ASSERT_TRUE(SaveDataFile(Path("a.dat")));
    MakeDocument(150, "NEW", 1);

    std::optional<test::ReadOnlyFolder> readOnly;
    SetFileWriteFault([&](FileWriteStep step, const QString& path) {
        if (step == FileWriteStep::PutInPlace && path == Path("a.fre"))
            readOnly.emplace(folder->Path());
        return false;
    });
    boxes->Expect(QStringLiteral("file error."));
    EXPECT_FALSE(SaveDataFile(Path("a.dat")));
    SetFileWriteFault({});
    ASSERT_TRUE(readOnly && readOnly->Made()) << "the folder could not be made read-only";
    EXPECT_TRUE(boxes->Done());

    NewData();
    const Document untouched = Current();
    boxes->Expect(QStringLiteral("file error."));
    EXPECT_FALSE(OpenDataFile(Path("a.dat")));
    EXPECT_TRUE(boxes->Done());
    EXPECT_TRUE(Current() == untouched);

    readOnly->Release();
    const std::optional<Document> opened = Open();
    ASSERT_TRUE(opened);
    EXPECT_TRUE(*opened == before);
    ASSERT_TRUE(SaveDataFile(Path("a.dat")));
    EXPECT_EQ(Files().join(' ').toStdString(), "a.dat a.fre");
}

// The bytes of a pair's two files, as they lie on disk.
using PairBytes = std::pair<std::optional<QByteArray>, std::optional<QByteArray>>;

// The document a pair of files read and checked holds.
Document DocumentOf(const DataFilePair& pair) {
    return {pair.data, std::vector<ChannelRec>(pair.channels.begin(),
                                               pair.channels.begin() + pair.data.ChannelCount)};
}

// The program dies at each step of a save of 150 channels over 200; the pair is then opened by
// a user for whom the folder's mode holds. In a folder that can be searched and written but not
// listed (as shared drop folders are), the save is settled there as anywhere: the pair opens
// whole, never mixed, and nothing of the save is left. In a folder that cannot be written,
// nothing can be settled: the pair opens when both files hold one side of the save (both old or
// both new) and is refused only when they do not; once the folder can be written again, the
// pair opens, and a save leaves only the pair.
TEST_F(InterruptedSaveTest, ASaveKilledAtAnyStepOpensWholeWhateverTheFoldersMode) {
    {
        // A superuser in a user namespace that maps no other user cannot act as one.
        ASSERT_TRUE(QDir(folder->Path()).mkdir(QStringLiteral("probe")));
        test::UnprivilegedUser probe(Path("probe"));
        const bool made = probe.Made();
        probe.Release();
        ASSERT_TRUE(QDir(folder->Path()).rmdir(QStringLiteral("probe")));
        if (!made) GTEST_SKIP() << "the tests cannot act as a user the file modes hold for";
    }
    struct Case {
        const char* what;
        mode_t mode;
        bool writable;
    };
    const Case cases[] = {
        {"a folder that can be searched but not listed", 0311, true},
        {"a folder that cannot be written", 0555, false},
    };
    const auto onDisk = [&] {
        return PairBytes{folder->ReadFile(QStringLiteral("a.dat")),
                         folder->ReadFile(QStringLiteral("a.fre"))};
    };
    const Document after = MakeDocument(150, "NEW", 1);
    ASSERT_TRUE(SaveDataFile(Path("a.dat")));
    const PairBytes newBytes = onDisk();
    const QByteArray native = QFile::encodeName(folder->Path());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Document before;
        PairBytes oldBytes;
        const auto prepare = [&] {
            RemoveAll();
            before = MakeDocument(200, "OLD", 0);
            ASSERT_TRUE(SaveDataFile(Path("a.dat")));
            oldBytes = onDisk();
            MakeDocument(150, "NEW", 1);
        };
        const auto save = [&] { SaveDataFile(Path("a.dat")); };
        const auto check = [&](int) {
            const PairBytes killed = onDisk();
            const bool oneSide = killed == oldBytes || killed == newBytes;
            std::optional<DataFilePair> pair;
            {
                ASSERT_EQ(::chmod(native.constData(), c.mode), 0);
                test::UnprivilegedUser user(folder->Path());
                ASSERT_TRUE(user.Made());
                pair = ReadDataFilePair(Path("a.dat"));
                user.Release();
                ASSERT_EQ(::chmod(native.constData(), 0700), 0);
            }
            if (c.writable) {
                ASSERT_TRUE(pair.has_value());
                EXPECT_EQ(Files().join(' ').toStdString(), "a.dat a.fre");
            } else {
                EXPECT_EQ(pair.has_value(), oneSide);
            }
            if (pair) {
                const Document opened = DocumentOf(*pair);
                EXPECT_TRUE(opened == before || opened == after)
                    << "a mixed pair opened: " << opened.channels.size() << " channels";
                if (!c.writable) {
                    EXPECT_EQ(opened == after, killed == newBytes);
                }
            }
            const std::optional<Document> reopened = Open();
            ASSERT_TRUE(reopened.has_value());
            EXPECT_TRUE(*reopened == before || *reopened == after);
            ASSERT_TRUE(SaveDataFile(Path("a.dat")));
            EXPECT_EQ(Files().join(' ').toStdString(), "a.dat a.fre");
        };
        EXPECT_GT(test::KillAtEveryStep(prepare, save, check), 5);
    }
}

// In the test-data mode the companion ".ted" file is saved with the pair, as one: the program
// dies at each step of a save of a document with test bytes of its own over one with others,
// and of one without test bytes (whose save removes the companion). The pair then opens as the
// old document with its test bytes or as the new one with its own (none: zeros), never the
// settings of one with the test bytes of the other.
TEST_F(InterruptedSaveTest, ASaveKilledAtAnyStepKeepsTheTestBytesWithTheirDocument) {
    TestModeOn = true;
    const auto bytes = [](uint8_t value) {
        TestBytes b;
        b.fill(value);
        return b;
    };
    for (const bool newOwned : {true, false}) {
        SCOPED_TRACE(newOwned ? "new test bytes" : "the new document without test bytes");
        std::optional<std::pair<Document, TestBytes>> before;
        std::pair<Document, TestBytes> after;
        const auto prepare = [&] {
            RemoveAll();
            const Document old = MakeDocument(150, "OLD", 0);
            TestData = bytes(0x11);
            TestDataOwned = true;
            ASSERT_TRUE(SaveDataFile(Path("a.dat")));
            before = {old, bytes(0x11)};
            after = {MakeDocument(120, "NEW", 1), newOwned ? bytes(0x22) : TestBytes{}};
            TestData = after.second;
            TestDataOwned = newOwned;
        };
        const auto save = [&] { SaveDataFile(Path("a.dat")); };
        const auto check = [&](int) {
            const std::optional<Document> opened = Open();
            ASSERT_TRUE(opened.has_value());
            const std::pair<Document, TestBytes> got{*opened, TestData};
            EXPECT_TRUE(got == after || got == *before)
                << "opened " << ChannelCount << " channels with test bytes " << int(TestData[0]);
            ASSERT_TRUE(SaveDataFile(Path("a.dat")));
            EXPECT_EQ(Files().join(' ').toStdString(),
                      got == after && !newOwned ? "a.dat a.fre" : "a.dat a.fre a.ted");
        };
        EXPECT_GT(test::KillAtEveryStep(prepare, save, check), 5);
    }
}

// A save of the pair with its test-data file is killed at each step; then only some of its
// files are saved: the test-data file alone (the test-data page saves under any name, a link to
// the file too), the pair with the test-data mode off, or both in turn. Each save first settles what the killed save
// left, so that its record never keeps the three files closed: the pair then opens and saves,
// in the mode and outside it, with the document and the test bytes last saved.
TEST_F(InterruptedSaveTest, SavingSomeOfAKilledSavesFilesNeverLocksOutThePair) {
    enum class Then { TestBytesAlone, TestBytesThroughALink, PairOutsideTheMode };
    struct Case {
        const char* what;
        std::vector<Then> saves;
    };
    const Case cases[] = {
        {"the test-data file saved alone", {Then::TestBytesAlone}},
        {"the test-data file saved through a link to it", {Then::TestBytesThroughALink}},
        {"the pair saved outside the mode", {Then::PairOutsideTheMode}},
        {"the pair outside the mode, then the test-data file",
         {Then::PairOutsideTheMode, Then::TestBytesAlone}},
    };
    const auto bytes = [](uint8_t value) {
        TestBytes b;
        b.fill(value);
        return b;
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::optional<Document> before;
        Document after;
        Document third;
        const auto prepare = [&] {
            TestModeOn = true;
            RemoveAll();
            before = MakeDocument(15, "OLD", 0);
            TestData = bytes(0x11);
            TestDataOwned = true;
            ASSERT_TRUE(SaveDataFile(Path("a.dat")));
            after = MakeDocument(12, "NEW", 1);
            TestData = bytes(0x22);
        };
        const auto save = [&] { SaveDataFile(Path("a.dat")); };
        const auto check = [&](int) {
            bool testBytesSaved = false;
            bool pairSaved = false;
            for (const Then then : c.saves) {
                if (then == Then::TestBytesAlone) {
                    ASSERT_TRUE(SaveTestDataFile(Path("a.ted"), bytes(0x33)));
                    testBytesSaved = true;
                } else if (then == Then::TestBytesThroughALink) {
                    ASSERT_TRUE(QFile::link(QStringLiteral("a.ted"), Path("other.ted")));
                    ASSERT_TRUE(SaveTestDataFile(Path("other.ted"), bytes(0x33)));
                    ASSERT_TRUE(QFile::remove(Path("other.ted")));
                    testBytesSaved = true;
                } else {
                    TestModeOn = false;
                    third = MakeDocument(9, "THIRD", 0);
                    ASSERT_TRUE(SaveDataFile(Path("a.dat")));
                    TestModeOn = true;
                    pairSaved = true;
                }
            }
            for (const bool mode : {true, false}) {
                SCOPED_TRACE(mode ? "opened in the mode" : "opened outside the mode");
                TestModeOn = mode;
                const std::optional<Document> opened = Open();
                ASSERT_TRUE(opened.has_value());
                if (pairSaved) {
                    EXPECT_TRUE(*opened == third);
                } else {
                    EXPECT_TRUE(*opened == after || *opened == *before);
                }
                if (mode && testBytesSaved) {
                    EXPECT_EQ(TestData, bytes(0x33));
                } else if (mode) {
                    EXPECT_TRUE(TestData == bytes(0x11) || TestData == bytes(0x22));
                }
                ASSERT_TRUE(SaveDataFile(Path("a.dat")));
                EXPECT_EQ(Files().join(' ').toStdString(), "a.dat a.fre a.ted");
            }
            TestModeOn = true;
        };
        EXPECT_GT(test::KillAtEveryStep(prepare, save, check), 5);
    }
}

// A record made by hand beside a pair, naming a file outside the pair's folder as the pair's
// second file, with a hidden copy planted under the record's own name that it claims as that
// file's new content: File Open says "file error." and nothing changes anywhere. Without the
// copy, nothing of a write of the pair is left beside it: the pair opens, and the record goes.
TEST_F(InterruptedSaveTest, AHandMadeRecordBesideAPairNeverReachesOutsideIt) {
    const Document saved = MakeDocument(20, "SAVED", 0);
    ASSERT_TRUE(SaveDataFile(Path("a.dat")));
    QTemporaryDir elsewhere;
    const QString thesis = elsewhere.filePath(QStringLiteral("thesis.txt"));
    {
        QFile file(thesis);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("a thesis");
    }
    const QByteArray record = RecordNameFor("a.dat");
    const std::vector<RecordedFile> files{
        {"a.dat", ContentIdOf(*ReadWholeFile(Path("a.dat"), 1 << 20)), ContentIdOf("evil")},
        {QFile::encodeName(thesis), ContentIdOf("a thesis"), ContentIdOf("evil")},
    };
    RecordLines lines;
    QByteArray text = lines.Start("0badc0de", files);
    text += lines.Commit(files);
    const QByteArray pairBefore = *ReadWholeFile(Path("a.dat"), 1 << 20);
    for (const bool planted : {true, false}) {
        SCOPED_TRACE(planted ? "a copy planted" : "no copy");
        ASSERT_TRUE(folder->WriteFile(QString::fromLatin1(record), text));
        if (planted) {
            for (int i = 0; i < 2; ++i) {
                ASSERT_TRUE(folder->WriteFile(
                    QString::fromLatin1(NewCopyName(record, "0badc0de", i)), "evil"));
            }
        }
        NewData();
        const Document untouched = Current();
        if (planted) {
            boxes->Expect(QStringLiteral("file error."));
            EXPECT_FALSE(OpenDataFile(Path("a.dat")));
            EXPECT_TRUE(boxes->Done());
            EXPECT_TRUE(Current() == untouched);
            EXPECT_TRUE(folder->Exists(QString::fromLatin1(record)));
            for (const QString& name : Files()) {
                if (name.startsWith(QLatin1Char('.'))) QFile::remove(Path(name));
            }
        } else {
            ASSERT_TRUE(OpenDataFile(Path("a.dat")));
            EXPECT_TRUE(Current() == saved);
        }
        EXPECT_EQ(Files().join(' ').toStdString(), "a.dat a.fre");
        EXPECT_EQ(ReadWholeFile(Path("a.dat"), 1 << 20), pairBefore);
        EXPECT_EQ(ReadWholeFile(thesis, 1024), QByteArray("a thesis"));
    }
}

}  // namespace
}  // namespace meridant
