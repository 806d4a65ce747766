#pragma once
// The radio's identification (model, band variant, firmware version, killed and stunned flags)
// as its identification reply reports it, the checks that decide whether the program may talk
// to the radio, and the programming password read from the radio's information area.
#include <QByteArray>
#include <QString>
#include <cstdint>
#include <vector>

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

// The model code with trailing blanks removed and cut at a NUL; "REREZAR" reads as "ZIRIRE".
QString NormalizeModelCode(const QString& code);
bool IsSameModel(const QString& a, const QString& b);
bool IsSameVersion(const QString& text, const QString& version);

// Stores what an identification reply reported as the fields above.
void StoreIdentFields(const RadioIdent& ident);
// The same from the bytes of an identification reply; false, storing nothing, for any other
// array.
bool StoreIdentFields(const QByteArray& reply);

// One message refusing the radio.
struct IdentRefusal {
    QString text;
    MsgIcon icon = MsgIcon::None;
};
// The checks of operation `op` (kComm...) on what the radio reported, in their order: the
// messages that refuse it; none when the program may talk to the radio.
std::vector<IdentRefusal> IdentRefusals(const RadioIdent& ident, int32_t op);

// Stores what the radio reported and makes the checks of the running operation, telling their
// messages through the exchange's questions; false ends the exchange.
bool CheckRadioIdent(const RadioIdent& ident);

// The radio's programming password taken from a recognised reply for block 0040h: data bytes
// 12..15 up to the first 00h or FFh, read in the code page of the program's language, trailing
// blanks removed. Empty: the radio has none.
QString RadioPasswordOf(const QByteArray& reply);
// True when the radio has no password or it equals ProgrammingPassword (case-sensitive).
bool IsPasswordOk(const QByteArray& reply);

}  // namespace meridant
