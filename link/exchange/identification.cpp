#include "link/exchange/identification.h"

#include "link/exchange/comm_operation.h"
#include "model/band_checks.h"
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

// Where the password lies in the data of block 0040h (radio addresses 004Ch..004Fh).
constexpr int kPasswordFirst = 12;
constexpr int kPasswordLength = 4;

}  // namespace

std::optional<RadioIdent> ParseIdentReply(const RadioAnswer& reply) {
    if (reply.kind != AnswerKind::IdentReply) return std::nullopt;
    const QByteArray& bytes = reply.bytes;
    RadioIdent ident;
    // Model code: bytes 1..7 up to the first 00h or FFh.
    QByteArray model;
    for (int i = 1; i <= 7 && !IsEndByte(ByteAt(bytes, i)); ++i) model.append(bytes.at(i));
    ident.modelCode = NormalizeModelCode(QString::fromLatin1(model));
    ident.bandCode = ByteAt(bytes, 8);
    // Version: bytes 9..12 without any 00h or FFh (later bytes still count).
    QByteArray version;
    for (int i = 9; i <= 12; ++i)
        if (!IsEndByte(ByteAt(bytes, i))) version.append(bytes.at(i));
    ident.version = QString::fromLatin1(version);
    const uint8_t flags = ByteAt(bytes, 14);
    ident.killed = (flags & 0x01) != 0;
    ident.stunned = (flags & 0x02) != 0;
    return ident;
}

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

std::vector<IdentRefusal> IdentRefusals(const RadioIdent& ident, int32_t op) {
    std::vector<IdentRefusal> refusals;

    const bool sameModel = IsSameModel(ModelName, ident.modelCode);
    const QString programVersion = QString::fromLatin1(kProgramVersion);
    if (!sameModel || !IsSameVersion(programVersion, ident.version)) {
        if (!sameModel)
            refusals.push_back({CurrentMsg(MsgTables.ModelWrongText) +
                                    QStringLiteral("\r\nPC is ") + ModelDisplayNameOf(ModelName) +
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

QString RadioPasswordOf(const ReadReply& reply) {
    // A reply too short to hold the whole password gives no password at all.
    QByteArray bytes;
    if (reply.data.size() < kPasswordFirst + kPasswordLength) return QString();
    for (int i = kPasswordFirst; i < kPasswordFirst + kPasswordLength; ++i) {
        if (IsEndByte(ByteAt(reply.data, i))) break;
        bytes.append(reply.data.at(i));
    }
    return TrimFixed(AnsiText(bytes));
}

bool IsPasswordOk(const ReadReply& reply) {
    const QString password = RadioPasswordOf(reply);
    if (password.isEmpty()) return true;
    return password == ProgrammingPassword;
}

bool AdoptRadioIdent(ExchangeQuestions& questions) {
    // A band code that names no band variant would leave the configuration without band
    // limits: such a radio is refused like one of another band.
    if (RadioBandCode < 0 || RadioBandCode >= kBandVariantCount) {
        questions.Tell(CurrentMsg(MsgTables.BandWrongText), MsgIcon::Exclamation);
        return false;
    }
    ModelName = RadioModelCode;
    ModelDisplayName = ModelDisplayNameOf(ModelName);
    BandText = RadioBandText;
    BandIndex = RadioBandCode;
    ParseBandLimits();
    return true;
}

}  // namespace meridant
