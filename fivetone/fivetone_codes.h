#pragma once
// The written forms of 5-tone codes as the 5-tone page works with them: the expansion of
// repeat tones, the kinds of code-list entries (data message, PTT ID, ANI, plain) and the
// texts the code list shows for each, the rewriting of codes that carry the own ID, the check
// of the eight information codes, and the codes the special-call dialog composes.
//
// A stored code uses the repeat tone "E" for a digit equal to the digit before it; the
// expanded form has every "E" replaced by the character before it. Positions are counted
// from 1 where a routine takes a position, as the page's own routines do.
#include <QString>
#include <array>
#include <vector>

#include "model/records.h"

namespace meridant {

// The placeholder the special-call dialog writes where the own ID belongs in a list entry.
inline constexpr const char* kSelfIdMark = "SelfID";

// `rLen` characters of `rStr` from position `rStart` (from 1), each repeat tone "E" replaced
// by the character before it in `rStr` (the source text, not the result). Positions past the
// end add nothing. An "E" in the first position has no character before it and stays "E".
QString Mid5ToneNoE(const QString& rStr, int rStart, int rLen);

enum class FiveToneKind { Plain, Data, PttId, Ani };

// True for a data-message code: at least 8 characters beginning "E1".
bool IsDataMessageCode(const QString& code);

// The kind of a code-list entry in use from its trimmed code and the text of the own-ID box.
// A code of one character or none is plain. A data-message code is never taken for ANI, even
// when its last digits happen to spell the own ID.
FiveToneKind EntryKind(const QString& code, const QString& ownIdText);

// The code column of a data-message entry: the called ID (positions 3 to 7, expanded), eight
// blanks, `messageLabel`, then the message decoded from the hexadecimal pairs from position 9
// on. A pair that is not two hexadecimal digits or not a printable character shows "?".
QString DataMessageCell(const QString& code, const QString& messageLabel);
// The code column of an ANI entry: positions 1 to 5 expanded, followed by position 6 when the
// code has 11 or 12 characters and does not end in "SelfID".
QString AniCell(const QString& code);
// A plain code as shown: the trimmed code cut to `codeLen` characters when longer, or padded
// on the right with "E" up to `codeLen` characters when shorter.
QString CodeToLength(const QString& code, int codeLen);

// The code a list entry keeps when the page is saved (`ownId` the own ID being stored):
// codes beginning "E2" or "E6" take the own ID after those two characters, codes that carry
// the own ID (or "SelfID") get it in place, and the result is brought into stored form. A
// code of two characters or fewer is returned as it stands.
QString SavedEntryCode(const QString& code, const QString& ownId);

// The code after the own ID changed from `prevOwnId` to `newOwnId` (codes of at least two
// characters): "E2" and "E6" codes take the new ID; a code that carries the previous own ID
// keeps its called ID (expanded) and its separator and takes the new ID. Any other code is
// returned as it stands.
QString CodeWithNewOwnId(const QString& code, const QString& prevOwnId, const QString& newOwnId);

// ---- Information codes ------------------------------------------------------------------

// The code of an information code as the page compares and shows it: the first `CodeLen`
// characters of `Code`.
QString InfoCodeText(const FiveToneSpecial& special);

// The kill, stun and wake rules over the eight information codes and the own ID: the OPTION
// keys of the messages to show, in order; none when the codes pass. A kill, stun or wake code
// equal to the own ID gives 60350 alone; otherwise a kill or stun code without a wake code
// gives 60300 and a code used by two different functions 60301.
std::vector<int> InfoCodeProblems(const std::array<FiveToneSpecial, kFiveToneSpecialCount>& codes,
                                  const QString& ownId);

// ---- Special calls ----------------------------------------------------------------------

enum class SpecialCallKind { DataMessage = 0, Ani = 1, PttId = 2 };

// Each message character as two upper-case hexadecimal digits of its character code.
QString MessageToHex(const QString& message);

// What a special call writes, for a code-list row and for a PTT-ID begin or end box.
struct SpecialCallCodes {
    QString entryCode;  // the list entry's Code (stored form)
    int entryCodeLen = 0;
    QString codeCell;  // the row's code column
    QString boxText;   // the begin or end box
};

// Composes a special call: `id` the called ID, `separator` the separator letter or an empty
// text, `message` the data message, `ownId` the text of the page's own-ID box and
// `messageLabel` the text between the ID and the message in the code column.
SpecialCallCodes ComposeSpecialCall(SpecialCallKind kind, const QString& id,
                                    const QString& separator, const QString& message,
                                    const QString& ownId, const QString& messageLabel);

}  // namespace meridant
