#include "model/factory_test_file.h"

#include <QFileInfo>

#include "platform/folder_files.h"

namespace meridant {

QString TestDataPath;
bool TestDataOwned = false;

namespace {

QByteArray BytesOf(const TestBytes& bytes) {
    QByteArray array(kTestDataSize, 0);
    for (int i = 0; i < kTestDataSize; ++i)
        array[i] = static_cast<char>(bytes[static_cast<size_t>(i)]);
    return array;
}

// The file's content once the test bytes are written over its start; nullopt when the file is
// something other than a plain file or none, or a plain file that cannot be read.
std::optional<QByteArray> ContentWith(const QString& path, const TestBytes& bytes) {
    QByteArray content;
    if (std::optional<QByteArray> existing = ReadWholeFile(path, kRecordFileLimit)) {
        content = std::move(*existing);
    } else if (!FileIsMissing(path)) {
        return std::nullopt;
    }
    const QByteArray start = BytesOf(bytes);
    return start + content.mid(start.size());
}

}  // namespace

QString TestDataFilePathFor(const QString& dataFilePath) {
    if (dataFilePath.size() <= 3) return {};
    return dataFilePath.left(dataFilePath.size() - 4) + QStringLiteral(".ted");
}

std::vector<QString> PairOfTestDataFile(const QString& path) {
    std::vector<QString> pair;
    const auto addPairOf = [&pair](const QString& ted) {
        if (!ted.endsWith(QLatin1String(".ted"))) return;
        const QString stem = ted.left(ted.size() - 4);
        // A data file's name ends with ".dat" in any letter case; its channel file with ".fre".
        pair.push_back(stem + QStringLiteral(".fre"));
        for (int upper = 0; upper < 8; ++upper) {
            QString ending = QStringLiteral(".dat");
            for (int i = 0; i < 3; ++i) {
                if (upper & (1 << i)) ending[i + 1] = ending[i + 1].toUpper();
            }
            pair.push_back(stem + ending);
        }
    };
    addPairOf(path);
    // Saved through a link, the bytes land on the file the link leads to, which may be the
    // companion of another pair.
    if (const std::optional<Landing> landing = LandingOf(path)) {
        const QString target = landing->folderPath + QLatin1Char('/') + landing->fileName;
        if (QFileInfo(target).absoluteFilePath() != QFileInfo(path).absoluteFilePath()) {
            addPairOf(target);
        }
    }
    return pair;
}

std::optional<TestBytes> ReadTestDataFile(const QString& path) {
    if (path.isEmpty() || FileIsMissing(path)) return std::nullopt;
    const std::optional<QByteArray> read = ReadRecord(path, kTestDataSize);
    if (!read) return std::nullopt;
    TestBytes bytes{};
    for (int i = 0; i < kTestDataSize; ++i)
        bytes[static_cast<size_t>(i)] = static_cast<uint8_t>(read->at(i));
    return bytes;
}

bool LoadTestDataFile(const QString& path, TestBytes& buffer) {
    const std::optional<TestBytes> read = ReadTestDataFile(path);
    if (!read) return false;
    buffer = *read;
    TestDataPath = path;
    return true;
}

bool SaveTestDataFile(const QString& path, const TestBytes& buffer) {
    if (path.isEmpty()) return false;
    if (!WriteFileStart(path, BytesOf(buffer), kRecordFileLimit, PairOfTestDataFile(path))) {
        return false;
    }
    TestDataPath = path;
    return true;
}

void LoadTestDataForFile(const QString& dataFilePath, const std::optional<TestBytes>& companion) {
    TestDataOwned = companion.has_value();
    if (companion) {
        FileTestData = *companion;
        TestDataPath = TestDataFilePathFor(dataFilePath);
    } else {
        FileTestData.fill(0);
    }
}

TestDataFileSave SaveTestDataForFile(const QString& dataFilePath, const TestBytes& bytes) {
    const QString path = TestDataFilePathFor(dataFilePath);
    if (path.isEmpty()) return {};
    const bool plain = PlainFileSize(path).has_value();
    if (!plain && !FileIsMissing(path)) return {};
    if (!TestDataOwned) {
        if (!plain) return {};
        return {true, FileContent{path, std::nullopt}};
    }
    std::optional<QByteArray> content = ContentWith(path, bytes);
    if (!content) return {false, std::nullopt};
    return {true, FileContent{path, std::move(content)}};
}

}  // namespace meridant
