#pragma once
// Shown and stored forms of DTMF and 5-tone codes, hexadecimal and octal texts, the file-name
// part of a path and a few small text rules the editors and the radio image codec share.
#include <QString>
#include <cstdint>

namespace meridant {

// The text cut before its first NUL character (nothing trimmed).
QString CutAtNull(const QString& text);
// 1 when the value is greater than 0, else 0.
int IsPositive(int value);

// Stored DTMF digits use "E" for the star key and "F" for the hash key; shown ones "*" and "#".
QString DtmfToDisplay(const QString& stored);
QString DtmfFromDisplay(const QString& shown);

// True when the 5-tone code `code` carries the own ID `ownId` in one of its own-ID forms:
// five characters and the own ID (10 characters), five characters, a function character A..F
// and the own ID (11), five characters and "SelfID" (11), five characters, a function
// character and "SelfID" (12). The own ID may appear in its repeat-tone form.
bool IsSelfIdFiveTone(const QString& code, const QString& ownId);
// The code with repeat tones: RepeatToneCompress for own-ID codes, otherwise
// FiveToneRepeatForm with no prefix.
QString FiveToneToDisplay(const QString& code, const QString& ownId);
// A tone equal to the tone sent just before it becomes the repeat tone "E" (11111 gives
// 1E1E1); in a code of exactly 11 characters the sixth and seventh are kept as they are.
QString RepeatToneCompress(const QString& code);
// The cleaned code (TrimFixed) with repeat tones; `prefix` is the tone sent before the code,
// "X" for none. In a code beginning "E1" the characters from the ninth on are kept as they are.
QString FiveToneRepeatForm(const QString& code, const QString& prefix);

// Two upper-case hexadecimal digits (10 gives "0A").
QString ByteToHex(uint8_t value);
// The octal text of a 16-bit value (a negative one as its 16-bit two's complement), with "0"
// in front up to `width` characters; a longer text is returned whole.
QString ToOctalText(int16_t value, int width);
// The text after the last path separator ("\" or "/"); the whole text when there is none, an
// empty text when the path ends with a separator.
QString FileNameOfPath(const QString& path);
// The value of a numeric text as a 32-bit integer (halves to even); `defaultValue` for an
// empty text, a text that is not numeric, or a value that does not fit into 32 bits.
int32_t ValOrDefault(const QString& text, int32_t defaultValue);

}  // namespace meridant
