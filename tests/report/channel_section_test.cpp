// The channel section: pages of five blocks, the order and labels of the channels, and the
// texts of each block's rows.
#include "model/value_texts.h"
#include "report/report_sections.h"
#include "report_fixture.h"

namespace meridant::test {
namespace {

// Prints the channel section through Prt_UHFChannel into a recording log and checks page breaks,
// labels, cell positions and value texts. A test fills the shared Channels table and ChannelCount,
// calls PrintSection, then reads the log through ChannelLines, ValueAfter and the fixture's
// lookups. PrintSection replaces the log on each call, so a test can print several times, but must
// copy whatever it wants to compare before printing again. Settings have to be in place before the
// call, since the log holds only what was printed then.
class ChannelSectionTest : public ReportTest {
protected:
    // Prints the section afresh.
    void PrintSection() {
        // Without the fresh log, lines and page counts of an earlier print in the same test would
        // be added to this one's.
        log = PrintLog{};
        StartRecording();
        Prt_UHFChannel();
    }

    // The channel lines ("Channel n") of a page, in printing order.
    QStringList ChannelLines(int page) const {
        QStringList lines;
        // The trailing blank keeps the heading "Channels" out of the list. Chinese channel lines
        // do not match either, so this helper serves English prints only.
        for (const PrintedLine& line : log.OnPage(page))
            if (line.text.startsWith(QStringLiteral("Channel "))) lines << line.text;
        return lines;
    }

    // The value printed after `label` in the row that holds it.
    QString ValueAfter(const QString& label) const {
        const QStringList row = RowTexts(log, label);
        const qsizetype at = row.indexOf(label);
        // The marker tells a missing label or a row that ends at the label apart from a cell that
        // was printed empty, which comes back as an empty string.
        return at >= 0 && at + 1 < row.size() ? row[at + 1] : QStringLiteral("<none>");
    }
};

// The last page holds the remainder: 6 channels give 5 + 1 on two pages, and 206 give 41 full
// pages plus one channel on page 42.
TEST_F(ChannelSectionTest, FiveBlocksToAPage) {
    const struct {
        int count;
        int pages;
        int lastPageBlocks;
    } cases[] = {{5, 1, 5}, {6, 2, 1}, {206, 42, 1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.count);
        // Clears the entries the previous case filled, so that each case starts from default
        // records.
        Channels.fill(ChannelRec{});
        for (int i = 0; i < c.count; ++i) {
            Channels[static_cast<size_t>(i)].Number = static_cast<int16_t>(i + 1);
            Channels[static_cast<size_t>(i)].RxFreq = "043512500";
        }
        ChannelCount = static_cast<int16_t>(c.count);
        PrintSection();
        // Even a single page of channels counts one new page: the recording starts on page 1, and
        // the section leaves its last page as well, so the count equals the number of pages
        // printed.
        EXPECT_EQ(log.newPages, c.pages);
        for (int page = 1; page <= c.pages; ++page) {
            EXPECT_EQ(HeadingOf(log, page), QStringLiteral("Channels")) << page;
            EXPECT_EQ(log.Count(QStringLiteral("- %1 -").arg(page)), 1) << page;
            EXPECT_EQ(ChannelLines(page).size(), page < c.pages ? 5 : c.lastPageBlocks) << page;
        }
        // Each block is a channel line and ten rows on eleven successive lines.
        const std::vector<PrintedLine> body = BodyOf(log, 1);
        // The label is the channel number less one, so the record with Number 1 is looked up as
        // "Channel 0".
        const auto first = std::find_if(body.begin(), body.end(), [](const PrintedLine& l) {
            return l.text == QStringLiteral("Channel 0");
        });
        // Fatal on purpose, because the iterator is dereferenced for the distance below.
        ASSERT_NE(first, body.end());
        const auto second = std::find_if(body.begin(), body.end(), [](const PrintedLine& l) {
            return l.text == QStringLiteral("Channel 1");
        });
        if (c.count > 1) {
            ASSERT_NE(second, body.end());
            // Eleven lines of 200 units each make 2200 units from one channel line to the next,
            // which leaves no empty line between blocks.
            EXPECT_DOUBLE_EQ(second->y - first->y, 11 * 200);
        }
    }
}

// An empty section still takes a page with heading and footer; the two body entries are exactly
// these, and the page is left afterwards as usual.
TEST_F(ChannelSectionTest, NoChannelPrintsTheHeadingAndOneEmptyLineOnly) {
    ChannelCount = 0;
    PrintSection();
    EXPECT_EQ(log.newPages, 1);
    const std::vector<PrintedLine> body = BodyOf(log, 1);
    ASSERT_EQ(body.size(), 2u);
    EXPECT_EQ(body[0].text, QStringLiteral("Channels\r\n"));
    EXPECT_EQ(Percent(body[0].x), 5);
    EXPECT_EQ(body[1].text, QStringLiteral("- 1 -"));
    EXPECT_EQ(LivePages(), QStringList());
}

// A negative count prints like zero, although two filled records are there to be found. A count of
// 300 would need 60 pages; the 42 expected are 41 x 5 + 1 = 206 channels, the end of the table.
TEST_F(ChannelSectionTest, ADamagedChannelCountIsHeldWithinTheTable) {
    UseChannels({4, 2});
    ChannelCount = -3;
    PrintSection();
    EXPECT_EQ(log.newPages, 1);
    EXPECT_TRUE(ChannelLines(1).isEmpty());

    Channels.fill(ChannelRec{});
    // Numbers every record, so that the last page can be recognised by the label of the last one.
    for (int i = 0; i < kMaxChannels; ++i)
        Channels[static_cast<size_t>(i)].Number = static_cast<int16_t>(i + 1);
    ChannelCount = 300;
    PrintSection();
    EXPECT_EQ(log.newPages, 42);
    EXPECT_EQ(ChannelLines(42), QStringList{QStringLiteral("Channel VFO")});
}

// A data file path so long that the title block grows by three lines: five blocks do not fit
// above the footer, and the fifth goes on to a page of its own, with the title block and the
// heading; the next five channels take two pages in the same way.
TEST_F(ChannelSectionTest, ABlockThatDoesNotFitAboveTheFooterGoesOnToTheNextPage) {
    // At 8 points a character is 40 units wide and the path has room for 7500 units, so 187
    // characters fit on a line and 1000 need six.
    DataFileName = QString(1000, u'x');  // six lines at 8 points
    UseChannels({1, 2, 3, 4, 5, 6, 7, 8, 9, 10});
    PrintSection();
    ASSERT_EQ(log.newPages, 4);
    // Channels are still taken in groups of five: each group splits into 4 + 1, and the page with
    // the single block is not filled up from the next group.
    const int blocks[] = {4, 1, 4, 1};
    for (int page = 1; page <= 4; ++page) {
        SCOPED_TRACE(page);
        EXPECT_EQ(ChannelLines(page).size(), blocks[page - 1]);
        EXPECT_EQ(HeadingOf(log, page), QStringLiteral("Channels"));
        EXPECT_EQ(log.Count(QStringLiteral("- %1 -").arg(page)), 1);
    }
    EXPECT_EQ(ChannelLines(2), QStringList{QStringLiteral("Channel 4")});
    // Number 6 opens page 3 instead of following Number 5 on page 2, which shows that the break
    // after five channels is kept.
    EXPECT_EQ(ChannelLines(3).front(), QStringLiteral("Channel 5"));
    // Nothing reaches into the footer's line.
    for (const PrintedLine& line : log.lines) {
        if (line.text.startsWith(QStringLiteral("- "))) continue;
        // The bottom edge of the text counts, not its top: a 10-point line starting at 14400 would
        // end at 14600 and fail.
        EXPECT_LE(line.y + RecordingPrinter::LineHeight(line.size), 14550)
            << line.text.toStdString();
    }
}

// The table order is deliberately mixed. Numbers 3 and 12 print as 2 and 11, one less than stored;
// 204, 205 and 206 print as PA, PB and VFO instead of a number.
TEST_F(ChannelSectionTest, ChannelsPrintInOrderOfNumberWithTheReportsOwnLabels) {
    UseChannels({12, 3, 204});
    PrintSection();
    EXPECT_EQ(ChannelLines(1),
              (QStringList{QStringLiteral("Channel 2"), QStringLiteral("Channel 11"),
                           QStringLiteral("Channel PA")}));

    // The sixth channel in sorted order falls on the second page, so sorting must take place
    // before the channels are divided into pages.
    UseChannels({206, 201, 205, 1, 202, 203});
    PrintSection();
    EXPECT_EQ(ChannelLines(1),
              (QStringList{QStringLiteral("Channel 0"), QStringLiteral("Channel 200"),
                           QStringLiteral("Channel 201"), QStringLiteral("Channel 202"),
                           QStringLiteral("Channel PB")}));
    EXPECT_EQ(ChannelLines(2), QStringList{QStringLiteral("Channel VFO")});
    EXPECT_EQ(Percent(log.Find(QStringLiteral("Channel VFO")).x), 5);
}

// Gives the settings recognisable values and checks each row's texts, columns and line.
// Frequencies are nine digits with five decimals, so "043512500" prints as 435.12500 MHz. DCS code
// 19 is 23 in octal, hence D023N, and the DTMF code counts from zero, so 2 prints as M3.
TEST_F(ChannelSectionTest, BlockRowsShowTheChannelsSettings) {
    UseChannels({7});
    ChannelRec& c = Channels[0];
    c.RxFreq = "043512500";
    c.TxOffset = "000500000";
    c.OffsetDirection = 2;
    c.Name = "ABC";
    c.StepIndex = 4;
    c.Bandwidth = 1;
    c.PowerIndex = 1;
    c.DeToneType = 1;
    c.DeCtcssIndex = 1;
    c.EnToneType = 2;
    c.EnDcsCode = 19;
    c.SignalType = 1;
    c.DtmfCode = 2;
    c.SquelchMode = 4;
    c.DtmfPttId = 3;
    c.FiveTonePttId = 1;
    c.BusyLock = 2;
    c.ScramblerIndex = 1;
    c.TxInhibit = 1;
    c.Compander = 0;
    c.Reverse = 1;
    c.Talkaround = 0;
    c.ScanSkip = 1;
    PrintSection();

    const QStringList rows[] = {
        {"RX Frequency", "435.12500 MHz", "Offset", "+ 5.00000 MHz"},
        {"Name", "ABC", "Step", "12.5K"},
        {"Bandwidth", "12.5KHz", "Power", "Low"},
        {"CTCSS/DCS Decode", CtcssToneText(1), "CTCSS/DCS Encode", "D023N"},
        {"Signalling", "DTMF M3", "Squelch Mode", "CTCSS/DCS or Signalling"},
        {"DTMF PTT ID", "BOT+EOT", "5-Tone PTT ID", "BOT"},
        {"Busy Lock", "Busy", "Scrambler", "On"},
        {"TX Inhibit", "ON", "Compander", "OFF"},
        {"Reverse", "ON", "Talkaround", "OFF"},
        {"Scan Skip", "ON"},
    };
    const PrintedLine& channelLine = log.Find(QStringLiteral("Channel 6"));
    // Starts at the channel line and moves down 200 units per row, so a missing, extra or swapped
    // row shows up as a wrong position.
    double y = channelLine.y;
    for (const QStringList& row : rows) {
        SCOPED_TRACE(row.front().toStdString());
        const PrintedLine& first = log.Find(row.front());
        y += 200;
        EXPECT_DOUBLE_EQ(first.y, y);
        const auto cells = RowOf(log, first);
        // Must be fatal, as the loop below indexes the expected row by the number of printed
        // cells. The last row has only one label and value, so it ends after the second column.
        ASSERT_EQ(static_cast<qsizetype>(cells.size()), row.size());
        const double columns[] = {10, 30, 55, 75};
        for (size_t k = 0; k < cells.size(); ++k) {
            EXPECT_EQ(cells[k].first, columns[k]);
            EXPECT_EQ(cells[k].second, row[static_cast<qsizetype>(k)]);
        }
    }
}

// Type 1 selects a CTCSS tone and type 2 a DCS code; the other types tried print "None" whatever
// the indexes hold. DCS codes print as three octal digits: 511 is 777, the highest that fits,
// while 600 and -1 fall back to 000. Any non-zero inversion value tried, 5 included, gives the
// suffix I.
TEST_F(ChannelSectionTest, ToneTexts) {
    const struct {
        int type;
        int ctcss;
        int dcs;
        int inverted;
        QString text;
    } cases[] = {
        {1, 0, 0, 0, QStringLiteral("62.5")},
        {1, 50, 0, 0, QStringLiteral("254.1")},
        {1, 60, 0, 0, QStringLiteral("62.5")},  // past the list: the first tone
        {1, 51, 0, 0, QString()},               // the custom tone names no tone
        {1, 52, 0, 0, QString()},
        {1, -3, 0, 0, QStringLiteral("62.5")},  // a damaged negative index: the first tone
        {2, 0, 19, 0, QStringLiteral("D023N")},
        {2, 0, 19, 1, QStringLiteral("D023I")},
        {2, 0, 19, 5, QStringLiteral("D023I")},
        {2, 0, 511, 0, QStringLiteral("D777N")},
        {2, 0, 600, 0, QStringLiteral("D000N")},
        {2, 0, -1, 0, QStringLiteral("D000N")},
        {0, 5, 5, 0, QStringLiteral("None")},
        {3, 5, 5, 0, QStringLiteral("None")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << c.type << ' ' << c.ctcss << ' ' << c.dcs << ' ' << c.inverted);
        UseChannels({1});
        // Encode and decode have fields of their own; both get the same values so that one table
        // checks both cells.
        Channels[0].EnToneType = static_cast<int16_t>(c.type);
        Channels[0].EnCtcssIndex = static_cast<int16_t>(c.ctcss);
        Channels[0].EnDcsCode = static_cast<int16_t>(c.dcs);
        Channels[0].EnDcsInverted = static_cast<int16_t>(c.inverted);
        Channels[0].DeToneType = static_cast<int16_t>(c.type);
        Channels[0].DeCtcssIndex = static_cast<int16_t>(c.ctcss);
        Channels[0].DeDcsCode = static_cast<int16_t>(c.dcs);
        Channels[0].DeDcsInverted = static_cast<int16_t>(c.inverted);
        PrintSection();
        EXPECT_EQ(ValueAfter(QStringLiteral("CTCSS/DCS Decode")), c.text);
        EXPECT_EQ(ValueAfter(QStringLiteral("CTCSS/DCS Encode")), c.text);
    }
}

// Only DTMF codes print one higher than stored, 0 as M1 and 15 as M16; the other kinds print the
// stored number. An unknown type such as 9 reads as "None".
TEST_F(ChannelSectionTest, SignallingAndOffsetTexts) {
    const struct {
        int type;
        int code;
        QString text;
    } signalling[] = {{1, 0, QStringLiteral("DTMF M1")}, {1, 15, QStringLiteral("DTMF M16")},
                      {2, 0, QStringLiteral("2tone 0")}, {3, 7, QStringLiteral("5tone 7")},
                      {4, 3, QStringLiteral("MSK 3")},   {0, 4, QStringLiteral("None")},
                      {9, 4, QStringLiteral("None")}};
    for (const auto& s : signalling) {
        SCOPED_TRACE(s.text.toStdString());
        UseChannels({1});
        ChannelRec& c = Channels[0];
        c.SignalType = static_cast<int16_t>(s.type);
        // With the same number in all four code fields, the signalling type alone decides the
        // expected text.
        c.DtmfCode = c.TwoToneCode = c.FiveToneCode = c.MskCode = static_cast<int16_t>(s.code);
        PrintSection();
        EXPECT_EQ(ValueAfter(QStringLiteral("Signalling")), s.text);
    }

    // No offset; a list index past its list prints empty; an odd switch value its number.
    UseChannels({1});
    Channels[0].StepIndex = 20;
    Channels[0].BusyLock = -1;
    Channels[0].Compander = 2;
    PrintSection();
    EXPECT_EQ(ValueAfter(QStringLiteral("Offset")), QStringLiteral("None 0.00000 MHz"));
    EXPECT_EQ(ValueAfter(QStringLiteral("Step")), QString());
    EXPECT_EQ(ValueAfter(QStringLiteral("Busy Lock")), QString());
    EXPECT_EQ(ValueAfter(QStringLiteral("Compander")), QStringLiteral("2"));
    EXPECT_EQ(log.newPages, 1);
}

TEST_F(ChannelSectionTest, ChineseUsesTheChineseCaptionsItemsAndWordsInTheSamePlaces) {
    UseChannels({1});
    Channels[0].TxInhibit = 1;
    PrintSection();
    // Copied before the second print, which replaces the log.
    const std::vector<PrintedLine> english = BodyOf(log, 1);
    SetLanguage(2);
    PrintSection();
    const std::vector<PrintedLine> chinese = BodyOf(log, 1);

    EXPECT_EQ(HeadingOf(log, 1), QStringLiteral("信道信息"));
    EXPECT_EQ(RowTexts(log, QStringLiteral("禁止发射")),
              (QStringList{QStringLiteral("禁止发射"), QStringLiteral("开"), QStringLiteral("压扩"),
                           QStringLiteral("关")}));
    EXPECT_EQ(log.Count(QStringLiteral("信道 0")), 1);
    EXPECT_EQ(ValueAfter(QStringLiteral("功率")), QStringLiteral("高"));
    // Equal sizes are needed before the two prints are compared entry by entry; the translated
    // texts may differ, their positions may not.
    ASSERT_EQ(chinese.size(), english.size());
    for (size_t i = 0; i < english.size(); ++i) {
        EXPECT_EQ(chinese[i].x, english[i].x) << i;
        EXPECT_EQ(chinese[i].y, english[i].y) << i;
    }
}

}  // namespace
}  // namespace meridant::test
