#pragma once
// The data file pair: the data file (".dat"), one RadioData record of 11886 bytes, and beside
// it the channel file (".fre"), one ChannelRec record of 109 bytes per channel in the order of
// the channel table. Saving goes through the file image FileData / FileChannels, which also
// serves as the snapshot the modified check compares the configuration with.
//
// A pair is read and checked whole before anything is taken over: a file that cannot be read,
// is short, or holds values the program cannot use leaves the current document, its file name
// and its snapshot as they were. Both files must be plain files and two different files. Each
// file is written aside and then put in place, the data file's previous content kept until the
// channel file is in place too, so a failed save leaves the previous pair as it was; but when
// another program has saved over the pair meanwhile, its files are left as they are (the
// previous data file never comes back beside another document's channels).
#include <QByteArray>
#include <QString>
#include <array>
#include <cstdint>
#include <optional>

#include "model/records.h"

namespace meridant {

// Factory test-data mode: while TestModeOn, the 16 test bytes travel with the pair in a third
// file, the companion ".ted" file (model/factory_test_file.h), and take part in the modified
// check.
inline constexpr int kTestDataSize = 16;
using TestBytes = std::array<uint8_t, kTestDataSize>;
extern bool TestModeOn;
extern TestBytes TestData;
extern TestBytes FileTestData;

// A data file name always ends with ".dat": it is added when missing (any letter case counts).
QString DataFilePathFor(const QString& name);
// The channel file of a data file: the data file's path (with ".dat") without its last three
// characters, followed by "fre".
QString ChannelFilePathFor(const QString& dataFile);

// A data file pair read and checked, not yet taken over.
struct DataFilePair {
    RadioData data;
    ChannelTable channels{};
    // In the test-data mode, the test bytes of its companion ".ted" file, read with the pair;
    // nullopt when it has none that can be read.
    std::optional<TestBytes> testData;
};

// Reads and checks the pair of `dataFile`: the data file must hold a whole record with a band
// index 0..7 and a channel count 0..206, the channel file at least that many records, each
// channel a number 1..206 that no other channel has. A name that leads to a pipe, a folder or a
// device, and a channel file that is the data file under another name, are refused without
// being opened. The pair and its companion ".ted" file are read together as one, once what a
// save of them that stopped midway left is finished or undone; files that cannot be proven one
// save's are refused. Nothing global changes.
std::optional<DataFilePair> ReadDataFilePair(const QString& dataFile);

// Saves the configuration as the pair of `path` (".dat" added when missing). On success the
// file image becomes the snapshot, DataFileName takes the path and IsUntitled is cleared. On
// failure "file error." is shown, the previous files stay as they were and the document still
// counts as modified. A channel file that is the data file under another name (a link), and a
// pair whose files would land in different folders, are failures too, before anything is
// written. In the test-data mode the companion ".ted" file is written (or removed) together
// with the pair, as one.
bool SaveDataFile(const QString& path);
// The same for DataFileName.
bool SaveDataFile();

// Opens the pair of `path` (".dat" added when missing), takes it over into the configuration,
// redraws the main window, sets DataFileName and clears IsUntitled. On failure "file error."
// is shown and the document, its name and its snapshot stay as they were.
bool OpenDataFile(const QString& path);

// The factory default files: the pair's settings and channels replace the configuration, with
// the program's band index in place of the file's. ...NewChannels then replaces the channels
// by the eight default channels. Any failure keeps the configuration; either way the
// configuration ends as its own snapshot. Nothing is shown. ...NewChannels reads the data file
// alone: the channel file of the pair is not needed.
bool LoadFactoryFile(const QString& path);
bool LoadFactoryFileNewChannels(const QString& path);

// Between the configuration and its file image. CopyDataToFileImage stamps the program's band
// index and model into CurData first. CopyFileImageToData takes the model over only when it is
// "RIDANT", and changes nothing (returning false) when FileData holds a band index or channel
// count the program cannot use.
void CopyDataToFileImage();
bool CopyFileImageToData();

// The modified check: the configuration against its file image, field by field (texts
// cleaned; codes up to their lengths; channels matched by number, so the order of the table
// does not count; the DCS bit-8 words, which the radio image fills, are not compared).
bool IsDataUnchanged();
bool IsDataModified();

// The index in Channels of the first channel in use with the record's number; -1 when none.
int16_t FindChannelIndex(const ChannelRec& rec);

}  // namespace meridant
