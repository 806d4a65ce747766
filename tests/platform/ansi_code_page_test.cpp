// Texts the radio holds as bytes of the program language's code page: Windows-1252 in English,
// GBK (read as GB18030) in Chinese; bytes that begin no character are shown, never lost.
#include "platform/ansi_code_page.h"

#include <gtest/gtest.h>

#include <QSet>

namespace meridant {
namespace {

struct Case {
    const char* what;
    QByteArray bytes;
    AnsiCodePage page;
    QString text;
};

QString Utf16(std::initializer_list<char16_t> units) {
    QString text;
    for (const char16_t unit : units) text.append(QChar(unit));
    return text;
}

TEST(AnsiCodePageTest, BytesReadInTheCodePage) {
    const AnsiCodePage english = AnsiCodePage::Windows1252;
    const AnsiCodePage chinese = AnsiCodePage::Gbk;
    const Case cases[] = {
        {"ASCII", "Dealer 7", english, "Dealer 7"},
        {"ASCII", "Dealer 7", chinese, "Dealer 7"},
        {"NUL and blanks stay", QByteArray("A \0 ", 4), chinese,
         QStringLiteral("A ") + QChar(0) + ' '},
        // Windows-1252 differs from Latin-1 in 80h..9Fh.
        {"euro, quotes, trade mark", "\x80\x93\x94\x99", english, "€“”™"},
        {"Latin-1 above 9Fh", "\xE9\xFC\xFF", english, "éüÿ"},
        {"undefined in Windows-1252", "\x81\x8D\x8F\x90\x9D", english,
         Utf16({0x81, 0x8D, 0x8F, 0x90, 0x9D})},
        {"GBK in the English program", "\xD6\xD0\xCE\xC4", english, "ÖÐÎÄ"},
        // GBK: a Chinese character takes two bytes.
        {"GBK", "\xD6\xD0\xCE\xC4", chinese, "中文"},
        {"GBK among ASCII", "\xC9\xEE\xDB\xDA-1\xBE\xAD\xCF\xFA\xC9\xCC", chinese, "深圳-1经销商"},
        {"user-defined area", "\xA1\x40", chinese, Utf16({0xE4C6})},
        {"four bytes of GB18030", "\x81\x30\x81\x30", chinese, Utf16({0x0080})},
        {"beyond the basic plane", "\x90\x30\x81\x30", chinese, Utf16({0xD800, 0xDC00})},
        // Bytes that begin no character: each shown as its Windows-1252 character.
        {"erased area", "\xFF\xFF", chinese, "ÿÿ"},
        {"80h alone", "\x80", chinese, "€"},
        {"lead byte cut off at the end", "\xD6\xD0\xCE", chinese, "中Î"},
        {"lead byte before a blank", "\xD6 A", chinese, "Ö A"},
        {"lead byte before a NUL", QByteArray("\xD6\0", 2), chinese,
         QStringLiteral("Ö") + QChar(0)},
        {"four bytes cut short", "\x81\x30\x81", chinese, Utf16({0x81, '0', 0x81})},
        {"four bytes mapped to nothing", "\xFE\x39\xFE\x39", chinese, "þ9þ9"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(AnsiToText(c.bytes, c.page), c.text)
            << c.what << (c.page == chinese ? " (GBK)" : " (Windows-1252)");
    }
}

// No byte is lost or confused with another: each single byte gives one character of its own.
TEST(AnsiCodePageTest, EverySingleByteShowsAsACharacterOfItsOwn) {
    for (const AnsiCodePage page : {AnsiCodePage::Windows1252, AnsiCodePage::Gbk}) {
        QSet<QString> seen;
        for (int byte = 0; byte < 256; ++byte) {
            const QString text = AnsiToText(QByteArray(1, static_cast<char>(byte)), page);
            EXPECT_EQ(text.size(), 1) << byte;
            seen.insert(text);
        }
        EXPECT_EQ(seen.size(), 256);
    }
}

}  // namespace
}  // namespace meridant
