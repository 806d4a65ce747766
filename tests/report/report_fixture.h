#pragma once
// A recording printer for the report (what text at what position, in which font, on which
// page), and a fixture with a new English document, the print texts, a fixed clock and a
// message-box script that fails on any box the test does not expect.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDateTime>
#include <QDialog>
#include <QString>
#include <QStringList>
#include <algorithm>
#include <cmath>
#include <functional>
#include <initializer_list>
#include <memory>
#include <ostream>
#include <utility>
#include <vector>

#include "model/language.h"
#include "model/message_tables.h"
#include "model/model_band.h"
#include "model/new_document.h"
#include "model/program_settings.h"
#include "model/record_defaults.h"
#include "model/records.h"
#include "report/page_frame.h"
#include "report/print_texts.h"
#include "report/printer_dialog.h"
#include "report/report_printer.h"
#include "support/message_box_script.h"

// Readable texts in failure messages.
QT_BEGIN_NAMESPACE
inline void PrintTo(const QString& text, std::ostream* os) {
    *os << '"' << text.toStdString() << '"';
}
QT_END_NAMESPACE

namespace meridant::test {

struct PrintedLine {
    int page;
    double x;
    double y;
    double size;
    bool bold;
    QString text;
};

// Everything a recording printer was asked to do; it outlives the printer.
struct PrintLog {
    std::vector<PrintedLine> lines;
    int newPages = 0;
    int endDocs = 0;
    int aborts = 0;
    // Called before a line is recorded; may throw to play a failing printer.
    std::function<void(const PrintedLine&)> beforePrint;

    int LastPage() const { return newPages + 1; }

    std::vector<PrintedLine> OnPage(int page) const {
        std::vector<PrintedLine> result;
        for (const PrintedLine& line : lines)
            if (line.page == page) result.push_back(line);
        return result;
    }
    // The first line whose text is `text`; fails the test when there is none.
    const PrintedLine& Find(const QString& text) const {
        for (const PrintedLine& line : lines)
            if (line.text == text) return line;
        ADD_FAILURE() << "no line printed as \"" << text.toStdString() << '"';
        static const PrintedLine none{0, 0, 0, 0, false, QString()};
        return none;
    }
    int Count(const QString& text) const {
        return static_cast<int>(std::count_if(
            lines.begin(), lines.end(), [&](const PrintedLine& l) { return l.text == text; }));
    }
};

// A printer with a page of 10000 x 15000 units (or another height), a line height of 20 units a
// point and a text width of 5 units a point for every character: about the proportions of a
// sheet in the report's font, so that the fullest page fits and the texts of the tests fit
// their columns.
class RecordingPrinter : public ReportPrinterApi {
public:
    static constexpr double kWidth = 10000;
    static constexpr double kHeight = 15000;
    static constexpr double LineHeight(double size) { return size * 20; }

    explicit RecordingPrinter(PrintLog& log, double height = kHeight)
        : log_(log), height_(height) {}

    double FontSize() const override { return size_; }
    void SetFontSize(double points) override { size_ = points; }
    bool FontBold() const override { return bold_; }
    void SetFontBold(bool bold) override { bold_ = bold; }
    double CurrentX() const override { return x_; }
    void SetCurrentX(double x) override { x_ = x; }
    double CurrentY() const override { return y_; }
    void SetCurrentY(double y) override { y_ = y; }
    double PageWidth() const override { return kWidth; }
    double PageHeight() const override { return height_; }
    int Page() const override { return log_.newPages + 1; }
    double TextWidth(const QString& text) const override {
        return static_cast<double>(text.size()) * size_ * 5;
    }
    double LineHeight() const override { return LineHeight(size_); }
    void PrintLine(const QString& text) override {
        const PrintedLine line{Page(), x_, y_, size_, bold_, text};
        if (log_.beforePrint) log_.beforePrint(line);
        log_.lines.push_back(line);
        x_ = 0;
        y_ += LineHeight(size_) * static_cast<double>(PrintedLines(text).size());
    }
    void NewPage() override {
        ++log_.newPages;
        x_ = 0;
        y_ = 0;
    }
    void EndDoc() override { ++log_.endDocs; }
    void Abort() override { ++log_.aborts; }

private:
    PrintLog& log_;
    double height_;
    double size_ = 10;
    bool bold_ = false;
    double x_ = 0;
    double y_ = 0;
};

// A position as a percentage of the recording page's width, to two decimals.
inline double Percent(double x) { return std::round(x / RecordingPrinter::kWidth * 10000) / 100; }

// The cells of the row that holds the line `line`: (percent, text) in printing order.
inline std::vector<std::pair<double, QString>> RowOf(const PrintLog& log, const PrintedLine& line) {
    std::vector<std::pair<double, QString>> cells;
    for (const PrintedLine& l : log.lines)
        if (l.page == line.page && l.y == line.y) cells.emplace_back(Percent(l.x), l.text);
    return cells;
}

// The texts of the row whose first cell is `label`.
inline QStringList RowTexts(const PrintLog& log, const QString& label) {
    QStringList texts;
    for (const auto& cell : RowOf(log, log.Find(label))) texts << cell.second;
    return texts;
}

// The section heading of a page: the first line at 5 % of the width, without its CR LFs.
inline QString HeadingOf(const PrintLog& log, int page) {
    for (const PrintedLine& line : log.OnPage(page)) {
        if (Percent(line.x) == 5.0) return PrintedLines(line.text).front();
    }
    return QString();
}

// The lines printed after the title block of a page (everything below the file-name row).
inline std::vector<PrintedLine> BodyOf(const PrintLog& log, int page) {
    std::vector<PrintedLine> lines = log.OnPage(page);
    auto fileRow = std::find_if(lines.begin(), lines.end(), [](const PrintedLine& l) {
        return l.text == DataFileName + kCrLf;
    });
    if (fileRow == lines.end()) return {};
    lines.erase(lines.begin(), fileRow + 1);
    return lines;
}

inline QDateTime FixedReportTime() { return QDateTime(QDate(2024, 3, 5), QTime(14, 7, 9)); }

class ReportTest : public ::testing::Test {
protected:
    void SetUp() override {
        SetLanguage(1);
        ModelName = QStringLiteral("RIDANT");
        ModelDisplayName = ModelDisplayNameOf(ModelName);
        NewData();
        InitEmbeddedInfoDefaults(FixedReportTime().date());
        InitMessageTexts();
        InitPrintText();
        SetReportClock(FixedReportTime);
        // A real printer dialog would wait for a user: a test that reaches one fails.
        SetPrinterDialogHook([](QPrinter&, PrinterDialogForm) {
            ADD_FAILURE() << "a printer dialog the test did not expect";
            return false;
        });
        boxes = std::make_unique<MsgBoxScript>();
    }
    void TearDown() override {
        ReportPrinter = nullptr;
        printer.reset();
        SetReportClock({});
        SetPrinterDialogHook({});
        SetReportPrinterHook({});
        boxes.reset();
        SetLanguage(1);
        NewData();
        InitEmbeddedInfoDefaults();
    }

    // Makes a recording printer the surface of a print job in progress, at 10 points.
    void StartRecording(double pageHeight = RecordingPrinter::kHeight) {
        printer = std::make_unique<RecordingPrinter>(log, pageHeight);
        ReportPrinter = printer.get();
        ReportPrinter->SetFontSize(10);
    }

    // Replaces the channel table by channels with these numbers, in this order, each stored
    // with a frequency.
    static void UseChannels(std::initializer_list<int> numbers) {
        Channels.fill(ChannelRec{});
        int16_t i = 0;
        for (const int number : numbers) {
            ChannelRec& c = Channels[static_cast<size_t>(i++)];
            c.Number = static_cast<int16_t>(number);
            c.Stored = 1;
            c.RxFreq = "043512500";
            c.TxOffset = "000000000";
        }
        ChannelCount = i;
    }

    PrintLog log;
    std::unique_ptr<RecordingPrinter> printer;
    std::unique_ptr<MsgBoxScript> boxes;
};

// The page windows that are still alive (loaded pages must not outlive their section).
inline QStringList LivePages() {
    QStringList names;
    for (QWidget* w : QApplication::allWidgets()) {
        if (qobject_cast<QDialog*>(w) != nullptr) names << w->objectName();
    }
    return names;
}

}  // namespace meridant::test
