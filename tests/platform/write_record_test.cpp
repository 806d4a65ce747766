// The record of a write is a file on disk like any other, and so is input: records made by
// hand beside a pair, the records of killed writes cut at every length or with a bit flipped,
// folders copied elsewhere with what a killed write left (every file under new numbers), and
// new copies cut short. The files written together (a data file, its channel file and its
// test-data file, which the new save removes) open whole old, whole new, or are refused with
// nothing touched; never mixed; and nothing outside them and the write's own files changes.
#include "platform/write_record.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <array>
#include <functional>
#include <iostream>
#include <memory>
#include <optional>

#include "platform/binary_file.h"
#include "support/folder_snapshot.h"
#include "support/killed_write.h"
#include "support/watched_fifo.h"

namespace meridant {
namespace {

using Trio = std::array<std::optional<QByteArray>, 3>;

const char* const kNames[] = {"p.dat", "p.fre", "p.ted"};
const Trio kOld{QByteArray("old data"), QByteArray("old channels"), QByteArray("old test bytes")};
// The new save rewrites the pair and removes its test-data file.
const Trio kNew{QByteArray("new data!"), QByteArray("new channels!"), std::nullopt};

QString In(const QString& folder, const char* name) {
    return folder + QLatin1Char('/') + QString::fromLatin1(name);
}

bool Write(const QString& folder, const Trio& trio) {
    std::vector<FileContent> files;
    for (size_t i = 0; i < trio.size(); ++i) files.push_back({In(folder, kNames[i]), trio[i]});
    return WriteFilesTogether(files);
}

// The three files read together: what they hold, or nullopt when they are refused.
std::optional<Trio> Open(const QString& folder) {
    std::vector<QString> paths;
    for (const char* name : kNames) paths.push_back(In(folder, name));
    Trio read;
    if (!ReadFilesTogether(paths, [&] {
            for (size_t i = 0; i < read.size(); ++i) read[i] = ReadWholeFile(paths[i], 1 << 20);
        })) {
        return std::nullopt;
    }
    return read;
}

std::string Show(const std::optional<Trio>& trio) {
    if (!trio) return "refused";
    std::string text;
    for (const std::optional<QByteArray>& file : *trio) {
        text += file ? '"' + file->toStdString() + "\" " : std::string("none ");
    }
    return text;
}

// The names the files of `trio` have in a folder that holds them alone.
QStringList NamesOf(const Trio& trio) {
    QStringList names;
    for (size_t i = 0; i < trio.size(); ++i) {
        if (trio[i]) names << QString::fromLatin1(kNames[i]);
    }
    return names;
}

QStringList Entries(const QString& folder) {
    return QDir(folder).entryList(
        QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
}

enum class Outcome { Old, New, Refused, Mixed };

// Opens the files in `folder`: whole old or whole new, and then nothing else is left there; or
// refused, and then nothing in the folder changed.
Outcome OpenWhole(const QString& folder) {
    const test::FolderSnapshot before = test::SnapshotOf(folder);
    const std::optional<Trio> opened = Open(folder);
    if (!opened) {
        EXPECT_EQ(test::SnapshotOf(folder), before) << "a refused open touched the folder";
        return Outcome::Refused;
    }
    if (*opened != kOld && *opened != kNew) {
        ADD_FAILURE() << "opened mixed: " << Show(opened);
        return Outcome::Mixed;
    }
    EXPECT_EQ(Entries(folder), NamesOf(*opened)) << "hidden files left beside whole files";
    return *opened == kOld ? Outcome::Old : Outcome::New;
}

// The name of the record in a snapshot of the folder (empty when there is none).
QByteArray RecordIn(const test::FolderSnapshot& snapshot) {
    for (const auto& [name, entry] : snapshot) {
        if (name.endsWith(".jnl")) return name;
    }
    return {};
}

// The state the write of the new files leaves in a folder when the program dies at each of its
// steps, over the old files; `noHardLinks` keeps the previous contents as copies.
struct Killed {
    int step;
    test::FolderSnapshot state;
};

std::vector<Killed> KillTheWriteAtEveryStep(const QString& root, bool noHardLinks) {
    std::vector<Killed> states;
    QTemporaryDir dir(root + QStringLiteral("/killed-XXXXXX"));
    for (int step = 1;; ++step) {
        for (const QString& name : Entries(dir.path())) QFile::remove(dir.filePath(name));
        if (!Write(dir.path(), kOld)) {
            ADD_FAILURE() << "the old files cannot be written";
            return states;
        }
        const test::StoppedWrite end = test::RunWriteKilledAt(
            step, [&] { Write(dir.path(), kNew); }, noHardLinks);
        if (end != test::StoppedWrite::StoppedAtStep) {
            EXPECT_EQ(end, test::StoppedWrite::WriteEnded);
            return states;
        }
        states.push_back({step, test::SnapshotOf(dir.path())});
    }
}

class KilledWriteTest : public ::testing::Test {
protected:
    // A fresh folder holding `state`.
    QString LaidOut(const test::FolderSnapshot& state) {
        const QString folder = root_.filePath(QStringLiteral("f%1").arg(++made_));
        EXPECT_TRUE(QDir().mkdir(folder));
        EXPECT_TRUE(test::LayOut(state, folder));
        return folder;
    }
    // Done with a folder laid out.
    void Drop(const QString& folder) { QDir(folder).removeRecursively(); }

    // Writes are killed, and thousands of small folders laid out and opened: on a RAM disk
    // where there is one.
    static QString RootTemplate() {
        const QFileInfo shm(QStringLiteral("/dev/shm"));
        if (shm.isDir() && shm.isWritable()) return QStringLiteral("/dev/shm/write-record-XXXXXX");
        return QDir::temp().filePath(QStringLiteral("write-record-XXXXXX"));
    }

    QTemporaryDir root_{RootTemplate()};
    int made_ = 0;
};

// Killed at every step, with the previous contents kept as second links or as copies: the folder
// opens whole where it is; and a copy of it laid out elsewhere (every file under new device and
// inode numbers, second links become files of their own) opens whole too, its open leaving the
// original folder byte for byte as it was. A record vouches for contents, so it works in the
// copy as in the original, and acts on the copy alone.
TEST_F(KilledWriteTest, AKilledWriteOpensWholeWhereItIsAndInACopyElsewhere) {
    for (const bool noHardLinks : {false, true}) {
        const std::vector<Killed> states = KillTheWriteAtEveryStep(root_.path(), noHardLinks);
        EXPECT_GT(states.size(), 10u);
        for (const Killed& killed : states) {
            SCOPED_TRACE(::testing::Message() << "killed at step " << killed.step
                                              << (noHardLinks ? ", no hard links" : ""));
            const QString original = LaidOut(killed.state);
            const QString copy = LaidOut(killed.state);
            EXPECT_NE(OpenWhole(copy), Outcome::Refused);
            EXPECT_EQ(test::SnapshotOf(original), killed.state);
            EXPECT_NE(OpenWhole(original), Outcome::Refused);
            Drop(original);
            Drop(copy);
        }
    }
}

// The same with the folder itself: killed in place (its previous contents as second links of
// the files), then the whole folder copied elsewhere, the copy opened, then the original.
TEST_F(KilledWriteTest, ACopyOfAFolderWithItsLinksActsOnTheCopyAlone) {
    for (int step = 1;; ++step) {
        SCOPED_TRACE(::testing::Message() << "killed at step " << step);
        const QString folder = root_.filePath(QStringLiteral("in-place"));
        Drop(folder);
        ASSERT_TRUE(QDir().mkdir(folder));
        ASSERT_TRUE(Write(folder, kOld));
        const test::StoppedWrite end = test::RunWriteKilledAt(step, [&] { Write(folder, kNew); });
        ASSERT_NE(end, test::StoppedWrite::Failed);
        const test::FolderSnapshot killed = test::SnapshotOf(folder);
        const QString copy = LaidOut(killed);
        EXPECT_NE(OpenWhole(copy), Outcome::Refused);
        EXPECT_EQ(test::SnapshotOf(folder), killed);
        EXPECT_NE(OpenWhole(folder), Outcome::Refused);
        Drop(copy);
        if (end == test::StoppedWrite::WriteEnded) break;
    }
}

// A moment of the write of the new files: a step it asks its fault hook about, for a file.
struct Moment {
    const char* name;
    FileWriteStep step;
    int file;  // 0 "p.dat", 1 "p.fre", 2 "p.ted"
};

// Every step of the write, in its order (the test-data file is removed: nothing is written
// beside it).
const Moment kEveryStep[] = {
    {"BeginRecord", FileWriteStep::BeginJournal, 0},
    {"MakeNewData", FileWriteStep::WriteAside, 0},
    {"FillNewData", FileWriteStep::FillAside, 0},
    {"MakeNewChannels", FileWriteStep::WriteAside, 1},
    {"FillNewChannels", FileWriteStep::FillAside, 1},
    {"KeepData", FileWriteStep::KeepPrevious, 0},
    {"LinkData", FileWriteStep::LinkPrevious, 0},
    {"KeepChannels", FileWriteStep::KeepPrevious, 1},
    {"LinkChannels", FileWriteStep::LinkPrevious, 1},
    {"KeepTestBytes", FileWriteStep::KeepPrevious, 2},
    {"LinkTestBytes", FileWriteStep::LinkPrevious, 2},
    {"Commit", FileWriteStep::CommitJournal, 0},
    {"PlaceData", FileWriteStep::PutInPlace, 0},
    {"PlaceChannels", FileWriteStep::PutInPlace, 1},
    {"RemoveTestBytes", FileWriteStep::PutInPlace, 2},
    {"RemoveOwnFiles", FileWriteStep::EndJournal, 0},
};
// Those at which the record holds its commit line.
const Moment kAfterCommit[] = {
    {"PlaceData", FileWriteStep::PutInPlace, 0},
    {"PlaceChannels", FileWriteStep::PutInPlace, 1},
    {"RemoveTestBytes", FileWriteStep::PutInPlace, 2},
    {"RemoveOwnFiles", FileWriteStep::EndJournal, 0},
};

std::string MomentName(const ::testing::TestParamInfo<Moment>& info) { return info.param.name; }

// The folder as the write of the new files over the old leaves it when the program dies at the
// moment of the test.
class DamagedRecordTest : public KilledWriteTest, public ::testing::WithParamInterface<Moment> {
protected:
    void SetUp() override {
        // Which step of the write the moment is: the write run once, its steps noted.
        QTemporaryDir dir(root_.filePath(QStringLiteral("steps-XXXXXX")));
        ASSERT_TRUE(Write(dir.path(), kOld));
        const QString file = In(dir.path(), kNames[GetParam().file]);
        int asked = 0;
        int step = 0;
        SetFileWriteFault([&](FileWriteStep at, const QString& path) {
            ++asked;
            if (step == 0 && at == GetParam().step && path == file) step = asked;
            return false;
        });
        ASSERT_TRUE(Write(dir.path(), kNew));
        SetFileWriteFault({});
        ASSERT_GT(step, 0);

        const QString folder = root_.filePath(QStringLiteral("killed"));
        ASSERT_TRUE(QDir().mkdir(folder));
        ASSERT_TRUE(Write(folder, kOld));
        ASSERT_EQ(test::RunWriteKilledAt(step, [&] { Write(folder, kNew); }),
                  test::StoppedWrite::StoppedAtStep);
        killed_ = test::SnapshotOf(folder);
        record_ = RecordIn(killed_);
        ASSERT_FALSE(record_.isEmpty());
        bytes_ = killed_.at(record_).bytes;
    }

    // Opens the files of the killed state with the record's bytes replaced.
    Outcome OpenWithRecord(const QByteArray& record) {
        test::FolderSnapshot state = killed_;
        state[record_].bytes = record;
        state[record_].size = record.size();
        const QString folder = LaidOut(state);
        const Outcome outcome = OpenWhole(folder);
        Drop(folder);
        return outcome;
    }

    test::FolderSnapshot killed_;
    QByteArray record_;
    QByteArray bytes_;
};

// The record cut at every length (a disk that lost the end of a write): the files open whole
// old or whole new, or are refused untouched, never mixed. A cut that leaves the record's start
// and file lines whole opens them as they were when nothing was in place yet, and a record cut
// anywhere opens them when no hidden file of the write is left beside them.
class RecordCutTest : public DamagedRecordTest {};

TEST_P(RecordCutTest, ARecordCutAtAnyLengthNeverOpensMixed) {
    const qsizetype fileLinesEnd = bytes_.indexOf("\ncommit ") + 1;
    const bool nothingPlaced = killed_.at("p.dat").bytes == *kOld[0];
    const bool ownFilesLeft = std::any_of(killed_.begin(), killed_.end(), [](const auto& entry) {
        return entry.first.endsWith(".new") || entry.first.endsWith(".old");
    });
    for (qsizetype cut = 0; cut < bytes_.size(); ++cut) {
        SCOPED_TRACE(::testing::Message() << "the record cut to " << cut << " bytes");
        const Outcome outcome = OpenWithRecord(bytes_.left(cut));
        if ((nothingPlaced && fileLinesEnd > 0 && cut >= fileLinesEnd) || !ownFilesLeft) {
            EXPECT_NE(outcome, Outcome::Refused);
        }
    }
}

INSTANTIATE_TEST_SUITE_P(KilledAtEveryStep, RecordCutTest, ::testing::ValuesIn(kEveryStep),
                         MomentName);

// Each bit of the record's commit line flipped: the commit is not proven, and the record is
// damaged after its file lines, whose previous contents the write kept beside its files before
// it committed. Whatever went in place, the files are put back from those kept copies: they
// open whole as they were, and nothing of the write is left (never mixed, never refused).
class CommitFlipTest : public DamagedRecordTest {};

TEST_P(CommitFlipTest, ACommitLineWithAnyBitFlippedIsUndoneFromTheKeptCopies) {
    const qsizetype commit = bytes_.indexOf("\ncommit ") + 1;
    ASSERT_GT(commit, 0);
    const qsizetype end = bytes_.indexOf('\n', commit) + 1;
    ASSERT_GT(end, commit);
    for (qsizetype bit = commit * 8; bit < end * 8; ++bit) {
        SCOPED_TRACE(::testing::Message() << "bit " << bit - commit * 8 << " of the commit line");
        QByteArray flipped = bytes_;
        flipped[bit / 8] = static_cast<char>(bytes_[bit / 8] ^ (1 << (bit % 8)));
        EXPECT_EQ(OpenWithRecord(flipped), Outcome::Old);
    }
}

INSTANTIATE_TEST_SUITE_P(KilledAfterTheCommit, CommitFlipTest, ::testing::ValuesIn(kAfterCommit),
                         MomentName);

// After the record says every new content is whole, a new copy is found cut short (a disk that
// lost a write): it is never put in place; the files open as they were, the previous contents
// being kept beside them.
TEST_F(KilledWriteTest, ANewCopyCutShortIsNeverPutInPlace) {
    int tried = 0;
    for (const bool noHardLinks : {false, true}) {
        for (const Killed& killed : KillTheWriteAtEveryStep(root_.path(), noHardLinks)) {
            const QByteArray record = RecordIn(killed.state);
            if (record.isEmpty() || !killed.state.at(record).bytes.contains("\ncommit ")) continue;
            for (const auto& [name, entry] : killed.state) {
                if (!name.endsWith(".new")) continue;
                for (const qsizetype cut :
                     {qsizetype(0), entry.bytes.size() / 2, entry.bytes.size() - 1}) {
                    SCOPED_TRACE(::testing::Message()
                                 << "killed at step " << killed.step << ", " << name.constData()
                                 << " cut to " << cut << (noHardLinks ? ", no hard links" : ""));
                    test::FolderSnapshot state = killed.state;
                    state[name].bytes = entry.bytes.left(cut);
                    const QString folder = LaidOut(state);
                    EXPECT_EQ(OpenWhole(folder), Outcome::Old);
                    Drop(folder);
                    ++tried;
                }
            }
        }
    }
    EXPECT_GT(tried, 0);
}

// ---- Copies swapped between their check and their move -----------------------------------

// What anyone who may write in the folder puts under a write's hidden copy between the check of
// its content and its move: other bytes, or a link to a file elsewhere that holds the copy's
// very bytes (which a check that followed links would take for the copy).
enum class Swap { OtherBytes, Link };

struct SwapCase {
    const char* what;
    Swap swap;
};
const SwapCase kSwaps[] = {
    {"other bytes", Swap::OtherBytes},
    {"a link to its bytes elsewhere", Swap::Link},
};

const QByteArray kRival("rival bytes");

// Puts `swap` under the name of every hidden copy in `folder` that ends with one of `endings`,
// each at once (renamed over it); a link's target is made in `elsewhere`. Returns how many.
int SwapCopies(const QString& folder, Swap swap, const QString& elsewhere,
               const QStringList& endings) {
    int swapped = 0;
    for (const QString& name : Entries(folder)) {
        if (!name.startsWith(QLatin1Char('.')) ||
            std::none_of(endings.begin(), endings.end(),
                         [&](const QString& ending) { return name.endsWith(ending); })) {
            continue;
        }
        const QString copy = folder + QLatin1Char('/') + name;
        const QString stand = folder + QStringLiteral("/.stand-in");
        if (swap == Swap::OtherBytes) {
            QFile file(stand);
            if (!file.open(QIODevice::WriteOnly) || file.write(kRival) != kRival.size()) continue;
        } else {
            QFile from(copy);
            QFile to(elsewhere + QLatin1Char('/') + name);
            if (!from.open(QIODevice::ReadOnly) || !to.open(QIODevice::WriteOnly) ||
                to.write(from.readAll()) < 0 || !QFile::link(to.fileName(), stand)) {
                continue;
            }
        }
        if (::rename(QFile::encodeName(stand).constData(), QFile::encodeName(copy).constData()) ==
            0) {
            ++swapped;
        }
    }
    return swapped;
}

// Every name of the files holds a plain file with its old or its new content (or nothing, where
// the new side has no file): never bytes that were not checked, nor a link.
void ExpectNothingUncheckedAtTheNames(const QString& folder) {
    for (size_t i = 0; i < std::size(kNames); ++i) {
        SCOPED_TRACE(kNames[i]);
        struct stat st {};
        if (::lstat(QFile::encodeName(In(folder, kNames[i])).constData(), &st) != 0) {
            EXPECT_FALSE(kNew[i].has_value() && kOld[i].has_value());
            continue;
        }
        ASSERT_TRUE(S_ISREG(st.st_mode)) << "not a plain file";
        const std::optional<QByteArray> bytes = ReadWholeFile(In(folder, kNames[i]), 1 << 20);
        EXPECT_TRUE(bytes == kOld[i] || bytes == kNew[i]) << bytes.value_or("?").toStdString();
    }
}

// Whether the file system swaps names (a file put in place takes the name of the one that
// stands there, which goes under the hidden name), or cannot (the one standing is replaced).
struct NamesCase {
    const char* what;
    bool swapped;
};
const NamesCase kNameCases[] = {{"names swapped", true}, {"names replaced", false}};

// Makes every question about swapping names answered as the file system of `names` does.
void UseNames(const NamesCase& names,
              const std::function<void(FileWriteStep, const QString&)>& also) {
    SetFileWriteFault([&names, also](FileWriteStep step, const QString& path) {
        also(step, path);
        return step == FileWriteStep::SwapNames && !names.swapped;
    });
}

// The new copy of a file is swapped just before the write puts it in place. What goes in place
// is confirmed to be the copy the write made: the stand-in goes back under its hidden name, the
// write fails and puts back what it had put in place, and the files open as they were.
TEST_F(KilledWriteTest, ANewCopySwappedBeforeTheWritePutsItInPlaceNeverLiesAtAName) {
    const QString folder = root_.filePath(QStringLiteral("swapped"));
    const QString elsewhere = root_.filePath(QStringLiteral("elsewhere"));
    ASSERT_TRUE(QDir().mkdir(folder));
    for (const NamesCase& names : kNameCases) {
        for (const SwapCase& c : kSwaps) {
            for (const int file : {0, 1}) {
                SCOPED_TRACE(std::string(c.what) + " in place of the new " + kNames[file] + ", " +
                             names.what);
                for (const QString& name : Entries(folder)) {
                    QFile::remove(folder + QLatin1Char('/') + name);
                }
                Drop(elsewhere);
                ASSERT_TRUE(QDir().mkdir(elsewhere));
                ASSERT_TRUE(Write(folder, kOld));
                const QString target = In(folder, kNames[file]);
                int swapped = 0;
                UseNames(names, [&](FileWriteStep step, const QString& path) {
                    if (step == FileWriteStep::PutInPlace && path == target) {
                        swapped += SwapCopies(folder, c.swap, elsewhere, {QStringLiteral(".new")});
                    }
                });
                EXPECT_FALSE(Write(folder, kNew));
                SetFileWriteFault({});
                EXPECT_GT(swapped, 0);
                ExpectNothingUncheckedAtTheNames(folder);
                EXPECT_EQ(OpenWhole(folder), Outcome::Old);
            }
        }
    }
}

// A write killed at every step after its commit is opened, and the copies the open is to move
// in place are swapped just before it moves the first (where names can be swapped, the kept
// copies too). What is moved is confirmed to be the copy checked: a stand-in goes back under
// its hidden name, no name of the files ever holds it, and the files open whole or are refused,
// never mixed; so again at the next open.
TEST_F(KilledWriteTest, ACopySwappedBeforeAnOpenMovesItNeverLiesAtAName) {
    int swappedOpens = 0;
    for (const Killed& killed : KillTheWriteAtEveryStep(root_.path(), false)) {
        const QByteArray record = RecordIn(killed.state);
        if (record.isEmpty() || !killed.state.at(record).bytes.contains("\ncommit ")) continue;
        for (const NamesCase& names : kNameCases) {
            for (const SwapCase& c : kSwaps) {
                SCOPED_TRACE(::testing::Message()
                             << "killed at step " << killed.step << ", " << c.what
                             << " in place of the copies, " << names.what);
                const QString folder = LaidOut(killed.state);
                const QString elsewhere = LaidOut({});
                QStringList endings{QStringLiteral(".new")};
                if (names.swapped) endings << QStringLiteral(".old");
                bool swapped = false;
                UseNames(names, [&](FileWriteStep step, const QString&) {
                    if (step == FileWriteStep::SettleInPlace && !swapped) {
                        swapped = SwapCopies(folder, c.swap, elsewhere, endings) > 0;
                    }
                });
                const std::optional<Trio> opened = Open(folder);
                SetFileWriteFault({});
                swappedOpens += swapped;
                ExpectNothingUncheckedAtTheNames(folder);
                for (const std::optional<Trio>& trio : {opened, Open(folder)}) {
                    if (trio) {
                        EXPECT_TRUE(*trio == kOld || *trio == kNew)
                            << "opened mixed: " << Show(trio);
                    }
                }
                ExpectNothingUncheckedAtTheNames(folder);
                Drop(folder);
                Drop(elsewhere);
            }
        }
    }
    EXPECT_GT(swappedOpens, 0);
}

// ---- Records made by hand ---------------------------------------------------------------

constexpr char kWriteId[] = "0badc0de";

// A record of the write kWriteId of `files`, committed.
QByteArray CommittedRecord(const std::vector<RecordedFile>& files) {
    RecordLines lines;
    QByteArray text = lines.Start(kWriteId, files);
    text += lines.Commit(files);
    return text;
}

// Beside the pair "p.dat", "p.fre" in the folder "pairs": other files of the folder, a link to
// a file in another folder, a pipe, a folder, a 3 GB sparse file and a planted hidden file; a
// file in another folder. A record beside "p.dat" names files, proves their previous contents
// and, committed, a new content ("evil") that copies under the record's own hidden names hold.
class HandMadeRecordTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(QDir(root_.path()).mkpath(QStringLiteral("pairs/sub")));
        ASSERT_TRUE(QDir(root_.path()).mkpath(QStringLiteral("elsewhere")));
        Put("pairs/p.dat", "old data");
        Put("pairs/p.fre", "old channels");
        Put("pairs/notes.txt", "notes");
        Put("pairs/.planted", "planted");
        Put("pairs/sub/inner.txt", "inner");
        Put("elsewhere/thesis.txt", "thesis");
        ASSERT_EQ(::symlink("../elsewhere/thesis.txt", Native("pairs/link")), 0);
        const int huge = ::open(Native("pairs/huge"), O_WRONLY | O_CREAT, 0600);
        ASSERT_GE(huge, 0);
        ASSERT_EQ(::ftruncate(huge, qint64(3) << 30), 0);
        ::close(huge);
        NewPipe();
    }

    // A pipe "pipe" watched afresh (a watch tells once whether it was opened).
    void NewPipe() {
        fifo_.reset();
        ::unlink(Native("pairs/pipe"));
        fifo_ = std::make_unique<test::WatchedFifo>(Path("pairs/pipe"));
        ASSERT_TRUE(fifo_->Made());
    }

    QString Path(const char* relative) const {
        return root_.filePath(QString::fromLatin1(relative));
    }
    const char* Native(const char* relative) {
        native_ = QFile::encodeName(Path(relative));
        return native_.constData();
    }
    void Put(const char* relative, const QByteArray& bytes) {
        QFile file(Path(relative));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        ASSERT_EQ(file.write(bytes), bytes.size());
    }

    QTemporaryDir root_;
    QByteArray native_;
    std::unique_ptr<test::WatchedFifo> fifo_;
};

// What stands under the pair's second name when a hand-made record is found.
enum class SecondFile { Plain, LinkElsewhere, Pipe, Folder };

// One hand-made record: the names it gives its files, with the content each claims the file
// held before; what stands under the pair's second name; whether the record is a file of
// another user (only the superuser can make one); or its text, written as it is.
struct HandMade {
    const char* what;
    std::vector<std::pair<QByteArray, QByteArray>> files;  // name, previous content
    SecondFile second;
    bool otherUser;
    QByteArray text;
};

TEST_F(HandMadeRecordTest, AHandMadeRecordTouchesNothingButItsOwnFiles) {
    const QByteArray elsewhere = QFile::encodeName(Path("elsewhere/thesis.txt"));
    const std::pair<QByteArray, QByteArray> data{"p.dat", "old data"};
    const SecondFile plain = SecondFile::Plain;
    const HandMade cases[] = {
        {"a file in another folder",
         {data, {"../elsewhere/thesis.txt", "thesis"}},
         plain,
         false,
         {}},
        {"an absolute path", {data, {elsewhere, "thesis"}}, plain, false, {}},
        {"a file in a folder below", {data, {"sub/inner.txt", "inner"}}, plain, false, {}},
        {"a link to a file elsewhere", {data, {"link", "thesis"}}, plain, false, {}},
        {"another file of the folder", {data, {"notes.txt", "notes"}}, plain, false, {}},
        {"a planted hidden file", {data, {".planted", "planted"}}, plain, false, {}},
        {"a pipe", {data, {"pipe", ""}}, plain, false, {}},
        {"a folder", {data, {"sub", ""}}, plain, false, {}},
        {"a huge file", {data, {"huge", ""}}, plain, false, {}},
        {"first another file, then the pair's", {{"notes.txt", "notes"}, data}, plain, false, {}},
        {"the pair, its second file a link elsewhere",
         {data, {"p.fre", "thesis"}},
         SecondFile::LinkElsewhere,
         false,
         {}},
        {"the pair, its second file a pipe", {data, {"p.fre", ""}}, SecondFile::Pipe, false, {}},
        {"the pair, its second file a folder",
         {data, {"p.fre", ""}},
         SecondFile::Folder,
         false,
         {}},
        {"the pair, by another user", {data, {"p.fre", "old channels"}}, plain, true, {}},
        {"an earlier format's record",
         {data},
         plain,
         false,
         "meridant-write 1 0badc0de 1 9c1e2a33\nfile 2049:77 2f706169727300 702e646174 1 "
         "2049:78 5b2f7a10\nplacing 2049:80 2049:78 1a2b3c4d\nundo 8e0e3c71\n"},
    };
    for (const HandMade& c : cases) {
        for (const bool copies : {true, false}) {
            SCOPED_TRACE(std::string(c.what) + (copies ? ", its copies planted" : ", no copies"));
            if (c.otherUser && ::geteuid() != 0) {
                std::cout << "(skipped: " << c.what << ", for the superuser only)\n";
                continue;
            }
            const QString pairs = Path("pairs");
            NewPipe();
            const test::FolderSnapshot pristine = test::SnapshotOf(root_.path());
            if (c.second != SecondFile::Plain) {
                ASSERT_TRUE(QFile::remove(Path("pairs/p.fre")));
                if (c.second == SecondFile::LinkElsewhere) {
                    ASSERT_EQ(::symlink("../elsewhere/thesis.txt", Native("pairs/p.fre")), 0);
                } else if (c.second == SecondFile::Folder) {
                    ASSERT_TRUE(QDir(pairs).mkdir(QStringLiteral("p.fre")));
                } else {
                    ASSERT_EQ(::mkfifo(Native("pairs/p.fre"), 0600), 0);
                }
            }

            const QByteArray recordName = RecordNameFor("p.dat");
            std::vector<RecordedFile> files;
            for (const auto& [name, previous] : c.files) {
                files.push_back({name, ContentIdOf(previous), ContentIdOf("evil")});
            }
            QByteArray text = c.text;
            if (text.isEmpty()) text = CommittedRecord(files);
            Put(("pairs/" + recordName).constData(), text);
            if (c.otherUser) {
                ASSERT_EQ(::chown(Native(("pairs/" + recordName).constData()), 65534, 65534), 0);
            }
            if (copies) {
                for (size_t i = 0; i < std::max<size_t>(files.size(), 1); ++i) {
                    Put(("pairs/" + NewCopyName(recordName, kWriteId, static_cast<int>(i)))
                            .constData(),
                        "evil");
                }
                // The earlier format's copy.
                Put(("pairs/." + recordName.mid(1, 12) + "-" + kWriteId + ".new").constData(),
                    "evil");
            }
            const test::FolderSnapshot before = test::SnapshotOf(root_.path());

            const std::optional<Trio> opened = Open(pairs);
            if (opened) {
                EXPECT_EQ((*opened)[0], QByteArray("old data"));
            }
            if (copies) {
                EXPECT_FALSE(opened.has_value()) << Show(opened);
            }
            EXPECT_FALSE(fifo_->Opened());
            // Nothing changed but the record and its hidden copies (which may have gone).
            test::FolderSnapshot after = test::SnapshotOf(root_.path());
            test::FolderSnapshot expected = before;
            for (auto* tree : {&after, &expected}) {
                std::erase_if(*tree, [&](const auto& entry) {
                    const QByteArray& name = entry.first;
                    return name == "pairs/" + recordName ||
                           (name.startsWith("pairs/") && IsCopyOfRecord(recordName, name.mid(6)));
                });
            }
            EXPECT_EQ(after, expected);

            // Back to the folder as it was, for the next case.
            for (const QString& name : Entries(pairs)) {
                const QString path = pairs + QLatin1Char('/') + name;
                if (QFileInfo(path).isDir() && !QFileInfo(path).isSymLink()) {
                    QDir(path).removeRecursively();
                } else if (name != QLatin1String("pipe")) {
                    QFile::remove(path);
                }
            }
            ASSERT_TRUE(QDir(root_.path()).mkpath(QStringLiteral("pairs/sub")));
            test::FolderSnapshot rest = pristine;
            std::erase_if(rest, [](const auto& entry) {
                return !entry.first.startsWith("pairs/") || entry.first == "pairs/sub" ||
                       entry.first == "pairs/pipe";
            });
            ASSERT_TRUE(test::LayOut(rest, root_.path()));
            ASSERT_EQ(test::SnapshotOf(root_.path()), pristine);
        }
    }
}

// A record of this program's, for the pair, whose copies hold other bytes than the new content
// it proves: nothing is put in place; the pair is as it was, and opens so.
TEST_F(HandMadeRecordTest, CopiesThatDoNotHoldWhatTheRecordProvesAreNeverPutInPlace) {
    const QByteArray recordName = RecordNameFor("p.dat");
    const std::vector<RecordedFile> files{
        {"p.dat", ContentIdOf("old data"), ContentIdOf("new data")},
        {"p.fre", ContentIdOf("old channels"), ContentIdOf("new channels")},
    };
    Put(("pairs/" + recordName).constData(), CommittedRecord(files));
    Put(("pairs/" + NewCopyName(recordName, kWriteId, 0)).constData(), "new data");
    Put(("pairs/" + NewCopyName(recordName, kWriteId, 1)).constData(), "new channels, cut");
    const std::optional<Trio> opened = Open(Path("pairs"));
    ASSERT_TRUE(opened.has_value());
    EXPECT_EQ((*opened)[0], QByteArray("old data"));
    EXPECT_EQ((*opened)[1], QByteArray("old channels"));
    EXPECT_FALSE(QFile::exists(Path(("pairs/" + recordName).constData())));
}

}  // namespace
}  // namespace meridant
