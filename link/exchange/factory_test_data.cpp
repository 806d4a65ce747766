/*
 * Decides the factory mode from the access file, builds the test-data frames and moves the 16 test
 * bytes between replies and TestData. TestDataOwned links these steps: storing a whole reply sets
 * it, a new document clears it, and it decides how much a partial store takes over.
 */
#include "link/exchange/factory_test_data.h"

#include <optional>

#include "link/exchange/serial_frames.h"
#include "model/fixed_text.h"
#include "platform/app_paths.h"
#include "platform/binary_file.h"

namespace meridant {

QString TestIniText;

namespace {

constexpr int32_t kTestDataAddress = 0x0000;

uint8_t DataByte(const ReadReply& reply, int i) { return static_cast<uint8_t>(reply.data.at(i)); }

}  // namespace

// ---- ModTestComm -----------------------------------------------------------------------

void CheckTestDataMode() {
    // Everything is reset before the file is looked at, so each early return leaves the mode off
    // and the bytes zero.
    TestData.fill(0);
    FileTestData = TestData;
    TestDataOwned = false;
    TestModeOn = false;
    TestIniText.clear();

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

QByteArray TestDataReadRequestFrame() { return ReadRequestFrame(kTestDataAddress, kTestDataSize); }

QByteArray TestDataWriteFrame() {
    QByteArray data(kTestDataSize, 0);
    for (int i = 0; i < kTestDataSize; ++i)
        data[i] = static_cast<char>(TestData[static_cast<size_t>(i)]);
    return WriteFrame(kTestDataAddress, data);
}

bool CheckTestDataReply(const RadioAnswer& reply) {
    // The read part is tested first, since an answer of another kind has none to look into.
    return reply.read && reply.read->address == kTestDataAddress &&
           reply.read->data.size() >= kTestDataSize;
}

void StoreTestDataReply(const ReadReply& reply) {
    // A short reply changes nothing, and TestDataOwned keeps its value.
    if (reply.data.size() < kTestDataSize) return;
    for (int i = 0; i < kTestDataSize; ++i) TestData[static_cast<size_t>(i)] = DataByte(reply, i);
    TestDataOwned = true;
}

void StoreTestDataReplyPartial(const ReadReply& reply) {
    if (reply.data.size() < kTestDataSize) return;
    if (!TestDataOwned) {
        StoreTestDataReply(reply);
        return;
    }
    // With byte 2 at 20h here and 55h in the reply, 20h stays, while bytes 0, 1 and 15 take the
    // reply's values. The later comparison covers all 16 bytes, so these three must hold what the
    // radio keeps.
    for (const int i : {0, 1, 15}) TestData[static_cast<size_t>(i)] = DataByte(reply, i);
}

bool IsTestDataReadBackEqual(const ReadReply& reply) {
    if (reply.data.size() < kTestDataSize) return false;
    // Bytes past the first 16 are ignored; one difference is enough for false.
    for (int i = 0; i < kTestDataSize; ++i)
        if (DataByte(reply, i) != TestData[static_cast<size_t>(i)]) return false;
    return true;
}

void ClearTestDataForNewDocument() {
    TestData.fill(0);
    FileTestData.fill(0);
    // Without this, the next partial store would keep zeros in bytes 2 to 14 instead of taking the
    // radio's values.
    TestDataOwned = false;
}

}  // namespace meridant
