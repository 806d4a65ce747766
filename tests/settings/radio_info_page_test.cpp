// The radio-information page: its captions in both languages, the values it shows from
// RadioInfo, and that it shows without changing anything.
#include "settings/radio_info_page.h"

#include <gtest/gtest.h>

#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>

#include "link/image/radio_image.h"
#include "model/language.h"
#include "model/model_band.h"
#include "model/new_document.h"
#include "model/program_settings.h"
#include "model/records.h"

namespace meridant::test {
namespace {

// These tests fill the global RadioInfo, build an FrmEMG and read back what its boxes, lists and
// labels show. The language has to be set before the page is built, because captions and text
// decoding are checked right after construction. The fixture starts each test in English with an
// empty record and restores both afterwards, since these globals outlive the test. It does not
// reset CurData or the radio image, so a test that needs a known image clears it first.
class RadioInfoPageTest : public ::testing::Test {
protected:
    void SetUp() override {
        SetLanguage(1);
        InitButtonCaptions();
        RadioInfo = RadioInfoRec{};
        ModelDisplayName = QStringLiteral("RIDANT");
    }
    void TearDown() override {
        SetLanguage(1);
        RadioInfo = RadioInfoRec{};
    }
};

// Codes 0 to 7 select their own entry and all others fall back to entry 0. The samples include 8,
// just past the end, and -32768, the lowest value the 16-bit field can hold.
TEST_F(RadioInfoPageTest, BandCodeOutsideTheListShowsTheFirstBand) {
    for (const int code : {0, 1, 5, 7, 8, 16, 255, -1, -32768}) {
        RadioInfo.BandCode = static_cast<int16_t>(code);
        FrmEMG page;
        ASSERT_EQ(page.Combo1[1]->count(), kBandVariantCount);
        EXPECT_EQ(page.Combo1[1]->currentText(), BandTextOf(code >= 0 && code <= 7 ? code : 0))
            << code;
    }
    // The loop compares the page with the same function that supplies the text, so one literal
    // pins the actual wording.
    EXPECT_EQ(BandTextOf(0), "UHF(400 - 480 MHz) VHF(136 - 174 MHz)");
}

TEST_F(RadioInfoPageTest, CaptionsFollowTheLanguage) {
    struct Case {
        int lang;
        QString title;
        QString areaLabel;
        QString description2;
        QString frame;
        QString close;
    };
    for (const Case& c :
         {Case{1, "Embedded Message", "Area Code", "Description", "Dealer Information", "&Close"},
          Case{2, "嵌入信息", "销售区号", "", "经销商信息", "关闭(&C)"}}) {
        SetLanguage(c.lang);
        FrmEMG page;
        EXPECT_EQ(page.windowTitle(), c.title);
        EXPECT_EQ(page.Label2->text(), c.areaLabel);
        EXPECT_EQ(page.Label1[7]->text(), c.description2);
        EXPECT_EQ(page.Frame1->title(), c.frame);
        EXPECT_EQ(page.CommandClose->text(), c.close);
        EXPECT_TRUE(page.CommandHelp->isHidden());
    }
    // The loop ends in Chinese. Switching back takes a new page as well, because the one from the
    // loop is already gone.
    SetLanguage(1);
    FrmEMG page;
    EXPECT_EQ(page.Label1[4]->text(), "Producted Date");
    EXPECT_EQ(page.Label1[13]->text(), "Seller");
}

TEST_F(RadioInfoPageTest, LabelsEndFiftyTwipsLeftOfTheirBoxes) {
    FrmEMG page;
    // Integer division gives 3 pixels, not 3.33, so the expected gap is a whole number.
    const int gap = 50 / 15;
    // QRect's right() is the last pixel inside the rectangle, x + width - 1, so adding 1 gives the
    // edge where the gap begins.
    EXPECT_EQ(page.Label2->geometry().right() + 1, page.Text1[0]->x() - gap);
    for (int i = 0; i <= 9; ++i)
        EXPECT_EQ(page.Label1[i]->geometry().right() + 1, page.Text1[0]->x() - gap) << i;
    for (int i = 10; i <= 13; ++i) {
        EXPECT_EQ(page.Label1[i]->parentWidget(), page.Frame1);
        // Positions are relative to the parent widget, so labels inside the frame are measured
        // against Text1[8] instead of Text1[0].
        EXPECT_EQ(page.Label1[i]->geometry().right() + 1, page.Text1[8]->x() - gap) << i;
    }
}

TEST_F(RadioInfoPageTest, ShowsTheFieldsReadOnlyAndLoadedHidden) {
    // The explicit length keeps the eight zero bytes, which must not appear in the box. Fields
    // holding nothing but spaces or zero bytes show as empty, yet the trailing space of the
    // version text stays.
    RadioInfo.Serial.AssignBytes(QByteArray("12345678\0\0\0\0\0\0\0\0", 16));
    RadioInfo.ProducedDate = QString(16, ' ');
    RadioInfo.MaintainedDate.AssignBytes(QByteArray(16, '\0'));
    RadioInfo.Description = QStringLiteral("Battery contact");
    RadioInfo.Version = QStringLiteral("V100 ");
    RadioInfo.AreaCode = QStringLiteral("0755") + QChar(0);
    RadioInfo.ManufactureCode = QStringLiteral("M01");
    RadioInfo.UserCode = QStringLiteral("U2");
    RadioInfo.DealerCode = QStringLiteral("D3");
    RadioInfo.StockDate = QStringLiteral("2024-01-02");
    RadioInfo.SellDate = QStringLiteral("2024-02-03");
    RadioInfo.Seller = QStringLiteral("Lee");
    ModelDisplayName = QStringLiteral("Shown model");
    const RadioInfoRec info = RadioInfo;
    const RadioData data = CurData;

    FrmEMG page;
    EXPECT_FALSE(page.isVisible());
    const QStringList expected{"0755", "12345678", "",   "",           "Battery contact", "V100 ",
                               "M01",  "U2",       "D3", "2024-01-02", "2024-02-03",      "Lee"};
    for (int i = 0; i < 12; ++i) EXPECT_EQ(page.Text(i), expected[i]) << i;
    // Indexes outside 0 to 11 give an empty text, so a caller may ask for one without a range
    // check of its own.
    EXPECT_EQ(page.Text(12), "");
    EXPECT_EQ(page.Text(-1), "");
    ASSERT_EQ(page.Combo1[0]->count(), 1);
    EXPECT_EQ(page.Combo1[0]->currentText(), "Shown model");
    for (int i = 0; i < 12; ++i) {
        // The description at index 4 sits in a separate control, Text1_4, which is checked after
        // the loop.
        if (i != 4) {
            EXPECT_FALSE(page.Text1[i]->isEnabled()) << i;
        }
    }
    EXPECT_FALSE(page.Text1_4->isEnabled());
    EXPECT_FALSE(page.Combo1[0]->isEnabled());
    EXPECT_FALSE(page.Combo1[1]->isEnabled());

    // A refresh shows the current values.
    RadioInfo.Seller = QStringLiteral("Wang");
    page.ShowByData();
    EXPECT_EQ(page.Text(11), "Wang");
    // The change was made by the test, so it is undone here; otherwise the comparison with the
    // saved record below would fail.
    RadioInfo.Seller = info.Seller;

    page.CommandClose_Click();
    EXPECT_EQ(page.result(), QDialog::Accepted);
    EXPECT_TRUE(RadioInfo == info);
    EXPECT_TRUE(ToBytes(CurData) == ToBytes(data));
}

// A radio prepared on a Chinese system holds GBK bytes in its information area: the Chinese
// program shows them as Chinese characters, the English one as Windows-1252; a byte that begins
// no character shows as itself. Showing writes nothing, neither the image nor RadioInfo.
TEST_F(RadioInfoPageTest, InformationTextsAreReadInTheLanguagesCodePage) {
    const auto put = [](int address, const QByteArray& bytes) {
        // The loop runs over the byte array's own size, so no terminator is written. The cast to
        // uint8_t keeps bytes above 0x7F at their value where char is signed.
        for (int i = 0; i < bytes.size(); ++i) {
            RadioImage[static_cast<size_t>(address + i)] = static_cast<uint8_t>(bytes.at(i));
        }
    };
    RadioImage.fill(0);
    put(0x0019, "\xC7\xF8\xBA\xC5");                          // 区号
    put(0x0020, "20250307");                                  // serial
    put(0x0060, "\xC9\xEE\xDB\xDA\xBE\xAD\xCF\xFA\xC9\xCC");  // 深圳经销商
    // One letter, seven two-byte characters and a lone first byte make 16 bytes, which fill the
    // space up to the next field at 0x0080. The last byte has lost its partner, so it shows as Î
    // even in Chinese.
    put(0x0070, "A\xD6\xD0\xCE\xC4\xD6\xD0\xCE\xC4\xD6\xD0\xCE\xC4\xD6\xD0\xCE");  // cut in two
    put(0x0090, "\xCD\xF5\xD0\xA1\xC3\xF7");                                       // 王小明
    put(0x00A0, "\xB8\xFC\xBB\xBB\xB5\xE7\xB3\xD8 battery");                       // 更换电池
    put(0x0080, "\xFF\xFF");                                                       // erased
    // The record is filled once, before any language is chosen, and both languages read it
    // correctly. It must therefore keep the raw bytes and leave the decoding to the page.
    GetCommDataByRadioInfo();
    const auto image = RadioImage;
    const RadioInfoRec info = RadioInfo;

    struct Case {
        int lang;
        QString area, dealer, stock, seller, description;
    };
    for (const Case& c :
         {Case{2, "区号", "深圳经销商", "A中文中文中文中Î", "王小明", "更换电池 battery"},
          Case{1, "ÇøºÅ", "ÉîÛÚ¾\u00ADÏúÉÌ", "AÖÐÎÄÖÐÎÄÖÐÎÄÖÐÎ", "ÍõÐ¡Ã÷", "¸ü»»µç³Ø battery"}}) {
        SetLanguage(c.lang);
        FrmEMG page;
        EXPECT_EQ(page.Text(0), c.area) << c.lang;
        EXPECT_EQ(page.Text(1), "20250307") << c.lang;
        EXPECT_EQ(page.Text(8), c.dealer) << c.lang;
        EXPECT_EQ(page.Text(9), c.stock) << c.lang;
        // 0xFF starts no GBK character and is ÿ in Windows-1252, so the text is the same in both
        // languages.
        EXPECT_EQ(page.Text(10), "ÿÿ") << c.lang;
        EXPECT_EQ(page.Text(11), c.seller) << c.lang;
        EXPECT_EQ(page.Text(4), c.description) << c.lang;
    }
    EXPECT_TRUE(RadioImage == image);
    EXPECT_TRUE(RadioInfo == info);
}

}  // namespace
}  // namespace meridant::test
