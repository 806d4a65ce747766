#pragma once
// The byte level of the exchange with the radio: every frame the program sends, the tests that
// recognise the radio's replies on the answers parsed by radio_answers.h, and the messages of a
// port that cannot be opened or that fails. The exchange (radio_exchange.h) decides what is sent
// next and sends it.
#include <QByteArray>
#include <QString>
#include <cstdint>

#include "link/exchange/exchange_questions.h"
#include "link/exchange/radio_answers.h"
#include "link/transport/serial_port.h"

namespace meridant {

// Block that holds the programming password.
inline constexpr int32_t kPasswordBlockAddress = 0x0040;

// Frame builders.
QByteArray HandshakeFrame();     // "PROGRAM" (reply: the link reply)
QByteArray IdentRequestFrame();  // 02h (reply: the identification reply)
QByteArray EndFrame();           // "END" (reply: 06h)
QByteArray ReadRequestFrame(int32_t address, int length);
// A write frame: "W", address, the length of `data`, `data`, checksum, 06h. Every write frame
// the program sends is built here.
QByteArray WriteFrame(int32_t address, const QByteArray& data);
// The write frame for `address` with the WriteBlockSize bytes of RadioImage from there.
QByteArray WriteFrameOf(int32_t address);

// Reply tests, on answers as the line keeper parsed them.
bool IsAck(const RadioAnswer& reply);            // 06h
bool IsResendRequest(const RadioAnswer& reply);  // 0Ah
bool IsLink(const RadioAnswer& reply);           // the link reply "TO" 06h
bool IsIdentReply(const RadioAnswer& reply);     // "I", 14 bytes, 06h
// The address is `commAddress` (the block in transfer) and the length ReadBlockSize.
bool IsCurrentBlock(int32_t address, int length, int32_t commAddress);
// The read reply of the block in transfer at `commAddress` (IsCurrentBlock).
bool IsReadBlockReply(const RadioAnswer& reply, int32_t commAddress);
// A read reply for the password block 0040h of at least ReadBlockSize bytes (its length byte is
// not compared with the block size). The exchange also asks that it is at its password step.
bool IsPasswordReply(const RadioAnswer& reply);

// Copies the data bytes of a recognised read reply into RadioImage from `commAddress` on.
void StoreReadBlock(const ReadReply& reply, int32_t commAddress);

// The command that adds the user to the group that may use serial ports.
inline constexpr const char* kAddToDialoutCommand = "sudo usermod -aG dialout $USER";

// The message shown when a port cannot be opened, each thing said once: text 2002, the port and
// its device, and the cause in plain words with what to do about it (the system's own error
// text only for a cause none of the usual ones fits).
QString PortOpenFailedText(const PortOpenFailure& failure);
// Tells `questions` PortOpenFailedText for the last open failure of `port` (null: the link has
// no port), as a message with an OK button and no icon.
void TellPortOpenFailed(const SerialPort* port, ExchangeQuestions& questions);
// The message shown when the port fails during a transfer (an adapter removed), with `reason`.
QString PortFailedText(const QString& reason);

}  // namespace meridant
