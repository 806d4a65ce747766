#pragma once
// The frame of every report page: the title block at the top (PrintPageTitle), the footer with
// the page number (PrintPage), and the line conventions every section follows: a section
// heading at 5 % of the page width followed by two empty lines, and rows whose columns stand
// at fractions of the page width on one line (each print ends its line, so every further
// column goes back up to the line's saved position PrintLineY).
//
// All of them print on ReportPrinter, which must hold an open print job.
#include <QDateTime>
#include <QString>
#include <cstdint>
#include <functional>
#include <vector>

namespace meridant {

// CurrentY of the line being printed, rounded to a whole number (halves to even); saved before
// the line's first column and given back to CurrentY before each further column.
extern int32_t PrintLineY;

// CR LF: a text followed by it leaves one empty line below it.
inline const QString kCrLf = QStringLiteral("\r\n");

// Prints the title block at the top of the current page: the report title (25 points bold,
// centred), the date and time, and the model, band and data file rows (10 points bold). Ends
// with 10 points, not bold, one empty line below the block.
void PrintPageTitle();

// Prints the footer of the current page: "- n -" centred at 97 % of the page height, n the
// page number within the job.
void PrintPage();

// The horizontal position `percent` % of the page width (single precision, multiplication
// first, as every position of the report).
double ReportColumnX(double percent);

// The section heading: `heading` at 5 % of the page width, then two empty lines.
void PrintSectionHeading(const QString& heading);

// How a cell's text is brought into the room of its column when it is wider than that room.
// The room of a cell runs from its position to the next cell of its row less the width of a
// blank, or to the right edge of the page for the row's last cell.
enum class CellFit {
    // Set smaller, down to 8 points; a text still too wide is wrapped at that size.
    Text,
    // A code of symbols, read as a whole: set smaller, down to 7 points, to keep it on one
    // line; wrapped at that size beyond.
    Code,
    // Wrapped at the size in force, at blanks where it has any.
    Prose,
};

// One column of a row: its text at `percent` % of the page width.
struct ReportCell {
    double percent;
    QString text;
    CellFit fit = CellFit::Text;
};

// Prints one row: PrintLineY := CurrentY (rounded), then each cell at its position, every cell
// after the first starting from PrintLineY. A text that fits its room is printed as it is; one
// that does not is set smaller or wrapped as its cell says, a smaller text on the row's
// baseline, wrapped lines below it. A wrapped text may take the empty lines that its own
// CR LFs leave below it; beyond them it makes the row taller. Ends at the start of the line
// below the row's tallest cell.
void PrintRow(const std::vector<ReportCell>& cells);

// The height PrintRow would give the row in the current font, without printing it.
double RowHeight(const std::vector<ReportCell>& cells);

// The lowest point the rows of a page may reach: the top of the footer's line.
double PageBodyBottom();

// Keeps a section's rows above the footer of its pages. Before a row, or a group of rows kept
// together, that would reach into the footer, it ends the page (PrintPage, NewPage), prints
// the title block on the next one and then the section's continuation head. Rows that fit
// never move: a section whose rows fit prints the same pages as without it.
class SectionPages {
public:
    // `continuation` prints the head of a continuation page below its title block.
    explicit SectionPages(std::function<void()> continuation);

    // Prints a row, on a new page when it does not fit on this one.
    void Row(const std::vector<ReportCell>& cells);
    // Starts a new page unless the next `height` fits on this one. A page on which the
    // section has printed no row since its head is never left.
    void Keep(double height);
    // Ends this page and starts the next one of the section.
    void Break();

private:
    std::function<void()> continuation_;
    bool rowsOnPage_ = false;
};

// The word printed for a two-state value: OnOffText(value + 1, LangIndex) for 0 and 1. A
// stored value that is neither (a damaged record) prints as its decimal number, so that one
// odd field cannot stop the report.
QString SwitchText(int value);

// The date and the time of the title block: the system's short date, four spaces, and the
// time with hours, minutes and seconds in the system's format.
QString ReportDateTimeText();

// A clock that replaces the current date and time in the title block (tests); an empty one
// restores the system clock.
void SetReportClock(std::function<QDateTime()> clock);

}  // namespace meridant
