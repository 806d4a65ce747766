#include "link/exchange/serial_frames.h"

#include <QRegularExpression>
#include <QStringList>
#include <optional>

#include "link/exchange/identification.h"
#include "link/exchange/radio_exchange.h"
#include "link/exchange/transfer_plan.h"
#include "link/image/radio_image.h"
#include "link/transport/port_list.h"
#include "link/transport/serial_port.h"
#include "model/language.h"
#include "model/program_settings.h"
#include "platform/message_box.h"
#include "platform/numbers.h"

namespace meridant {

int32_t CommStartAddress = 0;
int32_t CommEndAddress = 0;
int32_t CommAddress = 0;

namespace {

SerialPort* Port() {
    RadioLink* link = TheRadioLink();
    return link != nullptr ? link->MSComm1() : nullptr;
}

uint8_t AddressHigh(int32_t address) { return static_cast<uint8_t>((address >> 8) & 0xFF); }
uint8_t AddressLow(int32_t address) { return static_cast<uint8_t>(address & 0xFF); }

}  // namespace

void SendCommFrame(const QByteArray& frame, SentFrame kind) {
    if (RadioLink* link = TheRadioLink()) link->Transmit(frame, kind);
}

bool EnsureCommPortOpen() {
    SerialPort* port = Port();
    if (port == nullptr) {
        ShowPortOpenFailed(nullptr);
        return false;
    }
    if (port->PortOpen()) return true;
    if (port->SetPortOpen(true)) return true;
    ShowPortOpenFailed(port);
    return false;
}

bool InitComm() {
    switch (CommOperation) {
        case kCommRead:
            CommStartAddress = kReadFirstBlock;
            CommEndAddress = kLastBlock;
            break;
        case kCommWrite:
            CommStartAddress = kWriteFirstBlock;
            CommEndAddress = kLastBlock;
            break;
        case kCommInfo:
            CommStartAddress = kReadFirstBlock;
            CommEndAddress = image_map::kInfoEnd;
            break;
        default:
            return false;
    }
    CommAddress = CommStartAddress - (CommOperation == kCommWrite ? WriteBlockSize : ReadBlockSize);

    RadioLink* link = TheRadioLink();
    if (link == nullptr) {
        ShowPortOpenFailed(nullptr);
        return false;
    }
    link->StopTimers();
    TheExchange().step = CommStep::Idle;
    SerialPort* port = link->MSComm1();
    if (port->PortOpen()) port->SetPortOpen(false);
    port->SetCommPort(ComPort);
    port->SetHandshaking(0);
    port->SetSettings(QStringLiteral("9600,N,8,1"));
    port->SetRThreshold(1);
    if (!port->SetPortOpen(true)) {
        ShowPortOpenFailed(port);
        return false;
    }
    // Once the port is open: what the line is (a pseudo-terminal takes no time) is known then.
    ResetExchangeState();
    ResetCommRetries();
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
    TheExchange().step = CommStep::Handshake;
    TheExchange().FactoryHandshakeSent = false;
    SendCommFrame(QByteArrayLiteral("PROGRAM"), SentFrame::Handshake);
}

void SendIdentRequest() {
    SendCommFrame(QByteArray(1, static_cast<char>(kIdentRequest)), SentFrame::Ident);
}

void SendPasswordRequest() { SendReadRequest(kPasswordBlockAddress); }

void SendReadRequest(int32_t address) {
    SendCommFrame(ReadRequestFrame(address, ReadBlockSize), SentFrame::ReadRequest);
}

void SendWriteFrame(int32_t address) {
    SendCommFrame(WriteFrameOf(address), SentFrame::WriteBlock);
}

void ResendReadBlock() { SendReadRequest(CommAddress); }

void ResendWriteBlock() { SendWriteFrame(CommAddress); }

void SendEndCommand() { SendCommFrame(QByteArrayLiteral("END"), SentFrame::End); }

void SendEndAndFinish() {
    TheExchange().step = CommStep::EndFinish;
    SendEndCommand();
}

void SendEndAndRestart() {
    TheExchange().step = CommStep::EndRestart;
    SendEndCommand();
}

QByteArray ReadRequestFrame(int32_t address, int length) {
    QByteArray frame(4, 0);
    frame[0] = static_cast<char>(kReadCommand);
    frame[1] = static_cast<char>(AddressHigh(address));
    frame[2] = static_cast<char>(AddressLow(address));
    frame[3] = static_cast<char>(length & 0xFF);
    return frame;
}

QByteArray WriteFrameOf(int32_t address) {
    const int size = WriteBlockSize;
    QByteArray frame(size + kBlockFrameOverhead, 0);
    frame[0] = static_cast<char>(kWriteCommand);
    frame[1] = static_cast<char>(AddressHigh(address));
    frame[2] = static_cast<char>(AddressLow(address));
    frame[3] = static_cast<char>(size & 0xFF);
    for (int i = 0; i < size; ++i) {
        const int32_t a = address + i;
        frame[4 + i] = static_cast<char>(a >= 0 && a < kRadioImageSize ? RadioImage[a] : 0);
    }
    SetFrameChecksum(frame, 1);
    frame[size + 5] = static_cast<char>(kAck);
    return frame;
}

void SetFrameChecksum(QByteArray& frame, int first) {
    if (const std::optional<uint8_t> sum = FrameChecksum(frame, first))
        frame[frame.size() - 2] = static_cast<char>(*sum);
}

bool IsFrameChecksumOk(const QByteArray& frame, int first) {
    const std::optional<uint8_t> sum = FrameChecksum(frame, first);
    return sum && static_cast<uint8_t>(frame.at(frame.size() - 2)) == *sum;
}

bool IsLink(const QByteArray& reply) { return IsWholeAnswer(reply, AnswerKind::LinkReply); }

bool IsIdentReply(const QByteArray& reply) { return IsWholeAnswer(reply, AnswerKind::IdentReply); }

bool IsCurrentBlock(int32_t address, int length) {
    return address == CommAddress && length == ReadBlockSize;
}

bool IsReadReplyFor(const QByteArray& reply, int32_t address) {
    const std::optional<ReadReply> parsed = ParseReadReply(reply);
    return parsed && parsed->address == address && parsed->data.size() >= ReadBlockSize;
}

bool IsReadBlockReply(const QByteArray& reply) {
    const std::optional<ReadReply> parsed = ParseReadReply(reply);
    return parsed && IsCurrentBlock(parsed->address, static_cast<int>(parsed->data.size()));
}

bool IsPasswordBlockReply(const QByteArray& reply) {
    return TheExchange().step == CommStep::Password && IsReadReplyFor(reply, kPasswordBlockAddress);
}

void StoreReadBlock(const QByteArray& reply) {
    // Only a reply that passed IsReadBlockReply comes here; the checks keep a wrong call from
    // reading past the reply or writing past the image.
    for (int i = 0; i < ReadBlockSize; ++i) {
        const qsizetype from = 4 + i;
        const int32_t to = CommAddress + i;
        if (from >= reply.size() - 2 || to < 0 || to >= kRadioImageSize) break;
        RadioImage[to] = static_cast<uint8_t>(reply.at(from));
    }
}

namespace {

// A menu caption as a message names it: without its access key and trailing dots
// ("&COM Port..." gives "COM Port", "串口(&C)..." gives "串口").
QString PlainCaption(QString caption) {
    static const QRegularExpression accessKey(QStringLiteral("\\(&.\\)"));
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
    if (failure.cause == PortOpenCause::NoPortChosen) {
        lines << LangText(9106).arg(PortChoiceCommand());
        return lines.join(QStringLiteral("\r\n"));
    }

    const QString name = QStringLiteral("COM") + IntText(failure.port);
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

void ShowPortOpenFailed(const SerialPort* port) {
    PortOpenFailure failure;
    if (port != nullptr) {
        failure = port->OpenFailure();
    } else {
        failure.cause = PortOpenCause::Other;
        failure.port = ComPort;
        failure.systemText = QStringLiteral("the serial port is not available");
    }
    if (failure.cause == PortOpenCause::None) failure.cause = PortOpenCause::Other;
    LinkPrompt prompt;
    MsgBox(PortOpenFailedText(failure), MsgButtons::OK, MsgIcon::None);
}

}  // namespace meridant
