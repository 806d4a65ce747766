// Writes of the program's single files that stop midway, the program killed at each of their
// steps: the communication book, the test-data file, the settings file and the item file. The
// next open reads the whole old file or the whole new one, and the next save leaves nothing
// beside the file.
#include <gtest/gtest.h>

#include <QDir>
#include <functional>
#include <optional>

#include "channels/batch_items.h"
#include "link/exchange/factory_test_data.h"
#include "model/records.h"
#include "platform/ini_file.h"
#include "signalling/comm_book_page.h"
#include "support/killed_write.h"
#include "support/temp_program_folder.h"

namespace meridant {
namespace {

std::array<CommBookEntry, kCommBookCount> Book(const char* name) {
    std::array<CommBookEntry, kCommBookCount> book{};
    for (int i = 0; i < kCommBookCount; ++i) {
        book[static_cast<size_t>(i)].Index = static_cast<int16_t>(i);
        book[static_cast<size_t>(i)].CallId = QStringLiteral("12345");
        book[static_cast<size_t>(i)].Name = QString::fromLatin1(name);
    }
    return book;
}

// One kind of file: its name in the folder, a save of the old or the new content, and an open
// that gives what it read (nullopt when it could not read it).
struct FileKind {
    const char* what;
    const char* name;
    std::function<void(const QString& path, bool newer)> save;
    std::function<std::optional<QByteArray>(const QString& path)> open;
};

const FileKind kFileKinds[] = {
    {"communication book", "book.cb",
     [](const QString& path, bool newer) { WriteBookFile(path, Book(newer ? "NEWER" : "OLDER")); },
     [](const QString& path) -> std::optional<QByteArray> {
         const auto book = ReadBookFile(path);
         if (!book) return std::nullopt;
         QByteArray names;
         for (const CommBookEntry& entry : *book) names += entry.Name.Text().toLatin1();
         return names;
     }},
    {"test-data file", "radio.ted",
     [](const QString& path, bool newer) {
         TestBytes bytes;
         bytes.fill(newer ? 0x22 : 0x11);
         SaveTestDataFile(path, bytes);
     },
     [](const QString& path) -> std::optional<QByteArray> {
         TestBytes bytes{};
         if (!LoadTestDataFile(path, bytes)) return std::nullopt;
         return QByteArray(reinterpret_cast<const char*>(bytes.data()), kTestDataSize);
     }},
    {"settings file", "mysetup.ini",
     [](const QString& path, bool newer) {
         WritePrivateProfileString(QStringLiteral("language"), QStringLiteral("comPort"),
                                   newer ? QStringLiteral("7") : QStringLiteral("3"), path);
     },
     [](const QString& path) -> std::optional<QByteArray> {
         return GetPrivateProfileString(QStringLiteral("language"), QStringLiteral("comPort"),
                                        QString(), path, 255)
             .toLatin1();
     }},
    {"item file", "BatchFun.ini",
     [](const QString&, bool newer) {
         BatchFunFlags.fill(newer ? 1 : 0);
         WriteBatchFunFile();
     },
     [](const QString&) -> std::optional<QByteArray> {
         BatchFunFlags.fill(9);
         LoadBatchFunFile();
         return QByteArray(reinterpret_cast<const char*>(BatchFunFlags.data()), kBatchItemCount);
     }},
};

// Each file, over an earlier one and new, with the previous content kept as a second link or
// copied: killed at every step of its save, then opened, then saved again.
TEST(InterruptedWritesTest, AFileSaveKilledAtAnyStepLeavesTheOldFileOrTheNewAndNothingElse) {
    for (const FileKind& kind : kFileKinds) {
        for (const bool existed : {true, false}) {
            for (const bool hardLinks : {true, false}) {
                SCOPED_TRACE(std::string(kind.what) + (existed ? ", over a file" : ", new") +
                             (hardLinks ? ", hard links" : ", no hard links"));
                TempProgramFolder folder;
                const QString path = folder.File(QString::fromLatin1(kind.name));
                kind.save(path, true);
                const std::optional<QByteArray> newer = kind.open(path);
                ASSERT_TRUE(newer);
                QFile::remove(path);
                std::optional<QByteArray> older;
                if (existed) {
                    kind.save(path, false);
                    older = kind.open(path);
                    ASSERT_TRUE(older);
                    ASSERT_NE(*older, *newer);
                }
                const auto files = [&folder] {
                    return QDir(folder.Path())
                        .entryList(
                            QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                            QDir::Name);
                };
                const auto prepare = [&] {
                    for (const QString& name : files()) QFile::remove(folder.File(name));
                    if (existed) kind.save(path, false);
                };
                const auto check = [&](int) {
                    if (existed || QFile::exists(path)) {
                        const std::optional<QByteArray> opened = kind.open(path);
                        EXPECT_TRUE(opened == newer || opened == older);
                    }
                    kind.save(path, true);
                    EXPECT_EQ(kind.open(path), newer);
                    EXPECT_EQ(files().join(' ').toStdString(), kind.name);
                };
                const int steps = test::KillAtEveryStep(
                    prepare, [&] { kind.save(path, true); }, check, !hardLinks);
                EXPECT_GT(steps, 1);
            }
        }
    }
}

}  // namespace
}  // namespace meridant
