/*
 * Builds the byte frames sent to the radio, sorts its parsed answers by kind, moves block data
 * between frames and the global RadioImage, and words serial port failures for the user.
 * RadioImage is the state both directions share: WriteFrameOf reads it and StoreReadBlock fills
 * it. A read reply has to pass IsReadBlockReply before it is stored, because the store goes by the
 * caller's address and not by the one in the reply. Failure texts are put together line by line
 * from the language table, except PortFailedText, which carries its own wording.
 */
#include "link/exchange/serial_frames.h"

#include <QRegularExpression>
#include <QStringList>

#include "link/exchange/link_prompt.h"
#include "link/image/radio_image.h"
#include "link/transport/port_list.h"
#include "model/language.h"
#include "model/program_settings.h"
#include "platform/numbers.h"

namespace meridant {

namespace {

// Addresses travel high byte first: 0x1234 goes out as 0x12, 0x34. Bits above the low sixteen are
// dropped, so 0x12345 would go out as 0x23, 0x45.
uint8_t AddressHigh(int32_t address) { return static_cast<uint8_t>((address >> 8) & 0xFF); }
uint8_t AddressLow(int32_t address) { return static_cast<uint8_t>(address & 0xFF); }

}  // namespace

QByteArray HandshakeFrame() { return QByteArrayLiteral("PROGRAM"); }

QByteArray IdentRequestFrame() { return QByteArray(1, static_cast<char>(kIdentRequest)); }

QByteArray EndFrame() { return QByteArrayLiteral("END"); }

QByteArray ReadRequestFrame(int32_t address, int length) {
    QByteArray frame(kBlockFrameHeader, 0);
    frame[0] = static_cast<char>(kReadCommand);
    frame[1] = static_cast<char>(AddressHigh(address));
    frame[2] = static_cast<char>(AddressLow(address));
    frame[3] = static_cast<char>(length & 0xFF);
    return frame;
}

// The length byte holds only the low eight bits of the data size: 16 bytes give 0x10, while 256
// would give 0.
QByteArray WriteFrame(int32_t address, const QByteArray& data) {
    QByteArray frame(data.size() + kBlockFrameOverhead, 0);
    frame[0] = static_cast<char>(kWriteCommand);
    frame[1] = static_cast<char>(AddressHigh(address));
    frame[2] = static_cast<char>(AddressLow(address));
    frame[3] = static_cast<char>(data.size() & 0xFF);
    frame.replace(kBlockFrameHeader, data.size(), data);
    // Runs once address, length and data are in place; the last byte is still 0 here and becomes
    // kAck afterwards.
    SetFrameChecksum(frame, 1);
    frame[frame.size() - 1] = static_cast<char>(kAck);
    return frame;
}

// The frame is always WriteBlockSize data bytes long: positions outside the image go out as 0, so
// a block starting at the image's last byte carries that byte and then zeros.
QByteArray WriteFrameOf(int32_t address) {
    QByteArray data(WriteBlockSize, 0);
    for (int i = 0; i < WriteBlockSize; ++i) {
        const int32_t a = address + i;
        if (a >= 0 && a < kRadioImageSize) data[i] = static_cast<char>(RadioImage[a]);
    }
    return WriteFrame(address, data);
}

bool IsAck(const RadioAnswer& reply) { return reply.kind == AnswerKind::Ack; }

bool IsResendRequest(const RadioAnswer& reply) { return reply.kind == AnswerKind::ResendRequest; }

bool IsLink(const RadioAnswer& reply) { return reply.kind == AnswerKind::LinkReply; }

bool IsIdentReply(const RadioAnswer& reply) { return reply.kind == AnswerKind::IdentReply; }

bool IsCurrentBlock(int32_t address, int length, int32_t commAddress) {
    return address == commAddress && length == ReadBlockSize;
}

// An answer without block data has no `read`, so that is tested before address and length are
// looked at.
bool IsReadBlockReply(const RadioAnswer& reply, int32_t commAddress) {
    return reply.read && IsCurrentBlock(reply.read->address,
                                        static_cast<int>(reply.read->data.size()), commAddress);
}

// Unlike a current block, a longer reply is accepted here too.
bool IsPasswordReply(const RadioAnswer& reply) {
    return reply.read && reply.read->address == kPasswordBlockAddress &&
           reply.read->data.size() >= ReadBlockSize;
}

void StoreReadBlock(const ReadReply& reply, int32_t commAddress) {
    // Only a reply that passed IsReadBlockReply comes here; the checks keep a wrong call from
    // writing past the image.
    for (int i = 0; i < ReadBlockSize && i < reply.data.size(); ++i) {
        const int32_t to = commAddress + i;
        // Ends the copy rather than skipping a byte: a start of -2 stores nothing, not even the
        // bytes that would fall inside the image.
        if (to < 0 || to >= kRadioImageSize) break;
        RadioImage[to] = static_cast<uint8_t>(reply.data.at(i));
    }
}

namespace {

// A menu caption as a message names it: without its access key and trailing dots
// ("&COM Port..." gives "COM Port", "串口(&C)..." gives "串口").
QString PlainCaption(QString caption) {
    static const QRegularExpression accessKey(QStringLiteral("\\(&.\\)"));
    // Must come before the lone '&' is removed: otherwise "(&C)" would turn into "(C)", which the
    // pattern no longer matches.
    caption.remove(accessKey);
    caption.remove(QLatin1Char('&'));
    while (caption.endsWith(QLatin1Char('.')) || caption.endsWith(QChar(0x2026))) caption.chop(1);
    return caption.trimmed();
}

// Where the user chooses the port: the menu and its command.
QString PortChoiceCommand() {
    return QStringLiteral("%1 > %2").arg(PlainCaption(LangText(1030)),
                                         PlainCaption(LangText(1031)));
}

}  // namespace

QString PortOpenFailedText(const PortOpenFailure& failure) {
    QStringList lines;
    const QString headline = LangText(2002);
    if (!headline.isEmpty()) lines << headline;
    // With no port chosen there is no name or path to report, so the text ends after the advice.
    if (failure.cause == PortOpenCause::NoPortChosen) {
        lines << LangText(9106).arg(PortChoiceCommand());
        return lines.join(QStringLiteral("\r\n"));
    }

    const QString name = QStringLiteral("COM") + IntText(failure.port);
    // Both values go in with one arg call, so a '%1' inside the path is not taken for a
    // placeholder.
    lines << (failure.path.isEmpty() ? LangText(9101).arg(name)
                                     : LangText(9100).arg(name, failure.path));
    switch (failure.cause) {
        case PortOpenCause::Missing:
            lines << LangText(9102).arg(PortChoiceCommand());
            break;
        case PortOpenCause::Permission:
            lines << LangText(9103) << QString::fromLatin1(kAddToDialoutCommand);
            break;
        case PortOpenCause::Busy:
            lines << LangText(9104);
            break;
        default:
            lines << LangText(9105).arg(failure.systemText);
            break;
    }
    return lines.join(QStringLiteral("\r\n"));
}

void TellPortOpenFailed(const SerialPort* port, ExchangeQuestions& questions) {
    PortOpenFailure failure;
    if (port != nullptr) {
        failure = port->OpenFailure();
    } else {
        failure.cause = PortOpenCause::Other;
        failure.port = ComPort;
        failure.systemText = QStringLiteral("the serial port is not available");
    }
    if (failure.cause == PortOpenCause::None) failure.cause = PortOpenCause::Other;
    // Lives until the function returns, and so spans the message: while a prompt is open,
    // RadioLink drops incoming bytes and puts its time-out off.
    LinkPrompt prompt;
    questions.Tell(PortOpenFailedText(failure), MsgIcon::None);
}

QString PortFailedText(const QString& reason) {
    if (LangSlot() == 2)
        return QStringLiteral("串口在通信中出错：%1\r\n请检查编程线和串口适配器。").arg(reason);
    return QStringLiteral(
               "The serial port failed during the transfer: %1\r\n"
               "Check the programming cable and the serial adapter.")
        .arg(reason);
}

}  // namespace meridant
