/*
 * Moves the whole configuration between memory and a pair of files, a data file and a channel
 * file, with a third file of test data in the test-data mode. The live state (CurData, Channels,
 * TestData) has a snapshot (FileData, FileChannels, FileTestData) that holds what was last saved
 * or loaded. Opening reads and checks a DataFilePair first, then fills the snapshot and copies it
 * to the live state; saving writes the files first, then copies the live state to the snapshot.
 * IsDataUnchanged compares the two, so each path that loads or saves has to leave them equal.
 */
#include "model/data_files.h"

#include <set>

#include "model/band_checks.h"
#include "model/factory_test_file.h"
#include "model/message_tables.h"
#include "model/model_band.h"
#include "model/new_document.h"
#include "model/program_settings.h"
#include "model/value_texts.h"
#include "platform/binary_file.h"
#include "platform/main_window_api.h"
#include "platform/message_box.h"

namespace meridant {

// While this is off, the test data is neither read, saved, copied to or from the snapshot, nor
// compared.
bool TestModeOn = false;
TestBytes TestData{};
TestBytes FileTestData{};

namespace {

void ShowFileError() { MsgBox(CurrentMsg(MsgTables.FileErrorText), MsgButtons::OK); }

// BandIndex and the channel count come from files and serve as indexes and loop limits, so they
// pass these tests before use. A count of 0 is valid, a band index equal to kBandVariantCount is
// not.
bool ValidBandIndex(int band) { return band >= 0 && band < kBandVariantCount; }
bool ValidChannelCount(int count) { return count >= 0 && count <= kMaxChannels; }

// The model in force once a file with model text `fileModel` is taken over.
QString ModelAfterOpening(const QString& fileModel) {
    // Has to agree with CopyFileImageToData, which takes over the same single model text and
    // otherwise leaves ModelName as it is. The answer is needed before that copy has happened.
    return fileModel == QLatin1String("RIDANT") ? fileModel : ModelName;
}

// Only the model "VIROVI" offers 2-tone signalling: elsewhere a 2-tone channel becomes 5-tone.
void ConvertTwoToneChannels(DataFilePair& pair) {
    // Works on the pair before it is taken over, so the snapshot and the live table both receive
    // the converted type and a freshly opened file does not count as modified.
    if (ModelAfterOpening(pair.data.ModelText.Trimmed()) == QLatin1String("VIROVI")) return;
    for (int i = 0; i < pair.data.ChannelCount; ++i) {
        ChannelRec& channel = pair.channels[static_cast<size_t>(i)];
        if (channel.SignalType == kSignalTwoTone) channel.SignalType = kSignalFiveTone;
    }
}

// The channel file is nothing but the records in table order, without a header or a count. Its
// length can only be understood through the ChannelCount of the data file, which is why the two
// files have to come from the same save.
QByteArray ChannelFileBytes(const ChannelTable& channels, int count) {
    QByteArray bytes;
    bytes.reserve(count * kChannelRecSize);
    for (int i = 0; i < count; ++i) bytes.append(ToBytes(channels[static_cast<size_t>(i)]));
    return bytes;
}

template <int N>
bool SameText(const FixedText<N>& a, const FixedText<N>& b) {
    // Compared after trimming, so a difference in padding alone does not count as a change.
    return a.Trimmed() == b.Trimmed();
}

// The first `len` characters of two codes, compared only when 1 <= len <= N.
template <int N>
bool SameCode(const FixedText<N>& a, const FixedText<N>& b, int len) {
    // Callers compare the length words themselves, so a length outside the range leaves nothing
    // more to compare. With length 3, leftovers from the fourth character on are ignored; with
    // length 0 the whole field is.
    if (len < 1 || len > N) return true;
    for (int i = 0; i < len; ++i) {
        if (a[i] != b[i]) return false;
    }
    return true;
}

// The text fields are compared trimmed, the others exactly, reserved words included. A field
// missing from this list could be edited without the configuration counting as modified.
bool SameChannel(const ChannelRec& a, const ChannelRec& b) {
    return SameText(a.RxFreq, b.RxFreq) && SameText(a.TxOffset, b.TxOffset) &&
           SameText(a.Name, b.Name) && SameText(a.PttIdCode, b.PttIdCode) && a.Number == b.Number &&
           a.Stored == b.Stored && a.ScanSkip == b.ScanSkip && a.StepIndex == b.StepIndex &&
           a.TxInhibit == b.TxInhibit && a.Reverse == b.Reverse && a.Bandwidth == b.Bandwidth &&
           a.EnDcsInverted == b.EnDcsInverted && a.Reserved1 == b.Reserved1 &&
           a.OffsetDirection == b.OffsetDirection && a.PowerIndex == b.PowerIndex &&
           a.Talkaround == b.Talkaround && a.DeDcsInverted == b.DeDcsInverted &&
           a.Compander == b.Compander && a.EnToneType == b.EnToneType &&
           a.DeToneType == b.DeToneType && a.Reserved2 == b.Reserved2 &&
           a.EnCtcssIndex == b.EnCtcssIndex && a.DeCtcssIndex == b.DeCtcssIndex &&
           a.EnDcsCode == b.EnDcsCode && a.DeDcsCode == b.DeDcsCode &&
           a.SignalType == b.SignalType && a.TwoToneCode == b.TwoToneCode &&
           a.FiveToneCode == b.FiveToneCode && a.ScramblerIndex == b.ScramblerIndex &&
           a.DtmfPttId == b.DtmfPttId && a.FiveTonePttId == b.FiveTonePttId &&
           a.SquelchMode == b.SquelchMode && a.CustomCtcss == b.CustomCtcss &&
           a.MskCode == b.MskCode && a.Reserved3 == b.Reserved3 && a.Reserved4 == b.Reserved4 &&
           a.PttIdOn == b.PttIdOn && a.DtmfCode == b.DtmfCode && a.ExtraDisplay == b.ExtraDisplay &&
           a.BusyLock == b.BusyLock && a.Reserved5 == b.Reserved5 && a.PttIdDecode == b.PttIdDecode;
}

bool SameChannels() {
    const int count = FileData.ChannelCount;
    if (!ValidChannelCount(count) || !ValidChannelCount(ChannelCount)) return false;
    // Walks the filed channels only, so a surplus live channel is not noticed here;
    // IsDataUnchanged compares the counts before it calls this.
    for (int i = 0; i < count; ++i) {
        const ChannelRec& filed = FileChannels[static_cast<size_t>(i)];
        int index = -1;
        // The order of the table does not matter. The same position is tried first, which spares
        // the search while nothing has moved; a channel filed at position 0 and now at position 2
        // is found by its number and still counts as the same.
        if (i < ChannelCount && Channels[static_cast<size_t>(i)].Number == filed.Number) {
            index = i;
        } else {
            index = FindChannelIndex(filed);
        }
        if (index < 0 || !SameChannel(Channels[static_cast<size_t>(index)], filed)) return false;
    }
    return true;
}

bool SameDtmfCode(const DtmfCodeRec& a, const DtmfCodeRec& b) {
    return a.Len == b.Len && SameCode(a.Code, b.Code, a.Len);
}

bool SameDtmf(const DtmfBlock& a, const DtmfBlock& b) {
    if (!(a.OwnId == b.OwnId && a.AniMode == b.AniMode && a.SendTimeIndex == b.SendTimeIndex &&
          a.PttIdMode == b.PttIdMode && a.Separator == b.Separator && a.GroupCode == b.GroupCode &&
          a.DecodeResponse == b.DecodeResponse && a.FirstDigitDelay == b.FirstDigitDelay &&
          a.PreSendDelay == b.PreSendDelay && a.ResetTime == b.ResetTime &&
          a.PostSendDelay == b.PostSendDelay && a.PauseTime == b.PauseTime &&
          a.SideTone == b.SideTone)) {
        return false;
    }
    for (const auto* pair : {&a.KillCode, &a.StunCode}) {
        // The loop variable points into a, so its address tells which code of b belongs beside it.
        const DtmfRemoteCodeRec& other = pair == &a.KillCode ? b.KillCode : b.StunCode;
        if (pair->Len != other.Len || !SameCode(pair->Code, other.Code, pair->Len)) return false;
    }
    if (!SameDtmfCode(a.BotCode, b.BotCode) || !SameDtmfCode(a.EotCode, b.EotCode)) return false;
    for (int i = 0; i < kDtmfCodeCount; ++i) {
        if (!SameDtmfCode(a.Codes[static_cast<size_t>(i)], b.Codes[static_cast<size_t>(i)])) {
            return false;
        }
    }
    return true;
}

bool SameTwoTone(const TwoToneBlock& a, const TwoToneBlock& b) {
    if (!(a.Params == b.Params)) return false;
    for (int i = 0; i < kTwoToneEntryCount; ++i) {
        // Entries are compared by position, unlike channels: the same entry moved to another row
        // is a change.
        const TwoToneDecodeEntry& x = a.Entries[static_cast<size_t>(i)];
        const TwoToneDecodeEntry& y = b.Entries[static_cast<size_t>(i)];
        if (!(x.Empty == y.Empty && x.Tone1Divider == y.Tone1Divider &&
              x.Tone2Divider == y.Tone2Divider && x.Tone1Freq == y.Tone1Freq &&
              x.Tone2Freq == y.Tone2Freq && SameText(x.Name, y.Name))) {
            return false;
        }
    }
    return true;
}

bool SameFiveToneEntry(const FiveToneEntry& a, const FiveToneEntry& b) {
    return a.Empty == b.Empty && a.EntryFlag == b.EntryFlag && a.Standard == b.Standard &&
           a.CodeLen == b.CodeLen && a.Duration == b.Duration &&
           SameCode(a.Code, b.Code, a.CodeLen) && SameText(a.Name, b.Name);
}

bool SameFiveTone(const FiveToneBlock& a, const FiveToneBlock& b) {
    // The own ID is compared over OwnIdLen characters only. OwnIdLen itself is compared earlier in
    // the same chain, so both sides have the same length by then.
    if (!(a.UserToneTable == b.UserToneTable && a.FiveToneFlag0 == b.FiveToneFlag0 &&
          a.DecodeResponse == b.DecodeResponse && a.Standard == b.Standard &&
          a.OwnIdLen == b.OwnIdLen && a.ToneDuration == b.ToneDuration &&
          SameCode(a.OwnId, b.OwnId, a.OwnIdLen) && a.TimeSetting1 == b.TimeSetting1 &&
          a.DelaySetting1 == b.DelaySetting1 && a.DelaySetting2 == b.DelaySetting2 &&
          a.PauseSetting == b.PauseSetting && a.FirstDigitDelay == b.FirstDigitDelay &&
          a.PauseTime == b.PauseTime && a.PauseCode == b.PauseCode &&
          a.PostPauseDelay == b.PostPauseDelay && a.SideTone == b.SideTone &&
          a.Separator == b.Separator)) {
        return false;
    }
    if (!SameFiveToneEntry(a.Bot, b.Bot) || !SameFiveToneEntry(a.Eot, b.Eot)) return false;
    for (int i = 0; i < kFiveToneSpecialCount; ++i) {
        const FiveToneSpecial& x = a.Special[static_cast<size_t>(i)];
        const FiveToneSpecial& y = b.Special[static_cast<size_t>(i)];
        if (!(x.Function == y.Function && x.Response == y.Response && x.CodeLen == y.CodeLen &&
              SameCode(x.Code, y.Code, x.CodeLen) && SameText(x.Name, y.Name))) {
            return false;
        }
    }
    for (int i = 0; i < kFiveToneEntryCount; ++i) {
        if (!SameFiveToneEntry(a.Entries[static_cast<size_t>(i)],
                               b.Entries[static_cast<size_t>(i)])) {
            return false;
        }
    }
    return true;
}

bool SameMsk(const MskBlock& a, const MskBlock& b) {
    if (!(a.Params == b.Params)) return false;
    for (int i = 0; i < kMskEntryCount; ++i) {
        const MskEntry& x = a.Entries[static_cast<size_t>(i)];
        const MskEntry& y = b.Entries[static_cast<size_t>(i)];
        if (!(x.Valid == y.Valid && x.CallType == y.CallType && x.IndividualId == y.IndividualId &&
              x.GroupId == y.GroupId && x.MessageLen == y.MessageLen &&
              SameText(x.MessageCode, y.MessageCode) && SameText(x.Name, y.Name))) {
            return false;
        }
    }
    return true;
}

bool SameOptions(const OptionRec& a, const OptionRec& b) {
    // Works on copies with the power-on text blanked, so the record's own comparison covers the
    // remaining fields exactly while the text is compared trimmed. The originals stay untouched.
    OptionRec x = a;
    OptionRec y = b;
    x.PowerOnText = QString();
    y.PowerOnText = QString();
    return x == y && SameText(a.PowerOnText, b.PowerOnText);
}

enum class ChannelRecords { Read, Skip };

// True when every frequency the file holds can be shown: a file written by the program holds
// only digits (or the no-frequency forms) there. A damaged one would otherwise show a message
// for every such field at each redraw of the grids.
bool FrequenciesReadable(const DataFilePair& pair) {
    for (int i = 0; i < pair.data.ChannelCount; ++i) {
        const ChannelRec& c = pair.channels[static_cast<size_t>(i)];
        if (!TryStoredToFreqText(c.RxFreq.Text()) || !TryStoredToFreqTextShort(c.TxOffset.Text()))
            return false;
    }
    for (const FmRadioChannel& fm : pair.data.FmRadioChannels) {
        // An FM entry counts only while its Used word is 1; whatever stands in an unused one does
        // not make the file fail. The AM list below has no such word and is tested throughout.
        if (fm.Used == 1 && !TryStoredToFmFreqText(fm.Freq.Text())) return false;
    }
    for (const FixedText<8>& am : pair.data.AmChannelFreqs) {
        if (!TryStoredToAmFreqText(am.Text())) return false;
    }
    return true;
}

// Reads and checks the pair as it stands now.
std::optional<DataFilePair> ReadPairFiles(const QString& dataPath, const QString& channelPath,
                                          std::optional<int16_t> band, ChannelRecords records) {
    // Works in a local pair and leaves the globals alone, so a failure at any step costs the
    // caller nothing.
    const std::optional<QByteArray> dataBytes = ReadRecord(dataPath, kRadioDataSize);
    if (!dataBytes) return std::nullopt;
    DataFilePair pair;
    if (!FromBytes(*dataBytes, pair.data)) return std::nullopt;
    // Replaced before the range test, so a file with an unusable band index can still be read when
    // the caller supplies its own. Without `band`, such a file is rejected.
    if (band) pair.data.BandIndex = *band;
    if (!ValidBandIndex(pair.data.BandIndex) || !ValidChannelCount(pair.data.ChannelCount)) {
        return std::nullopt;
    }

    if (records == ChannelRecords::Skip) {
        // The count has to match the empty channel array. It also makes the channel loop of
        // FrequenciesReadable run zero times, so only the FM and AM frequencies are tested.
        pair.data.ChannelCount = 0;
        if (!FrequenciesReadable(pair)) return std::nullopt;
        return pair;
    }

    const int count = pair.data.ChannelCount;
    // With no channels the channel file is not read here, so it may be empty or absent.
    if (count > 0) {
        const std::optional<QByteArray> channelBytes =
            ReadRecord(channelPath, static_cast<qint64>(count) * kChannelRecSize);
        if (!channelBytes) return std::nullopt;
        std::set<int> numbers;
        for (int i = 0; i < count; ++i) {
            ChannelRec& channel = pair.channels[static_cast<size_t>(i)];
            if (!FromBytes(*channelBytes, channel, static_cast<qsizetype>(i) * kChannelRecSize)) {
                return std::nullopt;
            }
            // Keeps the rule of the table that a number is in range and occurs once. insert()
            // reports false in .second for a number already in the set, so a second channel 7
            // rejects the whole pair. Look-ups by number, such as FindChannelIndex, depend on this
            // because they stop at the first match.
            if (channel.Number < 1 || channel.Number > kMaxChannels ||
                !numbers.insert(channel.Number).second) {
                return std::nullopt;
            }
        }
    }
    if (!FrequenciesReadable(pair)) return std::nullopt;
    // Comes last, once the count is known to be in range; the conversion uses it as its loop
    // limit.
    ConvertTwoToneChannels(pair);
    return pair;
}

// Reads and checks a pair, and in the test-data mode its companion ".ted" file with it; `band`,
// when given, replaces the file's band index first. With ChannelRecords::Skip the channel file
// is not looked at and the pair holds no channels: for a caller that replaces the channels
// anyway. A save of the files that stopped midway is finished or undone first; files that
// cannot be proven whole are not read.
std::optional<DataFilePair> ReadPair(const QString& dataFile, std::optional<int16_t> band,
                                     ChannelRecords records = ChannelRecords::Read) {
    const QString dataPath = DataFilePathFor(dataFile);
    const QString channelPath = ChannelFilePathFor(dataPath);
    const QString testPath = TestDataFilePathFor(dataPath);
    if (dataPath.isEmpty() || SameFile(dataPath, channelPath)) return std::nullopt;
    // The companion is one of the files a save of the pair writes, in the mode or not.
    std::optional<DataFilePair> pair;
    if (!ReadFilesTogether({dataPath, channelPath, testPath}, [&] {
            // The result leaves the lambda through `pair`: an unreadable pair sets it to nullopt,
            // which is then returned even though ReadFilesTogether itself succeeded. The test data
            // is read inside the same call so that it belongs to the same save as the other two
            // files.
            pair = ReadPairFiles(dataPath, channelPath, band, records);
            if (pair && TestModeOn) pair->testData = ReadTestDataFile(testPath);
        })) {
        return std::nullopt;
    }
    return pair;
}

}  // namespace

QString DataFilePathFor(const QString& name) {
    // An empty name stays empty, so callers can still recognise it. "unit" becomes "unit.dat",
    // while "unit.DAT" is kept as written.
    if (name.isEmpty() || name.endsWith(QLatin1String(".dat"), Qt::CaseInsensitive)) return name;
    return name + QStringLiteral(".dat");
}

QString ChannelFilePathFor(const QString& dataFile) {
    const QString path = DataFilePathFor(dataFile);
    // The path ends in a four-character extension here, so replacing the last three characters
    // keeps the dot: "unit" becomes "unit.dat" and then "unit.fre". For an empty name the result
    // is the bare "fre", so callers test the data path for emptiness before they use it.
    return path.left(path.size() - 3) + QStringLiteral("fre");
}

std::optional<DataFilePair> ReadDataFilePair(const QString& dataFile) {
    return ReadPair(dataFile, std::nullopt);
}

bool SaveDataFile(const QString& path) {
    const QString dataPath = DataFilePathFor(path);
    const QString channelPath = ChannelFilePathFor(dataPath);
    const int count = ChannelCount;
    // Tested before anything is written. An out-of-range count would make ChannelFileBytes read
    // past the table.
    if (dataPath.isEmpty() || SameFile(dataPath, channelPath) || !ValidChannelCount(count)) {
        ShowFileError();
        return false;
    }

    // Band and model go into a copy, so a save that fails leaves CurData as it was.
    RadioData image = CurData;
    image.BandIndex = static_cast<int16_t>(BandIndex);
    image.ModelText = TrimFixed(ModelName);
    // The channel file goes in place after the data file, the companion ".ted" file last;
    // should one fail, those before it get their previous content back, so the files on disk
    // are always one save's.
    std::vector<FileContent> files{{dataPath, ToBytes(image)},
                                   {channelPath, ChannelFileBytes(Channels, count)}};
    QString testDataWritten;
    if (TestModeOn) {
        const TestDataFileSave companion = SaveTestDataForFile(dataPath, TestData);
        // Settled before the first write: when the companion cannot be saved, none of the files is
        // touched.
        if (!companion.possible) {
            ShowFileError();
            return false;
        }
        if (companion.file) {
            // A companion entry may come without bytes. It still goes into the write list, but its
            // path is not remembered as the test data path.
            if (companion.file->bytes) testDataWritten = companion.file->path;
            files.push_back(*companion.file);
        }
    }
    // A save of the pair alone (the test-data mode off, or its companion left as it is) settles
    // first what a save of all three left, as an open would.
    if (!WriteFilesTogether(files, {TestDataFilePathFor(dataPath)})) {
        ShowFileError();
        return false;
    }

    // Every file is in place: the written image becomes the snapshot.
    CopyDataToFileImage();
    // From here on nothing can fail. The path, the untitled mark and the file name change only
    // now, so after a failed save the program still refers to the previous file.
    if (!testDataWritten.isEmpty()) TestDataPath = testDataWritten;
    IsUntitled = false;
    DataFileName = dataPath;
    return true;
}

// Saves under the current name; while that is empty, the call ends in the file error message.
bool SaveDataFile() { return SaveDataFile(DataFileName); }

bool OpenDataFile(const QString& path) {
    const QString dataPath = DataFilePathFor(path);
    // Everything is read and checked before a global changes, so a file that cannot be opened
    // leaves the present configuration, its snapshot and its name in place.
    std::optional<DataFilePair> pair = ReadDataFilePair(dataPath);
    if (!pair) {
        ShowFileError();
        return false;
    }
    // Comes before CopyFileImageToData, which in the test-data mode overwrites TestData with
    // FileTestData.
    if (TestModeOn) LoadTestDataForFile(dataPath, pair->testData);
    FileData = pair->data;
    FileChannels = pair->channels;
    // The result is not needed: band index and channel count have already passed the same tests in
    // ReadPairFiles.
    CopyFileImageToData();
    // The file's name is in place before the main window redraws (its caption shows it).
    DataFileName = dataPath;
    // Without a main window the file is still opened, just not shown.
    if (MainWindowApi* window = MainWindow()) {
        window->LoadShowByModel();
        window->ReShowListByData();
        window->ReShowRadioListByData();
        window->ReShowAMListByData();
    }
    IsUntitled = false;
    return true;
}

namespace {

// The factory pair of `path` over the configuration, the program's band index standing in for
// the file's, whatever the file holds.
bool TakeOverFactoryPair(const QString& path, ChannelRecords records) {
    std::optional<DataFilePair> pair = ReadPair(path, static_cast<int16_t>(BandIndex), records);
    if (!pair) {
        // Without a readable factory file the present configuration stays and becomes the
        // snapshot, so it counts as unmodified afterwards. No message is shown here; the caller
        // learns of it from the result. The file name and the untitled mark are left alone in
        // either case.
        CopyDataToFileImage();
        return false;
    }
    if (TestModeOn) LoadTestDataForFile(DataFilePathFor(path), pair->testData);
    FileData = pair->data;
    FileChannels = pair->channels;
    CopyFileImageToData();
    return true;
}

}  // namespace

bool LoadFactoryFile(const QString& path) {
    return TakeOverFactoryPair(path, ChannelRecords::Read);
}

bool LoadFactoryFileNewChannels(const QString& path) {
    // Its channels give way to the default channels, so its channel file is not needed.
    const bool loaded = TakeOverFactoryPair(path, ChannelRecords::Skip);
    // Needed for the failed load too, where the previous channels are still in the table. The
    // default channels are therefore created whether or not the file could be read, and the result
    // tells only about the file.
    ChannelCount = 0;
    CreateDefaultChannels();
    // The snapshot taken during the load lacks the default channels; without this second copy the
    // new configuration would count as modified at once.
    CopyDataToFileImage();
    return loaded;
}

void CopyDataToFileImage() {
    if (TestModeOn) FileTestData = TestData;
    // BandIndex and ModelName are the values in force and CurData holds copies of them. They are
    // refreshed before the block is copied, or the snapshot would keep an older band and
    // IsDataUnchanged would report a change.
    CurData.BandIndex = static_cast<int16_t>(BandIndex);
    CurData.ModelText = TrimFixed(ModelName);
    FileData = CurData;
    // An invalid count copies no channels. Entries of FileChannels beyond the count keep their old
    // content, which does no harm because readers stop at the count.
    const int count = ValidChannelCount(ChannelCount) ? ChannelCount : 0;
    for (int i = 0; i < count; ++i)
        FileChannels[static_cast<size_t>(i)] = Channels[static_cast<size_t>(i)];
}

bool CopyFileImageToData() {
    // Both tests come before the first assignment, so a refusal leaves the live state whole.
    if (!ValidBandIndex(FileData.BandIndex) || !ValidChannelCount(FileData.ChannelCount)) {
        return false;
    }
    if (TestModeOn) TestData = FileTestData;
    CurData = FileData;
    const QString model = CurData.ModelText.Trimmed();
    // Any other model text leaves ModelName and its display name as they were; ModelAfterOpening
    // predicts this same choice.
    if (model == QLatin1String("RIDANT")) {
        ModelName = model;
        ModelDisplayName = ModelDisplayNameOf(ModelName);
    }
    // BandText is derived from the index, so the index is set first.
    BandIndex = CurData.BandIndex;
    BandText = BandTextOf(BandIndex);
    ParseBandLimits();
    for (int i = 0; i < ChannelCount; ++i)
        Channels[static_cast<size_t>(i)] = FileChannels[static_cast<size_t>(i)];
    return true;
}

bool IsDataUnchanged() {
    const RadioData& a = CurData;
    const RadioData& b = FileData;
    // Uses the global band index rather than the one in CurData, which is brought up to date only
    // when a snapshot is taken or loaded and may lag behind.
    if (BandIndex != b.BandIndex) return false;
    for (int i = 0; i < kFmRadioChannelCount; ++i) {
        const FmRadioChannel& x = a.FmRadioChannels[static_cast<size_t>(i)];
        const FmRadioChannel& y = b.FmRadioChannels[static_cast<size_t>(i)];
        if (!SameText(x.Freq, y.Freq) || x.Used != y.Used || x.Number != y.Number) return false;
    }
    if (a.ChannelCount != b.ChannelCount || a.FiveToneDecodeTime != b.FiveToneDecodeTime ||
        a.RxAlarmTime != b.RxAlarmTime) {
        return false;
    }
    if (!SameChannels()) return false;
    const SettingsBlock& s = a.SettingsData;
    const SettingsBlock& t = b.SettingsData;
    if (!SameDtmf(s.Dtmf, t.Dtmf) || !SameTwoTone(s.TwoTone, t.TwoTone) ||
        !SameFiveTone(s.FiveTone, t.FiveTone) || !SameMsk(a.Msk, b.Msk) ||
        !SameOptions(s.Options, t.Options) || a.RadioOn != b.RadioOn) {
        return false;
    }
    if (!(a.AmDisplay == b.AmDisplay && a.AmMemoryChannel == b.AmMemoryChannel &&
          a.SubUnitVolume == b.SubUnitVolume && a.Pf1Function == b.Pf1Function &&
          a.AmEnabled == b.AmEnabled && a.FmEnabled == b.FmEnabled && a.SwEnabled == b.SwEnabled &&
          a.LwEnabled == b.LwEnabled && a.FmAmBand == b.FmAmBand &&
          a.PriorityChannel == b.PriorityChannel && a.Keys == b.Keys &&
          a.VoxEnabled == b.VoxEnabled && a.UhfCtcssSelect == b.UhfCtcssSelect)) {
        return false;
    }
    for (int i = 0; i < kAmChannelCount; ++i) {
        if (!SameText(a.AmChannelFreqs[static_cast<size_t>(i)],
                      b.AmChannelFreqs[static_cast<size_t>(i)])) {
            return false;
        }
    }
    // The index words of the book are not compared, so renumbering alone is no change. Sorting the
    // book is one as soon as an entry with a different name or call ID lands in a position.
    for (int i = 0; i < kCommBookCount; ++i) {
        const CommBookEntry& x = a.CommBook[static_cast<size_t>(i)];
        const CommBookEntry& y = b.CommBook[static_cast<size_t>(i)];
        if (!SameText(x.Name, y.Name) || !SameText(x.CallId, y.CallId)) return false;
    }
    if (!(s.Scan == t.Scan) || !(s.Alarm == t.Alarm)) return false;
    if (TestModeOn && TestData != FileTestData) return false;
    return true;
}

bool IsDataModified() { return !IsDataUnchanged(); }

int16_t FindChannelIndex(const ChannelRec& rec) {
    // An invalid count searches nothing and gives -1, the same answer as for a number not in the
    // table. Only the number of `rec` is looked at, so a record whose other fields differ still
    // finds its channel.
    const int count = ValidChannelCount(ChannelCount) ? ChannelCount : 0;
    for (int i = 0; i < count; ++i) {
        if (Channels[static_cast<size_t>(i)].Number == rec.Number) return static_cast<int16_t>(i);
    }
    return -1;
}

}  // namespace meridant
