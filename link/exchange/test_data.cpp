/*
 * Moves a radio's 16 test bytes between the radio, memory and a companion file next to the data
 * document. On the radio side the frames are built and sent here, CheckTestDataReply tests a
 * reply, and the store functions copy its bytes into TestData, which also feeds the write frame.
 * The file side works on FileTestData instead, through the hooks that CheckTestDataMode installs.
 * Both sides share TestDataOwned, which decides whether a save writes the companion or removes it.
 */
#include "link/exchange/test_data.h"

#include <optional>

#include "link/exchange/radio_exchange.h"
#include "link/exchange/serial_frames.h"
#include "link/exchange/transfer_plan.h"
#include "model/fixed_text.h"
#include "platform/app_paths.h"
#include "platform/binary_file.h"

namespace meridant {

QString TestIniText;
QString TestDataPath;
bool TestDataOwned = false;

namespace {

constexpr int32_t kTestDataAddress = 0x0000;
constexpr int kTestFrameLength = kTestDataSize + kBlockFrameOverhead;  // 22

int ByteAt(const QByteArray& bytes, qsizetype i) { return static_cast<uint8_t>(bytes.at(i)); }

}  // namespace

// ---- ModTestComm -----------------------------------------------------------------------

void CheckTestDataMode() {
    // Everything is reset before the file is looked at, so a missing or unreadable file leaves the
    // mode off with zeroed buffers. The hooks are set before the early returns, so companion files
    // are handled whether or not the mode comes on.
    TestData.fill(0);
    FileTestData = TestData;
    TestDataOwned = false;
    TestModeOn = false;
    TestIniText.clear();
    SetTestDataFileHooks({LoadTestDataForFile, SaveTestDataForFile});

    const QString path = AppFile(QString::fromLatin1(kTestAccessFile));
    if (!FileExists(path)) return;
    const std::optional<QByteArray> bytes = ReadFileStart(path, kTestIniLength);
    if (!bytes) return;
    // One character per byte, as the record was read.
    TestIniText = QString::fromLatin1(*bytes);
    TestModeOn = TrimFixed(TestIniText) == QLatin1String(kTestAccessCode);
}

QByteArray FactoryHandshakeFrame() {
    QByteArray frame;
    frame.reserve(kFactoryHandshakeLength);
    for (int i = 0; i < kFactoryHandshakeLength; ++i) frame.append(kFactoryHandshake[i]);
    return frame;
}

void SendFactoryHandshake() {
    if (!EnsureCommPortOpen()) {
        // Nothing was sent: the write ends rather than wait for a reply that cannot come.
        if (CommBusy()) EndComm(false);
        return;
    }
    LastProgressPercent = 0;
    TheExchange().step = CommStep::Handshake;
    TheExchange().FactoryHandshakeSent = true;
    SendCommFrame(FactoryHandshakeFrame(), SentFrame::FactoryHandshake);
}

void SendTestDataReadRequest() {
    SendCommFrame(ReadRequestFrame(kTestDataAddress, kTestDataSize), SentFrame::TestDataRead);
}

// Bytes 0 to 3 are the command, address 0000h and the length, 4 to 19 the data, 20 the checksum
// and 21 the closing 06h. The checksum is set after the address, length and data are in place,
// since it is computed from the frame's contents.
QByteArray TestDataWriteFrame() {
    QByteArray frame(kTestFrameLength, 0);
    frame[0] = static_cast<char>(kWriteCommand);
    frame[1] = 0x00;
    frame[2] = 0x00;
    frame[3] = static_cast<char>(kTestDataSize);
    for (int i = 0; i < kTestDataSize; ++i)
        frame[4 + i] = static_cast<char>(TestData[static_cast<size_t>(i)]);
    SetFrameChecksum(frame, 1);
    frame[kTestFrameLength - 1] = static_cast<char>(kAck);
    return frame;
}

void SendTestDataWrite() { SendCommFrame(TestDataWriteFrame(), SentFrame::TestDataWrite); }

// More than 16 data bytes are accepted, fewer are not; an answer that does not parse as a read
// reply, or is for another address, fails too.
bool CheckTestDataReply(const QByteArray& reply) {
    const std::optional<ReadReply> parsed = ParseReadReply(reply);
    return parsed && parsed->address == kTestDataAddress && parsed->data.size() >= kTestDataSize;
}

// The data starts at offset 4, after the command, the two address bytes and the length. A reply
// under 22 bytes changes neither TestData nor the ownership flag.
void StoreTestDataReply(const QByteArray& reply) {
    if (reply.size() < kTestFrameLength) return;
    for (int i = 0; i < kTestDataSize; ++i)
        TestData[static_cast<size_t>(i)] = static_cast<uint8_t>(ByteAt(reply, 4 + i));
    TestDataOwned = true;
}

void StoreTestDataReplyPartial(const QByteArray& reply) {
    if (reply.size() < kTestFrameLength) return;
    if (!TestDataOwned) {
        StoreTestDataReply(reply);
        return;
    }
    // Bytes 2 to 14 keep the values already owned; only the first two and the last come from this
    // reply.
    for (const int i : {0, 1, 15})
        TestData[static_cast<size_t>(i)] = static_cast<uint8_t>(ByteAt(reply, 4 + i));
}

// ---- ModTestData -----------------------------------------------------------------------

QString TestDataFilePathFor(const QString& dataFilePath) {
    // The last four characters are taken to be a dot and a three-letter extension: "radio.dat" has
    // 9, so the first 5 are kept and the result is "radio.ted". A shorter path gives an empty one,
    // which the load and save functions refuse.
    if (dataFilePath.size() <= 3) return {};
    return dataFilePath.left(dataFilePath.size() - 4) + QStringLiteral(".ted");
}

// On failure both the buffer and TestDataPath stay as they were, because the copy starts only once
// a full record has been read.
bool LoadTestDataFile(const QString& path, TestBytes& buffer) {
    if (path.isEmpty() || !FileExists(path)) return false;
    const std::optional<QByteArray> bytes = ReadRecord(path, kTestDataSize);
    if (!bytes || bytes->size() < kTestDataSize) return false;
    for (int i = 0; i < kTestDataSize; ++i)
        buffer[static_cast<size_t>(i)] = static_cast<uint8_t>(bytes->at(i));
    TestDataPath = path;
    return true;
}

bool SaveTestDataFile(const QString& path, const TestBytes& buffer) {
    if (path.isEmpty()) return false;
    QByteArray bytes(kTestDataSize, 0);
    for (int i = 0; i < kTestDataSize; ++i)
        bytes[i] = static_cast<char>(buffer[static_cast<size_t>(i)]);
    if (!WriteFileStart(path, bytes, kRecordFileLimit)) return false;
    TestDataPath = path;
    return true;
}

void LoadTestDataForFile(const QString& dataFilePath) {
    TestDataOwned = LoadTestDataFile(TestDataFilePathFor(dataFilePath), FileTestData);
    // Without this a failed load would leave the bytes of the previous document in the buffer.
    if (!TestDataOwned) FileTestData.fill(0);
}

void SaveTestDataForFile(const QString& dataFilePath) {
    const QString path = TestDataFilePathFor(dataFilePath);
    if (TestDataOwned) {
        SaveTestDataFile(path, FileTestData);
        return;
    }
    // A companion left from the document this save replaces would pair the new document with
    // another radio's test bytes: it goes, so that the pair has none, as the document.
    if (!path.isEmpty() && FileExists(path)) RemoveFile(path);
}

void ClearTestDataForNewDocument() {
    TestData.fill(0);
    FileTestData.fill(0);
    TestDataOwned = false;
}

}  // namespace meridant
