// The sections that print a settings page loaded hidden: function options, DTMF, radio
// information and emergency alarm.
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <set>

#include "platform/controls.h"
#include "report/report_sections.h"
#include "report_fixture.h"
#include "settings/alarm_page.h"
#include "settings/option_page.h"
#include "signalling/dtmf_page.h"

namespace meridant::test {
namespace {

// Prints one section at a time into a recorded log and compares the rows of page 1 with the texts
// the matching settings page shows. A test fills CurData or RadioInfo first, then calls Print, and
// only afterwards builds a page of its own, which loads the same data and so supplies the expected
// labels and list texts. BodyRows turns the log into rows, each a list of x positions and texts,
// and Cells writes an expected row in the same form. Literals are used where the test fixes the
// text itself.
class PageSectionTest : public ReportTest {
protected:
    // The log is emptied on each call, so a test can print twice, with other data or in another
    // language, and its checks see the last run alone.
    void Print(void (*section)()) {
        log = PrintLog{};
        StartRecording();
        section();
    }

    // The rows of page 1 below the heading, without the footer: each row's cells in order.
    std::vector<std::vector<std::pair<double, QString>>> BodyRows() const {
        std::vector<std::vector<std::pair<double, QString>>> rows;
        // Rows are told apart by their y, compared exactly. RowOf collects a whole row from one of
        // its lines, so the first line at a height adds the row and later lines at that height are
        // skipped.
        std::set<double> seen;
        const std::vector<PrintedLine> body = BodyOf(log, 1);
        for (size_t i = 1; i < body.size(); ++i) {  // body[0] is the heading
            const PrintedLine& line = body[i];
            // Footers are known by their first two characters, as in "- 1 -"; a body line
            // beginning the same way would be left out too.
            if (line.text.startsWith(QStringLiteral("- "))) continue;
            if (seen.insert(line.y).second) rows.push_back(RowOf(log, line));
        }
        return rows;
    }

    // EXPECT_EQ cannot deduce a type from a bare braced list, and the parentheses of this call
    // keep the commas inside from splitting the macro's arguments.
    static std::vector<std::pair<double, QString>> Cells(
        std::initializer_list<std::pair<double, QString>> cells) {
        return cells;
    }
};

TEST_F(PageSectionTest, OptionsPrintTwentyTwoRowsOfThePagesTexts) {
    OptionRec& o = CurData.SettingsData.Options;
    o.PowerOnText = "HELLO WORLD!";
    o.DisplayMode = 1;
    o.InternalOperation = 1;
    o.KeyInitialise = 0;
    o.TailElimination = 1;
    Print(Prt_Option);

    FrmOption page;  // what the page shows, for comparison
    EXPECT_EQ(HeadingOf(log, 1), QStringLiteral("Function Settings"));
    const auto rows = BodyRows();
    // One power-on text, one display mode, 17 lists and 3 check boxes make 22. The assertion must
    // stop the test here, as the indexing below relies on it.
    ASSERT_EQ(rows.size(), 22u);
    // Only the first seven characters are printed: "HELLO WORLD!" becomes "HELLO W".
    EXPECT_EQ(rows[0], Cells({{10, page.Label2->text()}, {35, QStringLiteral("HELLO W")}}));
    // Display mode at list position 1: the hidden variant list's text follows directly.
    ASSERT_EQ(page.Combo1[0]->currentIndex(), 1);
    EXPECT_EQ(rows[1],
              Cells({{10, page.Label1[0]->text()},
                     {50, page.Combo1[0]->currentText() + page.Combo1[18]->currentText()}}));
    // The lists that get a row of their own, in print order, filling rows 2 to 18. List 18 is
    // missing because its text was already joined to the display mode in row 1.
    const int listed[] = {1, 2, 3, 5, 8, 9, 10, 11, 12, 14, 16, 17, 19, 20, 21, 22, 23};
    for (size_t k = 0; k < std::size(listed); ++k) {
        const auto i = static_cast<size_t>(listed[k]);
        EXPECT_EQ(rows[2 + k],
                  Cells({{10, page.Label1[i]->text()}, {50, page.Combo1[i]->currentText()}}))
            << listed[k];
    }
    // The check boxes fill rows 19 to 21. The middle word differs from both others, so a box
    // printed with its neighbour's state fails.
    const char* words[] = {"ON", "OFF", "ON"};
    for (size_t i = 1; i <= 3; ++i) {
        EXPECT_EQ(rows[18 + i],
                  Cells({{10, page.Check1[i]->text()}, {55, QString::fromLatin1(words[i - 1])}}));
    }
    EXPECT_EQ(log.newPages, 1);
    EXPECT_EQ(log.Count(QStringLiteral("- 1 -")), 1);
}

TEST_F(PageSectionTest, OptionsPowerOnTextAndDisplayModeEdges) {
    OptionRec& o = CurData.SettingsData.Options;
    o.PowerOnText = "";
    o.DisplayMode = 0;
    Print(Prt_Option);
    const auto rows = BodyRows();
    ASSERT_GE(rows.size(), 2u);
    EXPECT_EQ(rows[0].at(1).second, QStringLiteral("       "));  // seven empty boxes
    FrmOption page;
    // At list position 0 nothing is appended: the cell holds the text of list 0 alone, without
    // that of list 18.
    EXPECT_EQ(rows[1].at(1).second, page.Combo1[0]->currentText());

    o.PowerOnText = "A B";
    Print(Prt_Option);
    // A short text is padded with spaces to seven characters: three from "A B" and four blanks.
    EXPECT_EQ(BodyRows()[0].at(1).second, QStringLiteral("A B    "));
}

TEST_F(PageSectionTest, DtmfPrintsItsSettingsSideToneAndTwentyCodes) {
    DtmfBlock& d = CurData.SettingsData.Dtmf;
    d.Codes[0].Code = "123E";
    d.Codes[0].Len = 4;
    d.SideTone = 1;
    d.OwnId = "456";
    Print(Prt_DTMF);

    FrmDTMF page;
    EXPECT_EQ(HeadingOf(log, 1), QStringLiteral("DTMF"));
    const auto rows = BodyRows();
    // Rows 0 to 2 are two lists and the own ID, rows 3 to 10 the lists 5 to 12, row 11 the side
    // tone and rows 12 to 31 the twenty codes.
    ASSERT_EQ(rows.size(), 32u);
    const auto label = [&](int i) { return page.Label3[static_cast<size_t>(i)]->text(); };
    const auto list = [&](int i) { return page.Combo1[static_cast<size_t>(i)]->currentText(); };
    EXPECT_EQ(rows[0], Cells({{10, label(1)}, {50, list(1)}}));  // ANI, hidden on the page
    EXPECT_EQ(rows[1], Cells({{10, label(2)}, {50, list(2)}}));
    EXPECT_EQ(rows[2], Cells({{10, label(4)}, {50, QStringLiteral("456")}}));
    for (int i = 5; i <= 12; ++i)
        EXPECT_EQ(rows[static_cast<size_t>(i - 2)], Cells({{10, label(i)}, {50, list(i)}})) << i;
    EXPECT_EQ(rows[11], Cells({{10, page.Check1->text()}, {50, QStringLiteral("ON")}}));
    // A stored E is printed as a star, so 123E becomes 123*. The literal pins this down; the loop
    // below would also pass if page and print were wrong in the same way.
    EXPECT_EQ(rows[12], Cells({{10, QStringLiteral("M1")}, {35, QStringLiteral("123*")}}));
    for (size_t i = 0; i < 20; ++i) {
        EXPECT_EQ(rows[12 + i], Cells({{10, page.Label1[i]->text()}, {35, page.Text2[i]->text()}}))
            << i;
    }
    // Neither the group selector nor the PTT-ID mode is printed.
    EXPECT_EQ(log.Count(label(3)), 0);
    EXPECT_EQ(log.newPages, 1);
}

TEST_F(PageSectionTest, RadioInformationPrintsFourteenRowsInItsOrder) {
    RadioInfo.AreaCode = QStringLiteral("86");
    RadioInfo.ManufactureCode = "MC01";
    RadioInfo.UserCode = "U7";
    // The trailing blanks are there to be dropped: the expected value below is "SN12345".
    RadioInfo.Serial = "SN12345   ";
    RadioInfo.ProducedDate = "2023-01-02";
    RadioInfo.MaintainedDate = "2024-02-03";
    RadioInfo.Version = QStringLiteral("V100");
    RadioInfo.Description = "battery";
    RadioInfo.DealerCode = "D1";
    RadioInfo.StockDate = "2023-05-06";
    RadioInfo.SellDate = "2023-07-08";
    RadioInfo.Seller = "Lee";
    // Despite its name, Prt_EMG prints the radio information; the emergency alarm is printed by
    // Prt_Alert.
    Print(Prt_EMG);

    EXPECT_EQ(HeadingOf(log, 1), QStringLiteral("Embedded Message"));
    const auto rows = BodyRows();
    ASSERT_EQ(rows.size(), 14u);
    const QStringList labels = {"Area Code",      "Manufacture Code",
                                "User Code",      "Radio Type",
                                "Frequency",      "Serial Number",
                                "Producted Date", "Maintained Date",
                                "Version",        "Maintained Description",
                                "Dealer Code",    "Stock Date",
                                "Sell Date",      "Seller"};
    // Values pair with the labels by index. Radio type and frequency, at 3 and 4, are not among
    // the fields set above; they are expected from ModelDisplayName and BandTextOf(0).
    const QStringList values = {"86",          "MC01",    "U7",         ModelDisplayName,
                                BandTextOf(0), "SN12345", "2023-01-02", "2024-02-03",
                                "V100",        "battery", "D1",         "2023-05-06",
                                "2023-07-08",  "Lee"};
    for (size_t i = 0; i < 14; ++i) {
        EXPECT_EQ(rows[i], Cells({{10, labels[static_cast<qsizetype>(i)]},
                                  {35, values[static_cast<qsizetype>(i)]}}))
            << i;
    }

    // The Chinese description label has an empty second caption: it ends in the space.
    SetLanguage(2);
    Print(Prt_EMG);
    EXPECT_EQ(HeadingOf(log, 1), QStringLiteral("嵌入信息"));
    EXPECT_EQ(BodyRows()[9].at(0).second, QStringLiteral("维修原因 "));
}

// Texts a radio prepared on a Chinese system holds in GBK print as the page shows them: Chinese
// characters in the Chinese program, Windows-1252 characters in the English one.
TEST_F(PageSectionTest, RadioInformationPrintsGbkTextsInTheLanguagesCodePage) {
    // The area code is a QString, so it carries the GBK bytes as one Latin-1 character each, while
    // the fields below take the raw bytes. Both forms must print alike.
    RadioInfo.AreaCode = QString::fromLatin1("\xC7\xF8\xBA\xC5");
    RadioInfo.DealerCode.AssignBytes("\xC9\xEE\xDB\xDA\xBE\xAD\xCF\xFA\xC9\xCC");
    // The last byte, FF, does not begin a GBK character. It is expected as ÿ in both languages
    // instead of spoiling the name before it.
    RadioInfo.Seller.AssignBytes("\xCD\xF5\xD0\xA1\xC3\xF7\xFF");
    RadioInfo.Description.AssignBytes("\xB8\xFC\xBB\xBB\xB5\xE7\xB3\xD8");
    struct Case {
        int lang;
        QString area, dealer, seller, description;
    };
    // The same bytes are printed under both languages, so only the decoding may differ. In the
    // English dealer text the byte AD is a soft hyphen, which is invisible and therefore written
    // as an escape.
    for (const Case& c : {Case{2, "区号", "深圳经销商", "王小明ÿ", "更换电池"},
                          Case{1, "ÇøºÅ", "ÉîÛÚ¾\u00ADÏúÉÌ", "ÍõÐ¡Ã÷ÿ", "¸ü»»µç³Ø"}}) {
        SetLanguage(c.lang);
        Print(Prt_EMG);
        const auto rows = BodyRows();
        ASSERT_EQ(rows.size(), 14u);
        EXPECT_EQ(rows[0].at(1), std::make_pair(35.0, c.area)) << c.lang;
        EXPECT_EQ(rows[9].at(1), std::make_pair(35.0, c.description)) << c.lang;
        EXPECT_EQ(rows[10].at(1), std::make_pair(35.0, c.dealer)) << c.lang;
        EXPECT_EQ(rows[13].at(1), std::make_pair(35.0, c.seller)) << c.lang;
    }
}

TEST_F(PageSectionTest, AlarmPrintsNineSettingsAndTheLoneWorkerBlock) {
    AlarmRec& a = CurData.SettingsData.Alarm;
    a.AutoDetect = 1;
    a.AlarmType = 2;
    Print(Prt_Alert);

    FrmAlert page;
    EXPECT_EQ(HeadingOf(log, 1), QStringLiteral("Emergency Alarm"));
    const auto rows = BodyRows();
    // Nine lists, the title of the lone worker frame, its check box and its two lists.
    ASSERT_EQ(rows.size(), 13u);
    // Counts printed rows apart from the list index, because list 7 has no row: list 6 is row 6,
    // but list 8 is row 7 and list 9 is row 8.
    size_t r = 0;
    for (size_t i = 0; i <= 9; ++i) {
        if (i == 7) continue;
        EXPECT_EQ(rows[r++],
                  Cells({{10, page.Label1[i]->text()}, {45, page.Combo1[i]->currentText()}}))
            << i;
    }
    // The frame title stands alone in its row at 10; the settings inside the frame are indented to
    // 15.
    EXPECT_EQ(rows[9], Cells({{10, page.Frame1->title()}}));
    EXPECT_EQ(rows[10], Cells({{15, page.Check1->text()}, {50, QStringLiteral("ON")}}));
    EXPECT_EQ(rows[11], Cells({{15, page.Label2[0]->text()}, {50, page.Combo2[0]->currentText()}}));
    EXPECT_EQ(rows[12], Cells({{15, page.Label2[1]->text()}, {50, page.Combo2[1]->currentText()}}));
    // Neither the emergency channel group nor the receive alarm time is printed.
    EXPECT_EQ(log.Count(page.Label1[7]->text()), 0);
    EXPECT_EQ(log.Count(page.Label1[10]->text()), 0);
    // Shows that the page really loaded the alarm type set above, so the match in row 0 was not
    // between two defaults.
    EXPECT_EQ(page.Combo1[0]->currentIndex(), 2);
}

TEST_F(PageSectionTest, PrintingLeavesTheConfigurationAsOpeningThePagesDoes) {
    // Copied once, before the first section. The sections run in turn on the same data, so a
    // change made by one still shows after the next.
    const RadioData before = CurData;
    for (auto section : {Prt_Option, Prt_EMG, Prt_Alert}) {
        Print(section);
        EXPECT_TRUE(CurData == before);
    }
    // The pages the sections loaded to read their texts must be gone when printing ends.
    EXPECT_EQ(LivePages(), QStringList());
}

}  // namespace
}  // namespace meridant::test
