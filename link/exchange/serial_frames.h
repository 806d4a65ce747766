#pragma once
// The byte level of the exchange with the radio: opening the port, every frame the program
// sends, the tests that recognise the radio's replies, the checksum and the way a frame is
// sent. The step machine (radio_exchange.h) decides what is sent next.
//
// Every sender builds its frame afresh and sends it with SendCommFrame.
#include <QByteArray>
#include <QString>
#include <cstdint>

#include "link/exchange/line_keeper.h"
#include "link/exchange/radio_answers.h"
#include "link/transport/serial_port.h"

namespace meridant {

// Addresses of the running operation.
extern int32_t CommStartAddress;  // first block
extern int32_t CommEndAddress;    // highest address at which a block may still start
extern int32_t CommAddress;       // block in transfer; starts one block before the first

// Block that holds the programming password.
inline constexpr int32_t kPasswordBlockAddress = 0x0040;

// Prepares the addresses for CommOperation, (re)opens the port with "9600,N,8,1" and no
// handshaking, and resets the retry counters. False (after the port message, except for an
// unknown operation, which gives no message) when the port cannot be opened.
bool InitComm();

// Sends `frame` through the program's link (RadioLink::Transmit): it discards what waits in the
// output buffer, writes the whole frame and starts the response timer; `kind` tells the line
// keeper what the frame is. The receive threshold stays 1 for the whole exchange, so that every
// byte is heard as it comes, and the input buffer is never cleared unheard: what is still
// arriving of an earlier answer is split from what follows and judged on its own.
void SendCommFrame(const QByteArray& frame, SentFrame kind);
// Opens the port when it is closed; false (after the port message) when that fails.
bool EnsureCommPortOpen();

// Senders.
void WriteLink();            // "PROGRAM"; opens the port first when it is closed; step 1
void SendIdentRequest();     // 02h
void SendPasswordRequest();  // read request for block 0040h
void ResendReadBlock();      // read request for CommAddress again
void ResendWriteBlock();     // write frame for CommAddress again
void SendEndCommand();       // "END"
void SendEndAndFinish();     // step 69, then END
void SendEndAndRestart();    // step 45, then END
// The frames of the block walk.
void SendReadRequest(int32_t address);
void SendWriteFrame(int32_t address);

// Frame builders.
QByteArray ReadRequestFrame(int32_t address, int length);
// The write frame for `address` with the 16 bytes of RadioImage from there.
QByteArray WriteFrameOf(int32_t address);

// Checksum of frame bytes `first` .. length - 3, written into byte length - 2; frames shorter
// than first + 2 bytes are left alone (and never pass IsFrameChecksumOk).
void SetFrameChecksum(QByteArray& frame, int first);
bool IsFrameChecksumOk(const QByteArray& frame, int first);

// Reply tests, on the shapes of radio_answers.h.
bool IsLink(const QByteArray& reply);
bool IsIdentReply(const QByteArray& reply);
bool IsCurrentBlock(int32_t address, int length);
bool IsReadBlockReply(const QByteArray& reply);
// A read reply for 0040h while the exchange is at its password step.
bool IsPasswordBlockReply(const QByteArray& reply);

// A read reply of the layout "W", address, length n, n bytes, checksum, 06h for `address`
// (any n); the frame test shared by the password and the block replies.
bool IsReadReplyFor(const QByteArray& reply, int32_t address);

// Copies the data bytes of a recognised read reply into RadioImage from CommAddress on.
void StoreReadBlock(const QByteArray& reply);

// The command that adds the user to the group that may use serial ports.
inline constexpr const char* kAddToDialoutCommand = "sudo usermod -aG dialout $USER";

// The message shown when a port cannot be opened, each thing said once: text 2002, the port and
// its device, and the cause in plain words with what to do about it (the system's own error
// text only for a cause none of the usual ones fits).
QString PortOpenFailedText(const PortOpenFailure& failure);
// Shows PortOpenFailedText for the last open failure of `port` (null: the link has no port) in
// a message box with an OK button.
void ShowPortOpenFailed(const SerialPort* port);

}  // namespace meridant
