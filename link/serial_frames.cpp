/*
 * Builds and sends the frames of the radio protocol, tests the replies and moves block data
 * between them and the image. InitComm sets the address range and reopens the port; WriteLink then
 * sends the handshake. CommAddress ties the rest together: the resend functions build from it, the
 * block test compares a reply with it, and StoreReadBlock files the data under it. A reply must
 * therefore be tested and stored before that address moves on. A port that cannot be opened is
 * reported to the user here, so callers only act on the false result.
 */
#include "link/serial_frames.h"

#include <QTimer>

#include "link/identification.h"
#include "link/port_list.h"
#include "link/radio_exchange.h"
#include "link/radio_image.h"
#include "link/serial_port.h"
#include "link/transfer_plan.h"
#include "model/language.h"
#include "model/program_settings.h"
#include "platform/message_box.h"
#include "platform/numbers.h"

namespace meridant {

int32_t CommStartAddress = 0;
int32_t CommEndAddress = 0;
// The block being worked on. Changing it between a request and its reply makes IsReadBlockReply
// refuse the answer.
int32_t CommAddress = 0;

namespace {

SentFrame lastSent = SentFrame::None;
// Not reset by InitComm, so only the difference between two readings means anything.
uint64_t framesSent = 0;

SerialPort* Port() {
    RadioLink* link = TheRadioLink();
    return link != nullptr ? link->MSComm1() : nullptr;
}

uint8_t AddressHigh(int32_t address) { return static_cast<uint8_t>((address >> 8) & 0xFF); }
uint8_t AddressLow(int32_t address) { return static_cast<uint8_t>(address & 0xFF); }

// The cast matters where char is signed: FFh must come out as 255, not -1, or the comparisons and
// the address sum go wrong.
int ByteAt(const QByteArray& bytes, qsizetype i) { return static_cast<uint8_t>(bytes.at(i)); }

// High byte first: 01h 80h gives 1 * 256 + 128 = 0180h. There is no length check here, so the
// caller must have made sure of at least three bytes.
int32_t ReplyAddress(const QByteArray& reply) { return ByteAt(reply, 1) * 256 + ByteAt(reply, 2); }

void SendFrame(const QByteArray& frame, int threshold, SentFrame kind) {
    SendCommFrame(frame, threshold, kind);
}

}  // namespace

// The four things every sender does: start the response timer, set the receive threshold to
// the length of the expected reply, discard both buffers, write the whole frame.
void SendCommFrame(const QByteArray& frame, int threshold, SentFrame kind) {
    RadioLink* link = TheRadioLink();
    if (link == nullptr) return;
    SerialPort* port = link->MSComm1();
    // The bookkeeping and the timer come before the write because a failing write ends the
    // exchange from inside Output. A timer started after it would run on for an exchange that is
    // already over.
    lastSent = kind;
    ++framesSent;
    link->WaitTimer()->start();
    port->SetRThreshold(threshold);
    port->ClearOutput();
    port->ClearInput();
    // A failing write closes the port and reports the failure to the link, which ends the
    // exchange; nothing more is done here.
    port->Output(frame);
}

// Opens the port with whatever settings it already has; InitComm is what applies them. On failure
// the user has seen the message by the time false comes back.
bool EnsureCommPortOpen() {
    SerialPort* port = Port();
    if (port == nullptr) {
        ShowPortOpenFailed(QStringLiteral("the serial port is not available"));
        return false;
    }
    if (port->PortOpen()) return true;
    if (port->SetPortOpen(true)) return true;
    ShowPortOpenFailed(port->ErrorText());
    return false;
}

SentFrame LastSentFrame() { return lastSent; }

uint64_t FramesSentCount() { return framesSent; }

// Prepares the running operation but sends nothing. An operation without an address range returns
// false without a message; a missing link or a port that won't open shows one.
bool InitComm() {
    switch (CommOperation) {
        case kCommRead:
            CommStartAddress = 0x0010;
            CommEndAddress = kLastBlockAddress;
            break;
        case kCommWrite:
            // A write begins above the radio information at 0010h to 00FFh, which is therefore not
            // sent back to the radio.
            CommStartAddress = 0x0100;
            CommEndAddress = kLastBlockAddress;
            break;
        case kCommInfo:
            CommStartAddress = 0x0010;
            CommEndAddress = 0x00FF;
            break;
        default:
            return false;
    }
    // Stands one block before the start, so that advancing by one block lands on the first. With
    // 16-byte blocks a read would start from 0000h and step to 0010h. The value may be negative if
    // the block is larger than the start address.
    CommAddress = CommStartAddress - (CommOperation == kCommWrite ? WriteBlockSize : ReadBlockSize);

    RadioLink* link = TheRadioLink();
    if (link == nullptr) {
        ShowPortOpenFailed(QStringLiteral("the serial port is not available"));
        return false;
    }
    link->WaitTimer()->stop();
    CommStep = kStepIdle;
    lastSent = SentFrame::None;
    SerialPort* port = link->MSComm1();
    // Closed first so that the number and settings below are applied to a closed port and take
    // effect with the new opening.
    if (port->PortOpen()) port->SetPortOpen(false);
    port->SetCommPort(ComPort);
    port->SetHandshaking(0);
    port->SetSettings(QStringLiteral("9600,N,8,1"));
    port->SetRThreshold(1);
    ResetCommRetries();
    if (!port->SetPortOpen(true)) {
        ShowPortOpenFailed(port->ErrorText());
        return false;
    }
    LastProgressPercent = 0;
    return true;
}

void WriteLink() {
    if (!EnsureCommPortOpen()) {
        // Nothing was sent: end the exchange rather than leave it waiting for a reply that
        // cannot come (and the progress window open with no way to close it).
        if (CommOperation != kCommNone) EndComm(false);
        return;
    }
    LastProgressPercent = 0;
    CommStep = kStepHandshake;
    FactoryHandshakeSent = false;
    SendFrame(QByteArrayLiteral("PROGRAM"), kLinkReplyLength, SentFrame::Handshake);
}

void SendIdentRequest() {
    SendFrame(QByteArray(1, static_cast<char>(kIdentRequest)), kIdentReplyLength, SentFrame::Ident);
}

void SendPasswordRequest() {
    // CommAddress stays untouched, so the reply is tested against the fixed password address by
    // IsPasswordBlockReply and not as a current block.
    SendFrame(ReadRequestFrame(kPasswordBlockAddress, ReadBlockSize),
              ReadBlockSize + kBlockFrameOverhead, SentFrame::ReadRequest);
}

void SendReadRequest(int32_t address) {
    SendFrame(ReadRequestFrame(address, ReadBlockSize), ReadBlockSize + kBlockFrameOverhead,
              SentFrame::ReadRequest);
}

void SendWriteFrame(int32_t address) { SendFrame(WriteFrameOf(address), 1, SentFrame::WriteBlock); }

// Asks again for the block at CommAddress without advancing. Past the last block there is nothing
// left to repeat, so END goes out instead.
void ResendReadBlock() {
    if (CommAddress > kLastBlockAddress) {
        SendEndAndFinish();
        return;
    }
    SendReadRequest(CommAddress);
}

void ResendWriteBlock() {
    if (CommAddress > kLastBlockAddress) {
        SendEndAndFinish();
        return;
    }
    SendWriteFrame(CommAddress);
}

void SendEndCommand() { SendFrame(QByteArrayLiteral("END"), 1, SentFrame::End); }

void SendEndAndFinish() {
    // Set before sending, so that anything running during the send already sees the new step. The
    // END frame is the same for finish and restart; only the step tells them apart.
    CommStep = kStepEndFinish;
    SendEndCommand();
}

void SendEndAndRestart() {
    CommStep = kStepEndRestart;
    SendEndCommand();
}

// Address 0180h with length 10h gives the command byte followed by 01h 80h 10h. A request carries
// no checksum.
QByteArray ReadRequestFrame(int32_t address, int length) {
    QByteArray frame(4, 0);
    frame[0] = static_cast<char>(kReadCommand);
    frame[1] = static_cast<char>(AddressHigh(address));
    frame[2] = static_cast<char>(AddressLow(address));
    frame[3] = static_cast<char>(length & 0xFF);
    return frame;
}

// Layout: command, address high and low, length, the data, checksum, and the acknowledge byte as
// the last one.
QByteArray WriteFrameOf(int32_t address) {
    const int size = WriteBlockSize;
    QByteArray frame(size + kBlockFrameOverhead, 0);
    frame[0] = static_cast<char>(kWriteCommand);
    frame[1] = static_cast<char>(AddressHigh(address));
    frame[2] = static_cast<char>(AddressLow(address));
    frame[3] = static_cast<char>(size & 0xFF);
    for (int i = 0; i < size; ++i) {
        const int32_t a = address + i;
        // Addresses outside the image are sent as zero instead of reading beyond the array.
        frame[4 + i] = static_cast<char>(a >= 0 && a < kRadioImageSize ? RadioImage[a] : 0);
    }
    // Must follow the data loop, since it sums what is in the frame at that moment. Starting at
    // byte 1 leaves the command out of the sum.
    SetFrameChecksum(frame, 1);
    frame[size + 5] = static_cast<char>(kAck);
    return frame;
}

// Sums from `first` up to the byte before the checksum, which is the last but one, and keeps the
// low eight bits. Address 0100h, length 10h and sixteen data bytes FFh add up to 1001h, so 01h is
// stored. A frame too short to hold the checksum is left unchanged.
void SetFrameChecksum(QByteArray& frame, int first) {
    const qsizetype length = frame.size();
    if (first < 0 || length < first + 2) return;
    unsigned sum = 0;
    for (qsizetype i = first; i <= length - 3; ++i) sum += static_cast<uint8_t>(frame.at(i));
    frame[length - 2] = static_cast<char>(sum & 0xFF);
}

bool IsFrameChecksumOk(const QByteArray& frame, int first) {
    const qsizetype length = frame.size();
    if (first < 0 || length < first + 2) return false;
    unsigned sum = 0;
    for (qsizetype i = first; i <= length - 3; ++i) sum += static_cast<uint8_t>(frame.at(i));
    return static_cast<uint8_t>(frame.at(length - 2)) == (sum & 0xFF);
}

bool IsLink(const QByteArray& reply) {
    return reply.size() == kLinkReplyLength && reply.at(0) == 'T' && reply.at(1) == 'O' &&
           ByteAt(reply, 2) == kAck;
}

// Not a pure test: a matching reply also has its identification fields stored, so call it only
// when the reply is to be taken.
bool IsIdentReply(const QByteArray& reply) {
    if (reply.size() != kIdentReplyLength) return false;
    if (ByteAt(reply, 0) != kIdentReplyFirst || ByteAt(reply, kIdentReplyLength - 1) != kAck)
        return false;
    StoreIdentFields(reply);
    return true;
}

bool IsCurrentBlock(int32_t address, int length) {
    return address == CommAddress && length == ReadBlockSize;
}

// The size is checked first because the later tests index into the reply. The length byte must
// agree with the real size, but may exceed ReadBlockSize; IsReadBlockReply narrows it to exactly
// one block. A read is answered with a frame that begins with the write command.
bool IsReadReplyFor(const QByteArray& reply, int32_t address) {
    if (reply.size() < ReadBlockSize + kBlockFrameOverhead) return false;
    if (ByteAt(reply, 0) != kWriteCommand) return false;
    if (ReplyAddress(reply) != address) return false;
    if (reply.size() != ByteAt(reply, 3) + kBlockFrameOverhead) return false;
    if (ByteAt(reply, reply.size() - 1) != kAck) return false;
    return IsFrameChecksumOk(reply, 1);
}

bool IsReadBlockReply(const QByteArray& reply) {
    if (reply.size() < ReadBlockSize + kBlockFrameOverhead) return false;
    if (ByteAt(reply, 0) != kWriteCommand) return false;
    if (!IsCurrentBlock(ReplyAddress(reply), ByteAt(reply, 3))) return false;
    return IsReadReplyFor(reply, CommAddress);
}

bool IsPasswordBlockReply(const QByteArray& reply) {
    return CommStep == kStepPassword && IsReadReplyFor(reply, kPasswordBlockAddress);
}

// Exactly one byte is required, so 06h 06h does not pass.
bool IsAck(const QByteArray& reply) { return reply.size() == 1 && ByteAt(reply, 0) == kAck; }

bool IsResendRequest(const QByteArray& reply) {
    return reply.size() == 1 && ByteAt(reply, 0) == kResendRequest;
}

void StoreReadBlock(const QByteArray& reply) {
    // Only a reply that passed IsReadBlockReply comes here; the checks keep a wrong call from
    // reading past the reply or writing past the image.
    for (int i = 0; i < ReadBlockSize; ++i) {
        const qsizetype from = 4 + i;
        const int32_t to = CommAddress + i;
        // The last two bytes are checksum and acknowledge. In a 22-byte reply with 16 data bytes,
        // positions 4 to 19 are copied and 20 would stop the loop.
        if (from >= reply.size() - 2 || to < 0 || to >= kRadioImageSize) break;
        RadioImage[to] = static_cast<uint8_t>(reply.at(from));
    }
}

// Puts together the language text, the state of the port and the reason, leaving out empty parts.
// With ComPort 3 and no device path, the port line reads "Serial port COM3 is not present."
QString PortOpenFailedText(const QString& reason) {
    const bool chinese = LangSlot() == 2;
    QStringList lines;
    const QString text = LangText(2002);
    if (!text.isEmpty()) lines << text;

    QString port;
    if (ComPort <= 0) {
        port =
            chinese ? QStringLiteral("未选择串口。") : QStringLiteral("No serial port is chosen.");
    } else {
        const QString name = QStringLiteral("COM") + IntText(ComPort);
        const QString path = PortDevicePath(ComPort);
        if (path.isEmpty())
            port = chinese ? QStringLiteral("串口 %1 不存在。").arg(name)
                           : QStringLiteral("Serial port %1 is not present.").arg(name);
        else
            port = chinese
                       ? QStringLiteral("串口 %1 (%2) 无法打开。").arg(name, path)
                       : QStringLiteral("Serial port %1 (%2) cannot be opened.").arg(name, path);
    }
    lines << port;
    if (!reason.isEmpty()) lines << reason;
    // Text 2002 says what to check; without a language file the program says it itself.
    if (text.isEmpty())
        lines << (chinese ? QStringLiteral("请检查：编程线是否连接好；串口是否被其他程序占用；"
                                           "当前用户是否有权使用串口（dialout 组成员）。")
                          : QStringLiteral("Check that the programming cable is connected, that "
                                           "no other program uses the port, and that you may use "
                                           "serial ports (member of the dialout group)."));
    return lines.join(QStringLiteral("\r\n"));
}

void ShowPortOpenFailed(const QString& reason) {
    // Has to be a named object: it must live until the message box closes, so that bytes received
    // meanwhile are discarded.
    LinkPrompt prompt;
    MsgBox(PortOpenFailedText(reason), MsgButtons::OK, MsgIcon::None);
}

}  // namespace meridant
