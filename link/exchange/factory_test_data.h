#pragma once
// The factory test-data mode: the 16 factory test bytes the radio keeps at address 0000h. The
// mode is on only when the access file "TestData.ini" in the program folder holds the factory
// access code at start-up. Then a read from the radio also reads the test bytes, a write opens
// the radio with the factory handshake, reads the radio's test bytes and writes the test bytes
// back before it writes the configuration, and the data file pair gets a companion ".ted" file
// with the test bytes.
//
// TestModeOn, TestData and FileTestData belong to the data files (model/data_files.h), the
// ".ted" files and TestDataOwned to model/factory_test_file.h; the exchange (radio_exchange.h)
// sends the frames below at its test-data steps.
#include <QByteArray>
#include <QString>
#include <array>
#include <cstdint>

#include "link/exchange/radio_answers.h"
#include "model/data_files.h"
#include "model/factory_test_file.h"

namespace meridant {

// ---- ModTestComm: the access file and the factory frames --------------------------------

// The factory handshake: seven ASCII characters the radio's factory firmware answers like the
// ordinary handshake "PROGRAM", opening a session in which its test bytes may be written. This
// is the only place that names them. They hold neither "R" nor "W", so that a radio without the
// factory firmware never takes them for the start of a read or write frame.
inline constexpr char kFactoryHandshake[] = "FACTEST";
inline constexpr int kFactoryHandshakeLength = sizeof kFactoryHandshake - 1;
static_assert(kFactoryHandshakeLength == 7, "the factory handshake is seven characters long");

// The access code the access file must hold, letter case included.
inline constexpr char kTestAccessCode[] = "QGBUTC_2505_Kbqba_KnslfFjclMuvta";
// The access file, in the program folder; its first 128 bytes are read.
inline constexpr char kTestAccessFile[] = "\\TestData.ini";
inline constexpr int kTestIniLength = 128;

// What start-up read from the access file (at most 128 characters, one per byte).
extern QString TestIniText;

// Decides the factory test-data mode once at start-up: the test bytes and their file image
// become 16 zero bytes, and TestModeOn is set when the access file holds the access code
// (trailing blanks removed, cut at the first NUL). A missing or unreadable file leaves the mode
// off; nothing is reported.
void CheckTestDataMode();

// The factory handshake as sent, built one byte after another from kFactoryHandshake (reply:
// the link reply). A write in the factory test-data mode opens with it in place of the ordinary
// handshake.
QByteArray FactoryHandshakeFrame();
// The test-data read request: "R", 00h, 00h, 10h (reply: a read reply for 0000h).
QByteArray TestDataReadRequestFrame();
// The test-data write: "W", 00h, 00h, 10h, TestData 0..15, checksum, 06h (reply: 06h).
QByteArray TestDataWriteFrame();

// A test-data reply: a read reply for address 0000h with at least 16 data bytes. Only the first
// 16 are used.
bool CheckTestDataReply(const RadioAnswer& reply);
// All 16 data bytes of an accepted reply into TestData (a read).
void StoreTestDataReply(const ReadReply& reply);
// Only data bytes 0, 1 and 15 into TestData (a write: the radio keeps its own values there;
// bytes 2 to 14 keep the values to be written). A document without test bytes of its own takes
// all 16, so that the write gives the radio back its own values.
void StoreTestDataReplyPartial(const ReadReply& reply);
// The test data read back after their write equal TestData.
bool IsTestDataReadBackEqual(const ReadReply& reply);

// A new document starts without test bytes: TestData and FileTestData become 16 zero bytes
// (the new document's factory default file may bring its own companion file afterwards).
void ClearTestDataForNewDocument();

}  // namespace meridant
