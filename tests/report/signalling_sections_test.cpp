// The 2-tone, 5-tone and communication-book sections.
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QTabWidget>

#include "fivetone/fivetone_page.h"
#include "platform/controls.h"
#include "platform/flex_grid.h"
#include "report/report_sections.h"
#include "report_fixture.h"
#include "signalling/two_tone_page.h"

namespace meridant::test {
namespace {

using Cells = std::vector<std::pair<double, QString>>;

// Checks what three report sections print, cell by cell, through a recording printer. A test fills
// CurData first, then calls Print, which runs one section and leaves its output in the shared log;
// RowsAfter turns that log into rows of (percent, text) cells to compare. For the two tone
// sections the expected labels and values are mostly read from a page window built after printing,
// so the tests pin layout and choice of entries rather than wording. A section ends its last page
// with NewPage, so newPages equals the number of pages printed.
class SignallingSectionTest : public ReportTest {
protected:
    // The section takes no arguments: it prints through the global ReportPrinter, which
    // StartRecording points at a fresh recorder. A test may call this several times, and each call
    // drops the earlier log, along with any PrintedLine reference taken from it.
    void Print(void (*section)(), double pageHeight = RecordingPrinter::kHeight) {
        // Must come before the section runs: the recorder derives its page number from
        // log.newPages, so a count left from an earlier print would make the new one start on page
        // 2 or later.
        log = PrintLog{};
        StartRecording(pageHeight);
        section();
    }

    // The rows printed after the line `after` on page `page`, in order (the footer and
    // printed empty lines left out).
    std::vector<Cells> RowsAfter(const QString& after, int page = 1) const {
        // A row is all the cells with one y on the page. The first line met at a new y fetches the
        // whole row through RowOf, and the later cells of that row are then skipped because their
        // y is known. The result is empty when `after` was not printed on the page.
        std::vector<Cells> rows;
        std::vector<double> seen;
        bool started = false;
        for (const PrintedLine& line : log.OnPage(page)) {
            if (!started) {
                // The match is on the whole text, so a heading printed with its line breaks must
                // be passed with them.
                started = line.text == after;
                // Marks the start line's own row as seen, so that the cells beside it are not
                // returned as a row. Passing the first column head therefore skips the entire row
                // of heads.
                if (started) seen.push_back(line.y);
                continue;
            }
            // The footer and the lines of empty lines only.
            if (line.text.startsWith(QStringLiteral("- ")) || line.text == kCrLf) continue;
            // Exact comparison of doubles works here because the cells of a row are printed at the
            // very same y; RowOf relies on this too.
            if (std::find(seen.begin(), seen.end(), line.y) != seen.end()) continue;
            seen.push_back(line.y);
            rows.push_back(RowOf(log, line));
        }
        return rows;
    }
};

// ---- 2-tone ------------------------------------------------------------------------------

void UseTwoToneEntries(std::initializer_list<int> used) {
    // Marking every entry empty is enough to reset the list: the other fields may keep values from
    // an earlier call, since an entry flagged empty is not printed.
    for (TwoToneDecodeEntry& e : CurData.SettingsData.TwoTone.Entries) e.Empty = 1;
    for (int k : used) {
        TwoToneDecodeEntry& e = CurData.SettingsData.TwoTone.Entries[static_cast<size_t>(k)];
        e.Empty = 0;
        e.Tone1Divider = 0x0700;
        // Gives each entry its own tone 1, for example 3030 for entry 3 and 3200 for entry 20, so
        // a cell taken from the wrong entry shows up in the comparison.
        e.Tone1Freq = static_cast<uint16_t>(3000 + k * 10);
        e.Tone2Divider = k == 7 ? 0x0600 : 0;  // only entry 7 has a tone 2
        e.Tone2Freq = k == 7 ? 4000 : 0;
        e.Name = QStringLiteral("E%1").arg(k);
    }
}

TEST_F(SignallingSectionTest, TwoTonePrintsBothTabsThenTheUsedEntriesTwoToALine) {
    UseTwoToneEntries({3, 7, 20});
    CurData.SettingsData.TwoTone.Params.SideTone = 1;
    Print(Prt_2Tone);

    // Built after the section has run, from the same CurData and language. The grid has a head
    // row, so entry k stands in grid row k + 1: entry 3 is read from row 4 and entry 20 from row
    // 21.
    Frm2Tone page;
    const FlexGrid& grid = *page.MSHFlexGrid1;
    const QString heading = page.windowTitle() + kCrLf + kCrLf;
    EXPECT_EQ(Percent(log.Find(heading).x), 5);
    const std::vector<Cells> rows = RowsAfter(heading);
    // Ten rows: the decode tab's title and its three rows, the encode tab's title and its three
    // rows, then two lines for the three entries. The assertion stops the test before the indexing
    // below could run past the end.
    ASSERT_EQ(rows.size(), 10u);
    EXPECT_EQ(rows[0], (Cells{{5, page.SSTab1->tabText(1)}}));
    EXPECT_EQ(rows[1], (Cells{{10, page.Label2[0]->text()},
                              {35, page.Combo2[0]->currentText()},
                              {55, page.Label2[1]->text()},
                              {75, page.Combo2[1]->currentText()}}));
    EXPECT_EQ(rows[2], (Cells{{10, page.Label3[0]->text()},
                              {35, page.Text2[0]->text()},
                              {55, page.Label3[1]->text()},
                              {75, page.Text2[1]->text()}}));
    EXPECT_EQ(rows[3].at(2).second, page.Label3[3]->text());
    // Two empty lines, then the encode tab.
    EXPECT_EQ(log.Find(page.SSTab1->tabText(0)).y - log.Find(page.Label3[2]->text()).y, 3 * 200);
    EXPECT_EQ(rows[4], (Cells{{5, page.SSTab1->tabText(0)}}));
    EXPECT_EQ(rows[5].at(0).second, page.Label1[0]->text());
    EXPECT_EQ(rows[6].at(3).second, page.Combo1[3]->currentText());
    EXPECT_EQ(rows[7], (Cells{{10, page.Label1[4]->text()},
                              {35, page.Combo1[4]->currentText()},
                              {55, page.Check1->text()},
                              {75, QStringLiteral("ON")}}));
    // Entries 3 and 7 share a line, entry 20 opens the next one.
    ASSERT_FALSE(grid.TextMatrix(4, 1).isEmpty());
    // The right half repeats the columns of the left one 45 % further on: 10, 13, 20 and 27 become
    // 55, 58, 65 and 72. Entry 3 has no tone 2, yet its cell is still printed, as an empty text.
    EXPECT_EQ(rows[8], (Cells{{10, QStringLiteral("3")},
                              {13, grid.TextMatrix(4, 1)},
                              {20, QString()},
                              {27, QStringLiteral("E3")},
                              {55, QStringLiteral("7")},
                              {58, grid.TextMatrix(8, 1)},
                              {65, grid.TextMatrix(8, 2)},
                              {72, QStringLiteral("E7")}}));
    // Without this the row above would also match if both the grid and the report left the tone 2
    // of entry 7 empty.
    EXPECT_FALSE(grid.TextMatrix(8, 2).isEmpty());
    EXPECT_EQ(rows[9], (Cells{{10, QStringLiteral("20")},
                              {13, grid.TextMatrix(21, 1)},
                              {20, QString()},
                              {27, QStringLiteral("E20")}}));
    EXPECT_EQ(log.lines.back().text, QStringLiteral("- 1 -"));
    EXPECT_EQ(log.newPages, 1);
}

TEST_F(SignallingSectionTest, TwoToneListEdges) {
    // Only entry 0: one line, left half only.
    UseTwoToneEntries({0});
    Print(Prt_2Tone);
    // The reference points into log.lines, so it is good only until the next Print replaces the
    // log.
    const PrintedLine& zero = log.Find(QStringLiteral("E0"));
    EXPECT_EQ(RowOf(log, zero).size(), 4u);
    EXPECT_EQ(RowOf(log, zero).front(), (std::pair<double, QString>{10, QStringLiteral("0")}));

    // An entry in use whose tone-1 cell is empty is not printed.
    UseTwoToneEntries({2, 5});
    // Overrides the divider the helper has just set. The entry keeps its name and is not flagged
    // empty, so the missing tone 1 alone keeps it off the report.
    CurData.SettingsData.TwoTone.Entries[2].Tone1Divider = 0;
    Print(Prt_2Tone);
    EXPECT_EQ(log.Count(QStringLiteral("E2")), 0);
    EXPECT_EQ(RowOf(log, log.Find(QStringLiteral("E5"))).front().second, QStringLiteral("5"));

    // All 32 entries: sixteen lines, one page.
    UseTwoToneEntries({0,  1,  2,  3,  4,  5,  6,  7,  8,  9,  10, 11, 12, 13, 14, 15,
                       16, 17, 18, 19, 20, 21, 22, 23, 24, 25, 26, 27, 28, 29, 30, 31});
    Print(Prt_2Tone);
    int lines = 0;
    for (const PrintedLine& line : log.lines) {
        // Names in the left half stand at 27 % and those in the right half at 72 %, so this counts
        // lines, not entries: 32 entries at two a line give 16.
        if (Percent(line.x) == 27 && line.text.startsWith(u'E')) ++lines;
    }
    EXPECT_EQ(lines, 16);
    EXPECT_EQ(RowOf(log, log.Find(QStringLiteral("E31"))).front().second, QStringLiteral("30"));
    EXPECT_EQ(log.newPages, 1);
}

// ---- 5-tone ------------------------------------------------------------------------------

void UseFiveToneEntries(int count, uint8_t codeLen = 5) {
    // A code length of 0 is what takes an entry off the 5-tone list; the Empty flag has no say in
    // it, unlike in the 2-tone list.
    for (FiveToneEntry& e : CurData.SettingsData.FiveTone.Entries) e.CodeLen = 0;
    for (int n = 1; n <= count; ++n) {
        // n counts from 1 and the table from 0, and the report prints the table index: the entry
        // named N1 is listed under number 0 and N100 under 99.
        FiveToneEntry& e = CurData.SettingsData.FiveTone.Entries[static_cast<size_t>(n - 1)];
        e.Empty = 0;
        e.CodeLen = codeLen;
        e.Code = "12345";
        e.Duration = 70;
        e.Name = QStringLiteral("N%1").arg(n);
    }
}

TEST_F(SignallingSectionTest, FiveToneSettingsAndInformationCodes) {
    FiveToneBlock& b = CurData.SettingsData.FiveTone;
    b.SideTone = 1;
    // The three codes cover the ways a length can relate to its text: 3 cuts "12345678" to "123",
    // 0 prints nothing of "999", and 20 is more than the twelve characters there are, so all
    // twelve are printed.
    b.Special[0].Function = 3;
    b.Special[0].Response = 2;
    b.Special[0].CodeLen = 3;
    b.Special[0].Code = "12345678";
    b.Special[0].Name = "KILL  ";
    b.Special[1].Function = 1;
    b.Special[1].CodeLen = 0;
    b.Special[1].Code = "999";
    b.Special[1].Name = "WAKE";
    b.Special[2].CodeLen = 20;
    b.Special[2].Code = "ABCDEF012345";
    UseFiveToneEntries(0);
    Print(Prt_5Tone);

    Frm5Tone page;
    const QString heading = page.windowTitle() + kCrLf + kCrLf;
    const std::vector<Cells> rows = RowsAfter(heading);
    // Five rows of paired settings, the side tone, the heads of the information codes, eight
    // codes, the heads and two rows of the framed codes, and the heads of the list make 19. The
    // exact count is checked at the end.
    ASSERT_GE(rows.size(), 19u);
    EXPECT_EQ(rows[0], (Cells{{10, page.Label1[0]->text()},
                              {35, page.Text2->text()},
                              {55, page.Label1[1]->text()},
                              {75, page.Combo1[1]->currentText()}}));
    EXPECT_EQ(rows[4], (Cells{{10, page.Label1[8]->text()},
                              {35, page.Combo1[8]->currentText()},
                              {55, page.Label1[9]->text()},
                              {75, page.Combo1[9]->currentText()}}));
    EXPECT_EQ(rows[5], (Cells{{10, page.Check1->text()}, {35, QStringLiteral("ON")}}));
    EXPECT_EQ(rows[6], (Cells{{10, page.Label3->text()},
                              {25, page.Label4[0]->text()},
                              {40, page.Label4[1]->text()},
                              {60, page.Label4[2]->text()},
                              {80, page.Label4[3]->text()}}));
    // Information codes are numbered from 1, unlike the list entries further down, which start at
    // 0. The name loses its trailing blanks.
    EXPECT_EQ(rows[7], (Cells{{10, QStringLiteral("1")},
                              {25, page.Combo7[0]->itemText(3)},
                              {40, page.Combo7[1]->itemText(2)},
                              {60, QStringLiteral("123")},
                              {80, QStringLiteral("KILL")}}));
    // No code length: the code is empty, the rest is printed all the same.
    EXPECT_EQ(rows[8], (Cells{{10, QStringLiteral("2")},
                              {25, page.Combo7[0]->itemText(1)},
                              {40, page.Combo7[1]->itemText(0)},
                              {60, QString()},
                              {80, QStringLiteral("WAKE")}}));
    EXPECT_EQ(rows[9].at(3).second, QStringLiteral("ABCDEF012345"));
    EXPECT_EQ(rows[14].front().second, QStringLiteral("8"));
    EXPECT_EQ(rows[15], (Cells{{35, page.MSHFlexGrid1->TextArray(2)},
                               {65, page.MSHFlexGrid1->TextArray(3)},
                               {80, page.MSHFlexGrid1->TextArray(4)}}));
    EXPECT_EQ(rows[16], (Cells{{10, page.Frame1[0]->title()},
                               {35, page.Text4[0]->text()},
                               {65, page.Combo4[0]->currentText()},
                               {80, page.Combo5[0]->currentText()}}));
    EXPECT_EQ(rows[17].front().second, page.Frame1[1]->title());
    // Two empty lines, the column heads, and no entry under them.
    EXPECT_EQ(rows[18], (Cells{{10, page.MSHFlexGrid1->TextArray(0)},
                               {15, page.MSHFlexGrid1->TextArray(2)},
                               {55, page.MSHFlexGrid1->TextArray(3)},
                               {70, page.MSHFlexGrid1->TextArray(4)},
                               {92, page.MSHFlexGrid1->TextArray(5)}}));
    EXPECT_EQ(log.Find(page.MSHFlexGrid1->TextArray(0)).y - log.Find(page.Frame1[1]->title()).y,
              3 * 200);
    EXPECT_EQ(rows.size(), 19u);  // no entry under the heads
    EXPECT_EQ(log.newPages, 1);
    EXPECT_TRUE(CurData.SettingsData.FiveTone == b);
}

TEST_F(SignallingSectionTest, FiveToneListsEntriesWithACodeLengthOfOneToForty) {
    UseFiveToneEntries(0);
    auto& entries = CurData.SettingsData.FiveTone.Entries;
    // The rows probe both ends of two ranges. Lengths 1 and 40 are listed while 0, 41 and 255 are
    // not; durations 30 and 100 are printed as they are, while 29, 101 and 0 come out as 70.
    const struct {
        int n;
        int codeLen;
        int empty;
        int duration;
        const char* code;
        bool listed;
        const char* durationText;
    } cases[] = {
        {1, 1, 0, 29, "7", true, "70"},
        {2, 0, 0, 30, "1", false, ""},
        {3, 40, 0, 30, "1234567890123456789012345678901234567890", true, "30"},
        {4, 41, 0, 30, "1", false, ""},
        {5, 255, 0, 30, "1", false, ""},
        {6, 5, 1, 100, "  12E45   ", true, "100"},  // empty flag set: listed all the same
        {50, 2, 0, 101, "12E45", true, "70"},       // printed whole, not cut to its length
        {100, 3, 0, 0, "ABC", true, "70"},
    };
    for (const auto& c : cases) {
        FiveToneEntry& e = entries[static_cast<size_t>(c.n - 1)];
        e.CodeLen = static_cast<uint8_t>(c.codeLen);
        e.Empty = static_cast<int16_t>(c.empty);
        e.Duration = static_cast<uint8_t>(c.duration);
        e.Code = QString::fromLatin1(c.code);
        e.Name = QStringLiteral("N%1  ").arg(c.n);
    }
    entries[0].Standard = 9;
    Print(Prt_5Tone);

    Frm5Tone page;
    const std::vector<Cells> rows = RowsAfter(page.MSHFlexGrid1->TextArray(0));
    std::vector<Cells> expected;
    for (const auto& c : cases) {
        if (!c.listed) continue;
        // Only the blanks around the code are dropped. The code length decides whether an entry is
        // listed but does not shorten its text, so "12E45" with length 2 is expected in full.
        QString code = QString::fromLatin1(c.code).trimmed();
        expected.push_back({{10, QString::number(c.n - 1)},
                            {15, code},
                            {55, page.Combo2->itemText(c.n == 1 ? 9 : 0)},
                            {70, QString::fromLatin1(c.durationText)},
                            {92, QStringLiteral("N%1").arg(c.n)}});
    }
    // Comparing the complete list also proves that the rejected entries leave no blank row and
    // that the order of the table is kept.
    EXPECT_EQ(rows, expected);
    // Pins the text of one item, so that the comparison above cannot pass on empty item texts.
    EXPECT_EQ(page.Combo2->itemText(9), QStringLiteral("EEA"));
}

TEST_F(SignallingSectionTest, FiveToneBreaksThePageWhereARowReachesNinetyFivePercent) {
    // With a page 20000 high the 58th list row ends exactly at 95 % (19000); with 20001 it
    // ends a little short of it, and the break comes one row later.
    const struct {
        double height;
        int rowsOnFirstPage;
    } cases[] = {{20000, 58}, {20001, 59}};
    // Rows are 200 units high, so row 58 ends at 19000 and row 59 at 19200. For height 20000 the
    // limit is 19000 and row 58 reaches it; for 20001 it is 19000.95, which only row 59 reaches.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.height);
        // 70 entries are more than either first page holds, so a row is left to follow the break
        // in both cases.
        UseFiveToneEntries(70);
        Print(Prt_5Tone, c.height);
        // The row that triggers the break is printed once, before it, and the next row opens page
        // 2.
        EXPECT_EQ(log.Count(QStringLiteral("N%1").arg(c.rowsOnFirstPage)), 1);
        EXPECT_EQ(log.Find(QStringLiteral("N%1").arg(c.rowsOnFirstPage)).page, 1);
        EXPECT_EQ(log.Find(QStringLiteral("N%1").arg(c.rowsOnFirstPage + 1)).page, 2);
        // One break within the list and the NewPage that closes the section.
        EXPECT_EQ(log.newPages, 2);
    }
    // The last row never breaks the page, even when it ends on the line.
    UseFiveToneEntries(58);
    Print(Prt_5Tone, 20000);
    EXPECT_EQ(log.newPages, 1);
    EXPECT_DOUBLE_EQ(log.Find(QStringLiteral("N58")).y + 200, 19000);
}

TEST_F(SignallingSectionTest, FiveToneContinuationPagesRepeatFrameHeadingAndColumnHeads) {
    // Has to precede both the printing and the page window, so that the two show the same
    // language.
    SetLanguage(2);
    UseFiveToneEntries(100);
    Print(Prt_5Tone);

    Frm5Tone page;
    const QString numberHead = page.MSHFlexGrid1->TextArray(0);
    EXPECT_EQ(HeadingOf(log, 1), page.windowTitle());
    // Shows that the Chinese title differs from the fixed "5Tone" that the continuation pages
    // carry in this language too; otherwise the checks of body[0] would not tell the two headings
    // apart.
    EXPECT_NE(page.windowTitle(), QStringLiteral("5Tone"));
    ASSERT_EQ(log.newPages, 3);
    int listed = 0;
    for (int p = 1; p <= 3; ++p) {
        SCOPED_TRACE(p);
        EXPECT_EQ(log.Count(QStringLiteral("- %1 -").arg(p)), 1);
        EXPECT_EQ(log.OnPage(p).front().text, QStringLiteral("MERIDANT 对讲机编程信息\r\n"));
        const std::vector<Cells> rows = RowsAfter(numberHead, p);
        // Adds up the list rows below the column heads of each page. The total of 100 shows that
        // no entry is lost or printed twice at a page break.
        for (const Cells& row : rows) listed += row.empty() ? 0 : 1;
        // The first page opens with the window title and the settings, so the repeated heading is
        // looked for from page 2 on.
        if (p == 1) continue;
        const std::vector<PrintedLine> body = BodyOf(log, p);
        ASSERT_GE(body.size(), 3u);
        EXPECT_EQ(body[0].text, QStringLiteral("5Tone\r\n\r\n"));
        EXPECT_EQ(Percent(body[0].x), 5);
        EXPECT_EQ(body[1].text, kCrLf);
        EXPECT_EQ(body[2].text, numberHead);
        EXPECT_DOUBLE_EQ(body[2].y - body[0].y, 5 * 200);  // four empty lines between
    }
    EXPECT_EQ(listed, 100);
    // The settings are printed once, on the first page.
    EXPECT_EQ(log.Count(page.Label3->text()), 1);
    EXPECT_EQ(log.Find(QStringLiteral("N100")).page, 3);
    EXPECT_EQ(RowOf(log, log.Find(QStringLiteral("N100"))).front().second, QStringLiteral("99"));
}

// ---- Communication book -------------------------------------------------------------------

TEST_F(SignallingSectionTest, BookPrintsAllPositionsInThreeColumnGroups) {
    auto& book = CurData.CommBook;
    book[0].CallId = "999";
    book[0].Name = "Zed";
    book[1].CallId = "111  ";
    // The explicit length of 6 carries the NUL and the "xy" behind it into the string. The report
    // is expected to show only what stands before the NUL, "Bob".
    book[1].Name = QString::fromLatin1("Bob\0xy", 6);
    book[127].CallId = "12345";
    book[127].Name = "Last  ";
    Print(Prt_CommBook);

    EXPECT_EQ(HeadingOf(log, 1), QStringLiteral("Communication Book"));
    const std::vector<Cells> rows = RowsAfter(QStringLiteral("Communication Book") + kCrLf + kCrLf);
    // One row of heads and 50 rows of positions. The 128 positions run down the groups, 0 to 49,
    // 50 to 99 and 100 to 127, so rows[r] starts with position r - 1 and continues with r + 49 and
    // r + 99.
    ASSERT_EQ(rows.size(), 51u);
    const QString no = QStringLiteral("No.");
    const QString id = QStringLiteral("Call ID");
    const QString name = QStringLiteral("Name");
    EXPECT_EQ(rows[0], (Cells{{10, no},
                              {18, id},
                              {28, name},
                              {38, no},
                              {46, id},
                              {56, name},
                              {66, no},
                              {74, id},
                              {84, name}}));
    // Unused positions are printed with their number and empty cells, not left out.
    EXPECT_EQ(rows[1], (Cells{{10, "0"},
                              {18, "999"},
                              {28, "Zed"},
                              {38, "50"},
                              {46, ""},
                              {56, ""},
                              {66, "100"},
                              {74, ""},
                              {84, ""}}));
    EXPECT_EQ(rows[2].at(1).second, QStringLiteral("111"));  // book order, not sorted
    EXPECT_EQ(rows[2].at(2).second, QStringLiteral("Bob"));
    // Position 127 is the last one, so this is the last row with three groups; the next has six
    // cells instead of nine.
    EXPECT_EQ(rows[28], (Cells{{10, "27"},
                               {18, ""},
                               {28, ""},
                               {38, "77"},
                               {46, ""},
                               {56, ""},
                               {66, "127"},
                               {74, "12345"},
                               {84, "Last"}}));
    EXPECT_EQ(rows[29], (Cells{{10, "28"}, {18, ""}, {28, ""}, {38, "78"}, {46, ""}, {56, ""}}));
    EXPECT_EQ(rows[50].front().second, QStringLiteral("49"));
    EXPECT_EQ(rows[50].at(3).second, QStringLiteral("99"));
    EXPECT_EQ(log.newPages, 1);

    SetLanguage(2);
    Print(Prt_CommBook);
    EXPECT_EQ(HeadingOf(log, 1), QStringLiteral("通信簿"));
    // Only the number head changes with the language: "Call ID" and "Name" stay English in the
    // Chinese report.
    EXPECT_EQ(RowTexts(log, QStringLiteral("序号")).mid(0, 3),
              (QStringList{QStringLiteral("序号"), id, name}));
}

}  // namespace
}  // namespace meridant::test
