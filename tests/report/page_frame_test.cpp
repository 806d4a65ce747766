// The report's page frame: title block, footer, rows, switch words and the splitting of
// printed texts into lines.
#include <QLocale>

#include "report_fixture.h"

namespace meridant::test {
namespace {

using PageFrameTest = ReportTest;

TEST_F(PageFrameTest, TitleBlockIsCentredBoldAndItsRowsShareTheirLines) {
    StartRecording();
    PrintPageTitle();

    ASSERT_EQ(log.lines.size(), 8u);
    const PrintedLine& title = log.lines[0];
    EXPECT_EQ(title.text, QStringLiteral("MERIDANT Radio Programming Information\r\n"));
    EXPECT_EQ(title.size, 25);
    EXPECT_TRUE(title.bold);
    EXPECT_DOUBLE_EQ(title.y, 280);  // 2 % of the height
    // Centred: (10000 - 38 characters x 250) / 2.
    EXPECT_DOUBLE_EQ(title.x, 250);

    const PrintedLine& date = log.lines[1];
    const QString expectedDate =
        QLocale::system().toString(FixedReportTime().date(), QLocale::ShortFormat);
    EXPECT_TRUE(date.text.startsWith(expectedDate + QStringLiteral("    ")))
        << date.text.toStdString();
    EXPECT_TRUE(date.text.contains(QStringLiteral("07:09"))) << date.text.toStdString();
    EXPECT_TRUE(date.text.endsWith(kCrLf));
    EXPECT_EQ(Percent(date.x), 75);
    EXPECT_DOUBLE_EQ(date.y, 280 + 2 * 500);  // below the title and its empty line
    EXPECT_EQ(date.size, 10);
    EXPECT_TRUE(date.bold);

    const double firstRow = date.y + 2 * 200;
    const struct {
        QString label;
        QString value;
    } rows[] = {{QStringLiteral("Model Type"), QStringLiteral("MERI-DANT")},
                {QStringLiteral("Frequency"), BandText},
                {QStringLiteral("File Name"), QStringLiteral("new.dat") + kCrLf}};
    for (size_t i = 0; i < 3; ++i) {
        const PrintedLine& label = log.lines[2 + 2 * i];
        const PrintedLine& value = log.lines[3 + 2 * i];
        SCOPED_TRACE(rows[i].label.toStdString());
        EXPECT_EQ(label.text, rows[i].label);
        EXPECT_EQ(value.text, rows[i].value);
        EXPECT_EQ(Percent(label.x), 8);
        EXPECT_EQ(Percent(value.x), 25);
        EXPECT_DOUBLE_EQ(label.y, firstRow + 200 * static_cast<double>(i));
        EXPECT_DOUBLE_EQ(value.y, label.y);
        EXPECT_TRUE(label.bold && value.bold);
        EXPECT_EQ(label.size, 10);
    }
    // One empty line below the block, at 10 points regular.
    EXPECT_DOUBLE_EQ(ReportPrinter->CurrentY(), firstRow + 4 * 200);
    EXPECT_EQ(ReportPrinter->FontSize(), 10);
    EXPECT_FALSE(ReportPrinter->FontBold());
}

TEST_F(PageFrameTest, ChineseTitleBlockDiffersOnlyInTitleAndLabels) {
    DataFileName = QStringLiteral("/data/radio one.dat");
    StartRecording();
    PrintPageTitle();
    const std::vector<PrintedLine> english = log.lines;
    log.lines.clear();
    SetLanguage(2);
    ReportPrinter->SetCurrentY(0);
    PrintPageTitle();
    const std::vector<PrintedLine>& chinese = log.lines;

    ASSERT_EQ(chinese.size(), english.size());
    EXPECT_EQ(chinese[0].text, QStringLiteral("MERIDANT 对讲机编程信息\r\n"));
    EXPECT_EQ(chinese[2].text, QStringLiteral("机型类型"));
    EXPECT_EQ(chinese[4].text, QStringLiteral("频率"));
    EXPECT_EQ(chinese[6].text, QStringLiteral("文件名"));
    EXPECT_EQ(chinese[7].text, QStringLiteral("/data/radio one.dat\r\n"));
    for (size_t i = 1; i < english.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(chinese[i].x, english[i].x);
        EXPECT_EQ(chinese[i].y, english[i].y);
        EXPECT_EQ(chinese[i].bold, english[i].bold);
        if (i % 2 == 1) {
            EXPECT_EQ(chinese[i].text, english[i].text);  // date and values
        }
    }
}

TEST_F(PageFrameTest, FooterShowsTheJobsPageNumberCentredNearTheBottom) {
    StartRecording();
    ReportPrinter->NewPage();
    ReportPrinter->NewPage();
    ReportPrinter->NewPage();
    PrintPage();
    ASSERT_EQ(log.lines.size(), 1u);
    const PrintedLine& footer = log.lines[0];
    EXPECT_EQ(footer.page, 4);
    EXPECT_EQ(footer.text, QStringLiteral("- 4 -"));
    EXPECT_DOUBLE_EQ(footer.y, 13580);  // 97 % of the height
    EXPECT_DOUBLE_EQ(footer.x, (10000 - 5 * 100) / 2.0);
    EXPECT_EQ(footer.size, 10);
    EXPECT_FALSE(footer.bold);
}

TEST_F(PageFrameTest, RowColumnsGoBackToTheRoundedLineTop) {
    StartRecording();
    for (const double top : {1234.5, 1235.5, 1234.4}) {
        log.lines.clear();
        ReportPrinter->SetCurrentY(top);
        PrintRow(
            {{10, QStringLiteral("Label")}, {30, QString()}, {55, QStringLiteral("x") + kCrLf}});
        const int32_t rounded = static_cast<int32_t>(std::nearbyint(top));  // halves to even
        SCOPED_TRACE(top);
        EXPECT_EQ(PrintLineY, rounded);
        ASSERT_EQ(log.lines.size(), 3u);  // the empty cell prints too
        EXPECT_EQ(log.lines[0].y, top);
        EXPECT_EQ(log.lines[1].y, rounded);
        EXPECT_EQ(log.lines[2].y, rounded);
        EXPECT_EQ(Percent(log.lines[1].x), 30);
        EXPECT_EQ(Percent(log.lines[2].x), 55);
        // The last cell's CR LF leaves one empty line below the row.
        EXPECT_EQ(ReportPrinter->CurrentY(), rounded + 2 * 200);
    }
    EXPECT_EQ(PrintLineY, 1234);
}

TEST_F(PageFrameTest, SwitchWordsFollowTheLanguageAndOddValuesPrintAsNumbers) {
    const struct {
        int lang;
        int value;
        const char* word;
    } cases[] = {{1, 0, "OFF"}, {1, 1, "ON"}, {2, 0, "关"},
                 {2, 1, "开"},  {1, 2, "2"},  {2, -1, "-1"}};
    for (const auto& c : cases) {
        SetLanguage(c.lang);
        EXPECT_EQ(SwitchText(c.value), QString::fromUtf8(c.word)) << c.lang << ' ' << c.value;
    }
}

TEST(PrintedLinesTest, CrLfAndLineFeedEndLines) {
    const struct {
        QString text;
        QStringList lines;
    } cases[] = {
        {QStringLiteral("A"), {QStringLiteral("A")}},
        {QStringLiteral("A\r\n"), {QStringLiteral("A"), QString()}},
        {QStringLiteral("A\r\n\r\n"), {QStringLiteral("A"), QString(), QString()}},
        {QStringLiteral("\r\n"), {QString(), QString()}},
        {QStringLiteral("one\ntwo"), {QStringLiteral("one"), QStringLiteral("two")}},
        {QString(), {QString()}},
    };
    for (const auto& c : cases) EXPECT_EQ(PrintedLines(c.text), c.lines) << c.text.toStdString();
}

}  // namespace
}  // namespace meridant::test
