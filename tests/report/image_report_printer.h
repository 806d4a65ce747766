#pragma once
// A report surface that paints every page into an image of an A4 sheet and, at the end of
// the job, saves the pages as PNG files "page-01.png", "page-02.png" ... in a folder.
#include <QDir>
#include <QImage>
#include <QString>
#include <memory>
#include <vector>

#include "report/report_printer.h"

namespace meridant::test {

class ImageReportPrinter : public PainterReportPrinter {
public:
    static constexpr int kDpi = 110;
    static constexpr int kSheetWidth = 827 * kDpi / 100;  // A4, 8.27 x 11.69 inches
    static constexpr int kSheetHeight = 1169 * kDpi / 100;
    static constexpr int kMargin = kDpi / 4;  // the printable area lies a quarter inch in

    explicit ImageReportPrinter(QString folder) : folder_(std::move(folder)) {
        AddSheet();
        SetDevice(pages_.back().get(), kMargin, kMargin, kSheetWidth - 2 * kMargin,
                  kSheetHeight - 2 * kMargin);
    }
    ~ImageReportPrinter() override { Abort(); }

    void Abort() override {
        PainterReportPrinter::Abort();
        pages_.clear();
    }

protected:
    void StartDevicePage() override {
        painter_.end();
        AddSheet();
        if (!painter_.begin(pages_.back().get())) throw ReportPrintError("no new page");
        PageStarted(kMargin, kMargin);
    }
    void EndDevice() override {
        painter_.end();
        QDir().mkpath(folder_);
        for (size_t i = 0; i < pages_.size(); ++i) {
            const QString file =
                QDir(folder_).filePath(QStringLiteral("page-%1.png")
                                           .arg(static_cast<int>(i + 1), 2, 10, QLatin1Char('0')));
            if (!pages_[i]->save(file, "PNG")) throw ReportPrintError("a page cannot be saved");
        }
    }

private:
    void AddSheet() {
        auto sheet = std::make_unique<QImage>(kSheetWidth, kSheetHeight, QImage::Format_RGB32);
        const int dotsPerMeter = static_cast<int>(kDpi / 0.0254 + 0.5);
        sheet->setDotsPerMeterX(dotsPerMeter);
        sheet->setDotsPerMeterY(dotsPerMeter);
        sheet->fill(Qt::white);
        pages_.push_back(std::move(sheet));
    }

    QString folder_;
    std::vector<std::unique_ptr<QImage>> pages_;
};

}  // namespace meridant::test
