#pragma once
// Texts that the radio holds as bytes of a Windows ("ANSI") code page, made readable: Windows-1252
// for the English program, GBK for the Chinese one. GBK is read as GB18030, which contains it: a
// Chinese character takes two bytes. A byte that begins no valid character of the code page is
// shown as its Windows-1252 character, so that every byte stays visible and none is lost.
#include <QByteArray>
#include <QString>

namespace meridant {

enum class AnsiCodePage {
    Windows1252,  // English
    Gbk,          // Chinese (CP936)
};

// The text of `bytes` in `codePage`, one character for every character the bytes encode. A NUL
// byte gives a NUL character; nothing is cut or trimmed.
QString AnsiToText(const QByteArray& bytes, AnsiCodePage codePage);

}  // namespace meridant
