// The channel section of the report: every used channel, in ascending order of
// number, as a block of a channel line and ten rows of label/value pairs, five
// blocks to a page. Labels and most value texts are the captions and list items
// of the channel dialog, loaded hidden.
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <algorithm>
#include <memory>

#include "channels/channel_dialog.h"
#include "model/language.h"
#include "model/list_helpers.h"
#include "model/records.h"
#include "model/value_texts.h"
#include "platform/numbers.h"
#include "report/page_frame.h"
#include "report/report_printer.h"
#include "report/report_sections.h"

namespace meridant {

namespace {

constexpr int kChannelsPerPage = 5;

// The channel dialog whose captions and lists the blocks print; set while the
// section runs.
FrmCHEdit* ChannelEditor = nullptr;

class EditorScope {
public:
    explicit EditorScope(FrmCHEdit* editor) { ChannelEditor = editor; }
    ~EditorScope() { ChannelEditor = nullptr; }
    EditorScope(const EditorScope&) = delete;
    EditorScope& operator=(const EditorScope&) = delete;
};

// The report's own label of a channel: "VFO", "PB", "PA" for 206, 205, 204,
// otherwise the number less one (201 to 203 give 200 to 202).
QString ChannelLabel(int number) {
    switch (number) {
        case 206:
            return QStringLiteral("VFO");
        case 205:
            return QStringLiteral("PB");
        case 204:
            return QStringLiteral("PA");
        default:
            return IntText(number - 1);
    }
}

// Decode or encode tone text: a CTCSS tone, a DCS code with "N" or "I", or
// "none". Indexes and codes outside their lists count as the first one; CTCSS
// indexes 51 and 52 (the custom tone) name no tone and print empty.
QString ToneText(int type, int ctcssIndex, int dcsCode, int inverted) {
    if (type == kToneCtcss) {
        if (ctcssIndex > 52 || ctcssIndex < 0) ctcssIndex = 0;
        return CtcssToneText(ctcssIndex);
    }
    if (type == kToneDcs) {
        if (dcsCode > 511 || dcsCode < 0) dcsCode = 0;
        QString text = QStringLiteral("D") + DcsCodeText(dcsCode) + QStringLiteral("N");
        if (inverted >= 1) text[text.size() - 1] = u'I';
        return text;
    }
    return LangText(1206);
}

QString SignallingText(const ChannelRec& c) {
    switch (c.SignalType) {
        case kSignalDtmf:
            return QStringLiteral("DTMF ") + QStringLiteral("M") + IntText(c.DtmfCode + 1);
        case kSignalTwoTone:
            return QStringLiteral("2tone ") + IntText(c.TwoToneCode);
        case kSignalFiveTone:
            return QStringLiteral("5tone ") + IntText(c.FiveToneCode);
        case kSignalMsk:
            return QStringLiteral("MSK ") + IntText(c.MskCode);
        default:
            return LangText(1206);
    }
}

// The number of used entries of the channel table, held within the table.
int UsedChannelCount() { return std::clamp<int>(ChannelCount, 0, kMaxChannels); }

const ChannelRec& FirstChannelNumbered(int number) {
    for (int i = 0; i < UsedChannelCount(); ++i) {
        if (Channels[static_cast<size_t>(i)].Number == number)
            return Channels[static_cast<size_t>(i)];
    }
    throw ReportPrintError("a listed channel is missing");
}

using Row = std::vector<ReportCell>;

// The channel line and the ten rows of a channel's block.
std::vector<Row> ChannelBlock(int number) {
    const FrmCHEdit& e = *ChannelEditor;
    const ChannelRec& c = FirstChannelNumbered(number);
    const QString mhz = QStringLiteral(" MHz");
    using E = FrmCHEdit;
    // The caption of a list of Combo1, and the item at `index` of such a list.
    const auto caption = [&e](int list) { return e.Label2[static_cast<size_t>(list)]->text(); };
    const auto item = [&e](int list, int index) {
        return ComboList(e.Combo1[static_cast<size_t>(list)], index);
    };
    const QString rx = StoredToFreqText(c.RxFreq.Text()) + mhz;
    const QString offset = ComboList(e.Combo2, c.OffsetDirection) + QLatin1Char(' ') +
                           StoredToFreqTextShort(c.TxOffset.Text()) + mhz;
    const QString decode = ToneText(c.DeToneType, c.DeCtcssIndex, c.DeDcsCode, c.DeDcsInverted);
    const QString encode = ToneText(c.EnToneType, c.EnCtcssIndex, c.EnDcsCode, c.EnDcsInverted);

    const auto row = [](const QString& label1, const QString& value1, const QString& label2,
                        const QString& value2) {
        return Row{{10, label1}, {30, value1}, {55, label2}, {75, value2}};
    };
    return {
        Row{{5, LangText(1751) + QLatin1Char(' ') + ChannelLabel(number)}},
        row(LangText(1101), rx, LangText(1102), offset),
        row(e.Label1[E::kNameLabel]->text(), TrimFixed(c.Name.Text()), LangText(1104),
            item(E::kStepList, c.StepIndex)),
        row(LangText(1106), item(E::kBandwidthList, c.Bandwidth), LangText(1109),
            item(E::kPowerList, c.PowerIndex)),
        row(caption(E::kDeToneTypeList), decode, caption(E::kEnToneTypeList), encode),
        row(caption(E::kSignalList), SignallingText(c), caption(E::kSquelchList),
            item(E::kAllSquelchList, c.SquelchMode)),
        row(caption(E::kDtmfPttIdList), item(E::kDtmfPttIdList, c.DtmfPttId),
            caption(E::kFiveTonePttIdList), item(E::kFiveTonePttIdList, c.FiveTonePttId)),
        row(caption(E::kBusyLockList), item(E::kBusyLockList, c.BusyLock),
            caption(E::kScramblerList), item(E::kScramblerList, c.ScramblerIndex)),
        row(e.Check1->text(), SwitchText(c.TxInhibit), e.Check5->text(), SwitchText(c.Compander)),
        row(e.Check4[E::kReverseBox]->text(), SwitchText(c.Reverse),
            e.Check4[E::kTalkaroundBox]->text(), SwitchText(c.Talkaround)),
        Row{{10, e.Check6->text()}, {30, SwitchText(c.ScanSkip)}},
    };
}

}  // namespace

void Prt_ChannelPage(const std::vector<int16_t>& numbers, int page, int count, int perPage) {
    // A block that does not fit above the footer (a title block or rows that took
    // further lines) goes on to a page of its own, with the title block and the
    // heading.
    SectionPages pages([] { PrintSectionHeading(LangText(3009)); });
    for (int i = 0; i < perPage; ++i) {
        const int idx = perPage * (page - 1) + i;
        if (idx >= count) return;
        const std::vector<Row> block = ChannelBlock(numbers.at(static_cast<size_t>(idx)));
        double height = 0;
        for (const Row& row : block) height += RowHeight(row);
        pages.Keep(height);
        for (const Row& row : block) PrintRow(row);
    }
}

void Prt_UHFChannel() {
    const int count = UsedChannelCount();
    const int pages = count / kChannelsPerPage + (count % kChannelsPerPage != 0 ? 1 : 0);

    std::vector<int16_t> numbers(static_cast<size_t>(kMaxChannels), 0);
    for (int i = 0; i < count; ++i)
        numbers[static_cast<size_t>(i)] = Channels[static_cast<size_t>(i)].Number;
    for (int i = 0; i < count; ++i) {
        for (int k = i + 1; k < count; ++k) {
            if (numbers[static_cast<size_t>(k)] < numbers[static_cast<size_t>(i)])
                std::swap(numbers[static_cast<size_t>(k)], numbers[static_cast<size_t>(i)]);
        }
    }

    if (pages == 0) {
        PrintPageTitle();
        PrintRow({{5, LangText(3009) + kCrLf}});
        PrintPage();
        ReportPrinter->NewPage();
        return;
    }

    // Loading the editor sets its captions and lists; it also loads the channel
    // last chosen in the grid, which the report does not use. It is closed
    // without storing anything.
    auto editor = std::make_unique<FrmCHEdit>();
    editor->setVisible(false);
    const EditorScope scope(editor.get());
    for (int page = 1; page <= pages; ++page) {
        PrintPageTitle();
        PrintSectionHeading(LangText(3009));
        Prt_ChannelPage(numbers, page, count, kChannelsPerPage);
        PrintPage();
        ReportPrinter->NewPage();
    }
}

}  // namespace meridant
