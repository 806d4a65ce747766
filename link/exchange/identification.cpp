#include "link/exchange/identification.h"

#include "link/exchange/exchange_questions.h"
#include "link/exchange/radio_exchange.h"
#include "model/fixed_text.h"
#include "model/language.h"
#include "model/message_tables.h"
#include "model/model_band.h"
#include "model/program_settings.h"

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

void StoreIdentFields(const RadioIdent& ident) {
    RadioModelCode = ident.modelCode;
    RadioBandCode = ident.bandCode;
    RadioBandText = BandTextOf(RadioBandCode);
    RadioVersion = ident.version;
    RadioKilled = ident.killed;
    RadioStunned = ident.stunned;
}

bool StoreIdentFields(const QByteArray& reply) {
    const std::optional<RadioIdent> ident = ParseIdentReply(reply);
    if (!ident) return false;
    StoreIdentFields(*ident);
    return true;
}

std::vector<IdentRefusal> IdentRefusals(const RadioIdent& ident, int32_t op) {
    std::vector<IdentRefusal> refusals;

    const bool sameModel = IsSameModel(ModelName, ident.modelCode);
    const QString programVersion = QString::fromLatin1(kProgramVersion);
    if (!sameModel || !IsSameVersion(programVersion, ident.version)) {
        if (!sameModel)
            refusals.push_back({CurrentMsg(MsgTables.ModelWrongText) + QStringLiteral("\r\nPC is ") +
                                    ModelDisplayNameOf(ModelName) +
                                    QStringLiteral("\r\nRadio is ") +
                                    ModelDisplayNameOf(ident.modelCode),
                                MsgIcon::None});
        else
            refusals.push_back({CurrentMsg(MsgTables.VersionWrongText) +
                                    QStringLiteral("\r\nPC is ") + programVersion +
                                    QStringLiteral("\r\nRadio is ") + ident.version,
                                MsgIcon::None});
    }

    // A write needs a radio of the configuration's band variant. A read takes the radio's
    // band variant over, so it refuses a band code that names none (0..7) rather than leave
    // the configuration without a band.
    const bool bandOutside = ident.bandCode < 0 || ident.bandCode >= kBandVariantCount;
    if ((op == kCommWrite && ident.bandCode != BandIndex) || (op == kCommRead && bandOutside))
        refusals.push_back({CurrentMsg(MsgTables.BandWrongText), MsgIcon::Exclamation});

    if (op == kCommWrite && refusals.empty()) {
        if (ident.killed)
            refusals.push_back({CurrentMsg(MsgTables.RadioKilledText), MsgIcon::None});
        else if (ident.stunned)
            refusals.push_back({CurrentMsg(MsgTables.RadioStunnedText), MsgIcon::None});
    }
    return refusals;
}

bool CheckRadioIdent(const RadioIdent& ident) {
    StoreIdentFields(ident);
    const std::vector<IdentRefusal> refusals = IdentRefusals(ident, CommOperation);
    for (const IdentRefusal& refusal : refusals)
        CurrentExchangeQuestions().Tell(refusal.text, refusal.icon);
    return refusals.empty();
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
