#pragma once
// The radio's identification (model, band variant, firmware version, killed and stunned flags)
// as its identification reply reports it, the checks that decide whether the program may talk
// to the radio, the programming password read from the radio's information area, and the
// identification taken over by the configuration after a read.
#include <QByteArray>
#include <QString>
#include <cstdint>
#include <optional>
#include <vector>

#include "link/exchange/exchange_questions.h"
#include "link/exchange/radio_answers.h"
#include "platform/message_box.h"

namespace meridant {

// The firmware version this program serves; the radio must report exactly this text.
inline constexpr const char* kProgramVersion = "V100";

// Fields of the last recognised identification reply (RadioModelCode and RadioVersion are
// declared with the program settings). They keep their values after the exchange.
extern int16_t RadioBandCode;  // band variant 0..7 as reported (other values are refused)
extern QString RadioBandText;  // band text of RadioBandCode, empty outside 0..7
extern bool RadioKilled;       // flag byte bit 0
extern bool RadioStunned;      // flag byte bit 1

// Password state: the password typed in the password dialog, kept for the rest of the run,
// and whether the dialog was last closed with OK.
extern bool PasswordEntered;

// What an identification reply reports.
struct RadioIdent {
    QString modelCode;  // bytes 1..7 up to the first 00h or FFh, normalised
    int16_t bandCode = 0;
    QString version;  // bytes 9..12 without any 00h or FFh
    bool killed = false;
    bool stunned = false;
};
// The fields of an identification reply as the line keeper parsed it; nothing for another
// answer.
std::optional<RadioIdent> ParseIdentReply(const RadioAnswer& reply);

// The model code with trailing blanks removed and cut at a NUL; "REREZAR" reads as "ZIRIRE".
QString NormalizeModelCode(const QString& code);
bool IsSameModel(const QString& a, const QString& b);
bool IsSameVersion(const QString& text, const QString& version);

// Stores what an identification reply reported as the fields above.
void StoreIdentFields(const RadioIdent& ident);

// One message refusing the radio.
struct IdentRefusal {
    QString text;
    MsgIcon icon = MsgIcon::None;
};
// The checks of operation `op` (kComm...) on what the radio reported, in their order: the
// messages that refuse it; none when the program may talk to the radio.
std::vector<IdentRefusal> IdentRefusals(const RadioIdent& ident, int32_t op);

// The radio's programming password taken from the read reply for block 0040h: data bytes
// 12..15 up to the first 00h or FFh, read in the code page of the program's language, trailing
// blanks removed. Empty: the radio has none.
QString RadioPasswordOf(const ReadReply& reply);
// True when the radio has no password or it equals ProgrammingPassword (case-sensitive).
bool IsPasswordOk(const ReadReply& reply);

// Takes over the model code and band variant the radio reported, before GetCommData. A band
// code outside 0..7 is not taken over: `questions` is told the band-wrong message, nothing
// changes and the result is false, upon which the read must end as failed without unpacking.
bool AdoptRadioIdent(ExchangeQuestions& questions);

}  // namespace meridant
