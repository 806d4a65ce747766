#include "link/exchange/identification.h"

#include <QTimer>

#include "link/exchange/radio_exchange.h"
#include "model/fixed_text.h"
#include "model/language.h"
#include "model/message_tables.h"
#include "model/model_band.h"
#include "model/program_settings.h"
#include "platform/message_box.h"

namespace meridant {

int16_t RadioBandCode = 0;
QString RadioBandText;
bool RadioKilled = false;
bool RadioStunned = false;
bool PasswordEntered = false;

namespace {

uint8_t ByteAt(const QByteArray& bytes, qsizetype i) { return static_cast<uint8_t>(bytes.at(i)); }

bool IsEndByte(uint8_t b) { return b == 0x00 || b == 0xFF; }

}  // namespace

QString NormalizeModelCode(const QString& code) {
    const QString trimmed = TrimFixed(code);
    if (trimmed == QLatin1String("REREZAR")) return QStringLiteral("ZIRIRE");
    return trimmed;
}

bool IsSameModel(const QString& a, const QString& b) {
    return NormalizeModelCode(a) == NormalizeModelCode(b);
}

bool IsSameVersion(const QString& text, const QString& version) { return text == version; }

bool StoreIdentFields(const QByteArray& reply) {
    if (reply.size() != 16 || ByteAt(reply, 0) != 0x49 || ByteAt(reply, 15) != 0x06) return false;

    // Model code: bytes 1..7 up to the first 00h or FFh.
    QByteArray model;
    for (int i = 1; i <= 7 && !IsEndByte(ByteAt(reply, i)); ++i) model.append(reply.at(i));
    RadioModelCode = NormalizeModelCode(QString::fromLatin1(model));

    RadioBandCode = ByteAt(reply, 8);
    RadioBandText = BandTextOf(RadioBandCode);

    // Version: bytes 9..12 without any 00h or FFh (later bytes still count).
    QByteArray version;
    for (int i = 9; i <= 12; ++i)
        if (!IsEndByte(ByteAt(reply, i))) version.append(reply.at(i));
    RadioVersion = QString::fromLatin1(version);

    const uint8_t flags = ByteAt(reply, 14);
    RadioKilled = (flags & 0x01) != 0;
    RadioStunned = (flags & 0x02) != 0;
    return true;
}

bool CheckRadioIdent() {
    if (RadioLink* link = TheRadioLink()) link->WaitTimer()->Stop();
    LinkPrompt prompt;
    bool result = true;

    const bool sameModel = IsSameModel(ModelName, RadioModelCode);
    const QString programVersion = QString::fromLatin1(kProgramVersion);
    if (!sameModel || !IsSameVersion(programVersion, RadioVersion)) {
        QString text;
        if (!sameModel)
            text = CurrentMsg(MsgTables.ModelWrongText) + QStringLiteral("\r\nPC is ") +
                   ModelDisplayNameOf(ModelName) + QStringLiteral("\r\nRadio is ") +
                   ModelDisplayNameOf(RadioModelCode);
        else
            text = CurrentMsg(MsgTables.VersionWrongText) + QStringLiteral("\r\nPC is ") +
                   programVersion + QStringLiteral("\r\nRadio is ") + RadioVersion;
        MsgBox(text, MsgButtons::OK, MsgIcon::None);
        result = false;
    }

    // A write needs a radio of the configuration's band variant. A read takes the radio's
    // band variant over, so it refuses a band code that names none (0..7) rather than leave
    // the configuration without a band.
    const bool bandOutside = RadioBandCode < 0 || RadioBandCode >= kBandVariantCount;
    if ((CommOperation == kCommWrite && RadioBandCode != BandIndex) ||
        (CommOperation == kCommRead && bandOutside)) {
        MsgBox(CurrentMsg(MsgTables.BandWrongText), MsgButtons::OK, MsgIcon::Exclamation);
        result = false;
    }

    if (CommOperation == kCommWrite && result) {
        if (RadioKilled) {
            MsgBox(CurrentMsg(MsgTables.RadioKilledText), MsgButtons::OK, MsgIcon::None);
            result = false;
        } else if (RadioStunned) {
            MsgBox(CurrentMsg(MsgTables.RadioStunnedText), MsgButtons::OK, MsgIcon::None);
            result = false;
        }
    }
    return result;
}

QString RadioPasswordOf(const QByteArray& reply) {
    // Data bytes 12..15 of the block (radio addresses 004Ch..004Fh) are frame bytes 16..19.
    // A reply too short to hold the whole password gives no password at all.
    QByteArray bytes;
    if (reply.size() < 20) return QString();
    for (int i = 16; i <= 19; ++i) {
        if (IsEndByte(ByteAt(reply, i))) break;
        bytes.append(reply.at(i));
    }
    return TrimFixed(AnsiText(bytes));
}

bool IsPasswordOk(const QByteArray& reply) {
    const QString password = RadioPasswordOf(reply);
    if (password.isEmpty()) return true;
    return password == ProgrammingPassword;
}

}  // namespace meridant
