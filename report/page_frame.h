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

// One column of a row: its text at `percent` % of the page width.
struct ReportCell {
    double percent;
    QString text;
};

// Prints one row: PrintLineY := CurrentY (rounded), then each cell at its position, every cell
// after the first starting from PrintLineY. Ends at the start of the next line.
void PrintRow(const std::vector<ReportCell>& cells);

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
