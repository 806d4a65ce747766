// The report's page frame: title block, footer, rows, switch words and the splitting of
// printed texts into lines.
#include <QLocale>

#include "report_fixture.h"

namespace meridant::test {
namespace {

using PageFrameTest = ReportTest;

// Checks the building blocks of a report page against a recording printer: title block, footer,
// rows, switch words, page breaks and line splitting. The page measures 10000 by 15000 units, and
// a line at 10 points is 200 units high, so expected positions can be worked out by hand. Tests
// print through the shared ReportPrinter and read the result from log. One that prints more than
// once clears the log and sets the vertical position itself, because both carry over from the
// previous print.
TEST_F(PageFrameTest, TitleBlockIsCentredBoldAndItsRowsShareTheirLines) {
    StartRecording();
    PrintPageTitle();

    // Title, date and three pairs of label and value. The count is fatal because the entries are
    // then read by index.
    ASSERT_EQ(log.lines.size(), 8u);
    const PrintedLine& title = log.lines[0];
    EXPECT_EQ(title.text, QStringLiteral("MERIDANT Radio Programming Information\r\n"));
    EXPECT_EQ(title.size, 25);
    EXPECT_TRUE(title.bold);
    EXPECT_DOUBLE_EQ(title.y, 300);  // 2 % of the height
    // Centred: (10000 - 38 characters x 125) / 2.
    EXPECT_DOUBLE_EQ(title.x, 2625);

    const PrintedLine& date = log.lines[1];
    // The expected date comes from the system locale, as its short format differs between
    // machines.
    const QString expectedDate =
        QLocale::system().toString(FixedReportTime().date(), QLocale::ShortFormat);
    EXPECT_TRUE(date.text.startsWith(expectedDate + QStringLiteral("    ")))
        << date.text.toStdString();
    EXPECT_TRUE(date.text.contains(QStringLiteral("07:09"))) << date.text.toStdString();
    EXPECT_TRUE(date.text.endsWith(kCrLf));
    EXPECT_EQ(Percent(date.x), 75);
    // At 25 points a line is 500 units high, and the date therefore stands at 1300.
    EXPECT_DOUBLE_EQ(date.y, 300 + 2 * 500);  // below the title and its empty line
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
        // Entries 0 and 1 are title and date; from there labels have even indexes and values odd
        // ones.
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
    // A copy is needed, since the log is cleared for the Chinese print.
    const std::vector<PrintedLine> english = log.lines;
    log.lines.clear();
    SetLanguage(2);
    // Back to the top of the page; otherwise the second block would start below the first and no
    // height would match.
    ReportPrinter->SetCurrentY(0);
    PrintPageTitle();
    const std::vector<PrintedLine>& chinese = log.lines;

    ASSERT_EQ(chinese.size(), english.size());
    EXPECT_EQ(chinese[0].text, QStringLiteral("MERIDANT 对讲机编程信息\r\n"));
    EXPECT_EQ(chinese[2].text, QStringLiteral("机型类型"));
    EXPECT_EQ(chinese[4].text, QStringLiteral("频率"));
    EXPECT_EQ(chinese[6].text, QStringLiteral("文件名"));
    EXPECT_EQ(chinese[7].text, QStringLiteral("/data/radio one.dat\r\n"));
    // Starts after the title, whose left edge depends on the length of its text.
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
    // The recording starts on page 1, so three new pages lead to page 4.
    ReportPrinter->NewPage();
    ReportPrinter->NewPage();
    ReportPrinter->NewPage();
    PrintPage();
    ASSERT_EQ(log.lines.size(), 1u);
    const PrintedLine& footer = log.lines[0];
    EXPECT_EQ(footer.page, 4);
    EXPECT_EQ(footer.text, QStringLiteral("- 4 -"));
    EXPECT_DOUBLE_EQ(footer.y, 14550);  // 97 % of the height
    // The five characters of "- 4 -" take 250 units at 10 points, which puts the footer at 4875.
    EXPECT_DOUBLE_EQ(footer.x, (10000 - 5 * 50) / 2.0);
    EXPECT_EQ(footer.size, 10);
    EXPECT_FALSE(footer.bold);
}

// The first cell prints at the exact position; the later ones return to the rounded top kept in
// PrintLineY. With halves going to the even number, 1234.5 gives 1234, 1235.5 gives 1236 and
// 1234.4 gives 1234.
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
    // The rounded top of the last row, 1234.4, remains in PrintLineY after the row is done.
    EXPECT_EQ(PrintLineY, 1234);
}

// Only 0 and 1 have words; other values print as plain numbers in either language, negative ones
// included.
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

// ---- Texts wider than their room ---------------------------------------------------------

// A line a row printed for the cell under test, relative to the row's top.
struct CellLine {
    double size;
    // Distance below the row's top. Smaller text is set lower so that its first line ends level
    // with the 10-point neighbours: at 9.7 points it is 194 units high and starts at 6.
    double dy;
    QString text;
};

TEST_F(PageFrameTest, ACellWiderThanItsRoomIsSetSmallerOrWrapped) {
    // The recording printer's characters are 5 units a point wide, a blank 50 units at 10
    // points: a cell at 10 % before one at 30 % has room for 1950 units, 39 characters at
    // 10 points; the last cell of a row has room up to the page's right edge.
    const auto a = [](int n) { return QString(n, u'A'); };
    const QString words = QStringLiteral("word word word word word word word word word word");
    const QString path = QStringLiteral("/abcdefgh/abcdefgh/abcdefgh/abcdefgh/abcdefgh/abcdefgh");
    const struct {
        const char* what;
        QString text;
        CellFit fit;
        // Puts the cell at 80 % with nothing after it. The room is then the full 2000 units
        // without a blank held back, so 41 characters fit at 9.7 points.
        bool last;
        std::vector<CellLine> lines;
        // What the whole row takes. Two wrapped lines at 8 points need 40 + 2 x 160 = 360 units,
        // more than the neighbour's single line.
        double height;
    } cases[] = {
        {"fits as it is", a(39), CellFit::Text, false, {{10, 0, a(39)}}, 200},
        {"a little smaller", a(40), CellFit::Text, false, {{9.7, 6, a(40)}}, 200},
        {"smaller down to 8 points", a(48), CellFit::Text, false, {{8.1, 38, a(48)}}, 200},
        {"wrapped at 8 points",
         a(60),
         CellFit::Text,
         false,
         {{8, 40, a(48)}, {8, 200, a(12)}},
         360},
        {"a code down to 7 points", a(49), CellFit::Code, false, {{7.9, 42, a(49)}}, 200},
        {"a code wrapped at 7 points",
         a(60),
         CellFit::Code,
         false,
         {{7, 60, a(55)}, {7, 200, a(5)}},
         340},
        {"prose wrapped at its blanks",
         words,
         CellFit::Prose,
         false,
         {{10, 0, QStringLiteral("word word word word word word word word")},
          {10, 200, QStringLiteral("word word")}},
         400},
        {"a path wrapped after a separator",
         path,
         CellFit::Text,
         false,
         {{8, 40, QStringLiteral("/abcdefgh/abcdefgh/abcdefgh/abcdefgh/abcdefgh/")},
          {8, 200, QStringLiteral("abcdefgh")}},
         360},
        {"the last cell up to the edge", a(41), CellFit::Text, true, {{9.7, 6, a(41)}}, 200},
    };
    StartRecording();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        log.lines.clear();
        ReportPrinter->SetCurrentY(1000);
        if (c.last) {
            PrintRow({{20, QStringLiteral("before")}, {80, c.text, c.fit}});
        } else {
            PrintRow({{10, c.text, c.fit}, {30, QStringLiteral("next")}});
        }
        std::vector<PrintedLine> cell;
        for (const PrintedLine& line : log.lines) {
            if (line.text == QStringLiteral("next") || line.text == QStringLiteral("before")) {
                EXPECT_EQ(line.y, 1000);  // the neighbour stays as it was
                EXPECT_EQ(line.size, 10);
            } else {
                cell.push_back(line);
            }
        }
        ASSERT_EQ(cell.size(), c.lines.size());
        for (size_t i = 0; i < cell.size(); ++i) {
            EXPECT_EQ(cell[i].text, c.lines[i].text) << i;
            // Sizes such as 9.7 have no exact binary form, so a small tolerance is allowed.
            EXPECT_NEAR(cell[i].size, c.lines[i].size, 1e-9) << i;
            EXPECT_NEAR(cell[i].y - 1000, c.lines[i].dy, 1e-6) << i;
            EXPECT_EQ(Percent(cell[i].x), c.last ? 80 : 10) << i;
        }
        // The next row must start below the tallest cell, or it would print over the wrapped
        // lines.
        EXPECT_NEAR(ReportPrinter->CurrentY(), 1000 + c.height, 1e-6);
        EXPECT_EQ(ReportPrinter->FontSize(), 10);  // the row's size again
    }
}

// A short path takes one line and the empty line below it, 400 units together. Two lines at 8
// points need 40 + 320 = 360 and fit in there; three need 520, so the block grows by 120.
TEST_F(PageFrameTest, AWrappedPathTakesTheEmptyLineBelowTheTitleBlockFirst) {
    StartRecording();
    PrintPageTitle();
    const double shortPathEnd = ReportPrinter->CurrentY();

    // The path stands at 25 %: room for 7500 units, 187 characters at 8 points.
    const struct {
        int length;
        int lines;
        double growth;
    } cases[] = {{150, 0, 0}, {200, 2, 0}, {400, 3, 120}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.length);
        DataFileName = QString(c.length, u'x');
        log = PrintLog{};
        ReportPrinter->SetCurrentY(0);
        PrintPageTitle();
        EXPECT_DOUBLE_EQ(ReportPrinter->CurrentY(), shortPathEnd + c.growth);
        QString printed;
        int printedLines = 0;
        for (const PrintedLine& line : log.lines) {
            // The path's lines are told from the other entries by their column and first letter.
            if (Percent(line.x) != 25 || !line.text.startsWith(u'x')) continue;
            EXPECT_TRUE(line.bold);
            // Drops a closing CR LF, so that the joined pieces can be compared with the whole
            // path.
            printed += PrintedLines(line.text).front();
            ++printedLines;
            EXPECT_EQ(line.size, c.lines == 0 ? 10 : 8);
        }
        EXPECT_EQ(printed, DataFileName);
        EXPECT_EQ(printedLines, c.lines == 0 ? 1 : c.lines);
        EXPECT_FALSE(ReportPrinter->FontBold());
    }
}

TEST_F(PageFrameTest, SectionPagesBreakBeforeARowThatWouldReachIntoTheFooter) {
    StartRecording();  // the footer's line starts at 14550
    // The callback prints the section's heading again on a page that a break opens.
    SectionPages pages([] { PrintSectionHeading(QStringLiteral("More")); });
    // A page without a row of the section is never left, whatever the row's height.
    ReportPrinter->SetCurrentY(14400);
    pages.Row({{10, QStringLiteral("first")}});
    EXPECT_EQ(log.Find(QStringLiteral("first")).page, 1);
    ReportPrinter->SetCurrentY(14100);
    pages.Row({{10, QStringLiteral("fits")}, {50, QStringLiteral("to the line")}});  // 14300
    pages.Row({{10, QStringLiteral("fits too")}});                                   // 14500
    EXPECT_EQ(log.newPages, 0);
    // The row would start at 14500 and end at 14700, past 14550. It moves as a whole, after the
    // footer has been printed on the page it leaves.
    pages.Row({{10, QStringLiteral("moves")}, {50, QStringLiteral("on")}});

    EXPECT_EQ(log.Find(QStringLiteral("fits too")).page, 1);
    EXPECT_EQ(log.Count(QStringLiteral("- 1 -")), 1);
    EXPECT_EQ(log.newPages, 1);
    const std::vector<PrintedLine> body = BodyOf(log, 2);
    ASSERT_EQ(body.size(), 3u);
    EXPECT_EQ(body[0].text, QStringLiteral("More\r\n\r\n"));
    EXPECT_EQ(body[1].text, QStringLiteral("moves"));
    // The heading's two CR LF pairs end its own line and one empty line, and the row starts one
    // further line down.
    EXPECT_DOUBLE_EQ(body[1].y, body[0].y + 3 * 200);
    EXPECT_EQ(log.OnPage(2).front().text, PrintText.Title[1] + kCrLf);
    // Keep makes room for rows kept together in the same way.
    ReportPrinter->SetCurrentY(14000);
    // 14000 + 600 = 14600 is past the footer's line, so the page changes before any of the rows is
    // printed.
    pages.Keep(600);
    EXPECT_EQ(log.newPages, 2);
}

// Each line end starts another part, so a text with one closing CR LF yields a last empty line,
// and an empty text yields one empty line, not none. This is what makes a CR LF in a row's last
// cell leave an empty line below it.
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
