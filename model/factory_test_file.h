#pragma once
// The test-data files of the factory test-data mode (".ted"): exactly the 16 test bytes, byte i
// holding test byte i, no header. The test-data page loads and saves them under any name; beside
// a data file, its companion travels with the pair: the pair's save writes or removes it, and
// the pair's open reads it, together with the pair as one (model/data_files.h).
#include <QString>
#include <optional>
#include <vector>

#include "model/data_files.h"
#include "platform/binary_file.h"

namespace meridant {

// The ".ted" file last read or written successfully; empty at start-up. The save dialog of
// the test-data page proposes it.
extern QString TestDataPath;

// True while the document holds test bytes of its own: read from a radio, loaded from a
// companion ".ted" file or confirmed on the test-data page. A document without them (start-up,
// New, a data file without a companion) has only 16 zero bytes, which must never overwrite a
// radio's calibration: a write then puts the radio's own bytes back, and a save writes no
// companion file.
extern bool TestDataOwned;

// The companion ".ted" file of a data file: its path without the last four characters,
// followed by ".ted"; empty (no companion) for a path of three characters or fewer.
QString TestDataFilePathFor(const QString& dataFilePath);

// The files of the pair whose companion the file would be (the data file under every letter
// case of ".dat", and the channel file), and of the pair whose companion it leads to when it is
// a link; none for a name that does not end with ".ted".
std::vector<QString> PairOfTestDataFile(const QString& path);

// The test bytes the file holds (its first 16); nullopt when it is missing, shorter or
// unreadable. Nothing else changes.
std::optional<TestBytes> ReadTestDataFile(const QString& path);

// Reads the first 16 bytes of the file into `buffer` and sets TestDataPath; false when the file
// is missing, shorter or unreadable, and `buffer` and TestDataPath then stay as they were.
bool LoadTestDataFile(const QString& path, TestBytes& buffer);
// Writes `buffer` as the file's first 16 bytes, creating the file when it is missing (later
// bytes of a longer file stay), and sets TestDataPath; false on any failure, which changes
// TestDataPath not. The file is written aside and put in place whole; a name that is not exact
// (IsExactFileName) is refused. What a save of the pair the file is the companion of left,
// were it stopped midway, is first settled as an open of the pair would settle it; where it
// cannot be, nothing is written.
bool SaveTestDataFile(const QString& path, const TestBytes& buffer);

// The companion of a data file, as read together with its pair (ReadTestDataFile), into
// FileTestData. A data file without a readable companion has no test bytes of its own:
// FileTestData becomes 16 zero bytes, as at start-up, so that the test bytes of the previous
// document never go on to the next write.
void LoadTestDataForFile(const QString& dataFilePath, const std::optional<TestBytes>& companion);

// What a save of the pair of a data file does with its companion, written together with the
// pair: the test bytes over its first 16 bytes (later bytes of a longer file kept) when the
// document holds test bytes of its own; else its removal, when there is one, so that the pair
// is not opened again with the test bytes of the document it replaced. A pipe, a folder or a
// device under the companion's name is left alone (it is never read as test bytes either).
struct TestDataFileSave {
    bool possible = true;             // false: a companion that can be neither kept nor written
    std::optional<FileContent> file;  // written or removed with the pair; nullopt: left
};
TestDataFileSave SaveTestDataForFile(const QString& dataFilePath, const TestBytes& bytes);

}  // namespace meridant
