// The channel grid's display: column headers, row labels, colours, the look-up and editor
// lists, and the texts of every channel row.
#include "mainwin/channel_grid.h"

#include <QComboBox>
#include <QLayout>
#include <QWidget>
#include <algorithm>

#include "mainwin/list_grids.h"
#include "model/language.h"
#include "model/list_helpers.h"
#include "model/program_settings.h"
#include "model/record_defaults.h"
#include "model/value_texts.h"
#include "platform/controls.h"
#include "platform/flex_grid.h"
#include "platform/grid_editors.h"
#include "platform/numbers.h"

namespace meridant {

namespace {

// Language text for the entry LoadShowList appends behind the 51 tones, which gives it index 51.
constexpr int kCustomToneText = 4031;

// The item of a list at `index`; an empty text outside the list.
QString ListItem(const QStringList& list, int index) {
    // The indexes come from channel records and may hold any number, so a bad one must give a
    // blank cell and not an out-of-range access.
    return index >= 0 && index < list.size() ? list.at(index) : QString();
}

// A copy of the item texts in list order; a missing list gives an empty one.
QStringList ComboItems(const QComboBox* combo) {
    QStringList items;
    if (combo == nullptr) return items;
    items.reserve(combo->count());
    for (int i = 0; i < combo->count(); ++i) items << combo->itemText(i);
    return items;
}

// The 51 tones, as the window fills its CTCSS look-up list when it loads.
QStringList CtcssToneItems() {
    QStringList items;
    for (const char* tone : kCtcssToneTexts) items << QString::fromLatin1(tone);
    return items;
}

// The 512 "023N" items of the DCS look-up list.
QStringList DcsLookupItems() {
    QStringList items;
    items.reserve(kDcsCodeCount);
    for (int code = 0; code < kDcsCodeCount; ++code) {
        // The code is written in base 8, padded to three digits: 19 gives "023N" and 511 gives
        // "777N".
        items << QStringLiteral("%1N").arg(code, 3, 8, QLatin1Char('0'));
    }
    return items;
}

// Replaces the items of a list with `items`; a list that holds them already is left alone.
void FillList(QComboBox* combo, const QStringList& items) {
    // Refilling would drop the list's current selection, so equal contents are left untouched. The
    // combo must exist, since only ComboItems accepts a null one.
    if (ComboItems(combo) == items) return;
    combo->clear();
    combo->addItems(items);
}

// Serves both tone columns: the caller passes either the decode or the encode fields of the
// record. The type decides which of the other values counts, so a leftover DCS code does not show
// on a CTCSS channel.
QString ToneText(int type, int ctcssIndex, int dcsCode, int dcsInverted,
                 const ChannelDisplayLists& lists) {
    switch (type) {
        case kToneCtcss: {
            // An index above 52 (or below 0) counts as 0; 52 itself names no item.
            const int index = (ctcssIndex > 52 || ctcssIndex < 0) ? 0 : ctcssIndex;
            return ListItem(lists.ctcss, index);
        }
        case kToneDcs: {
            // A code outside 0 to 511 is shown as code 0; the record keeps its value.
            const int code = (dcsCode > 511 || dcsCode < 0) ? 0 : dcsCode;
            QString text = QStringLiteral("D") + ListItem(lists.dcs, code);
            // The look-up list holds only normal codes, so an inverted one swaps the last letter:
            // "D023N" becomes "D023I".
            if (dcsInverted >= 1) {
                text.chop(1);
                text += QLatin1Char('I');
            }
            return text;
        }
        // Covers the type for no tone as well as unknown type numbers.
        default:
            return lists.none;
    }
}

QString SignallingText(const ChannelRec& c, const ChannelDisplayLists& lists) {
    switch (c.SignalType) {
        case kSignalDtmf:
            // The DTMF code counts from 0 in the record and from 1 on screen, so 0 reads "DTMF
            // M1". The other kinds show their stored number unchanged.
            return QStringLiteral("DTMF M") + IntText(c.DtmfCode + 1);
        case kSignalTwoTone:
            // Two-tone and MSK are shown only for the VIROVI model. Other models show the text for
            // none, although the record still holds the type.
            return lists.viroviModel ? QStringLiteral("2tone ") + IntText(c.TwoToneCode)
                                     : lists.none;
        case kSignalFiveTone:
            return QStringLiteral("5tone ") + IntText(c.FiveToneCode);
        case kSignalMsk:
            return lists.viroviModel ? QStringLiteral("MSK ") + IntText(c.MskCode) : lists.none;
        default:
            return lists.none;
    }
}

// The record holds an offset and a direction, not a transmit frequency, so the cell is computed
// from the receive text. With 145.60000 and an offset of 0.6, minus gives 145.00000 and plus gives
// 146.20000.
QString TransmitText(const ChannelRec& c, const QString& rxText) {
    // Any direction other than minus or plus means that both frequencies are the same.
    if (c.OffsetDirection != kOffsetMinus && c.OffsetDirection != kOffsetPlus) return rxText;
    const std::optional<double> rx = ParseNumber(rxText);
    if (!rx) return QString();  // no receive frequency: nothing to compute with
    const double offset = Val(StoredToFreqTextShort(c.TxOffset.Text()));
    const double tx = c.OffsetDirection == kOffsetMinus ? *rx - offset : *rx + offset;
    return FormatNumber(tx, QStringLiteral("#.00000"));
}

}  // namespace

std::array<QString, 10> ChannelRowTexts(const ChannelRec& c, const ChannelDisplayLists& lists) {
    std::array<QString, 10> texts;
    texts[0] = StoredToFreqText(c.RxFreq.Text());
    // Needs texts[0], so the receive text must be built first.
    texts[1] = TransmitText(c, texts[0]);
    texts[2] = c.Name.Trimmed();
    texts[3] = ListItem(lists.steps, c.StepIndex);
    // Only 0 means 25 kHz; every other stored value reads as 12.5 kHz. The bandwidth editor opens
    // by the same rule.
    texts[4] = c.Bandwidth == 0 ? QStringLiteral("25KHz") : QStringLiteral("12.5KHz");
    // This text goes to column 6, which SetupColumns gives a width of 0. It is still written, so
    // the numbering of the later columns holds.
    texts[5] = c.Reserved1 == 1 ? lists.reservedYes : lists.reservedNo;
    // Only 1 means low power; every other value reads as high.
    texts[6] = c.PowerIndex == 1 ? lists.powerLow : lists.powerHigh;
    texts[7] = ToneText(c.DeToneType, c.DeCtcssIndex, c.DeDcsCode, c.DeDcsInverted, lists);
    texts[8] = ToneText(c.EnToneType, c.EnCtcssIndex, c.EnDcsCode, c.EnDcsInverted, lists);
    texts[9] = SignallingText(c, lists);
    return texts;
}

// Built on the first call and shared by the decode and the encode list. An item's position carries
// both code and polarity: code 19 is "D023N" at 19 and "D023I" at 512 + 19 = 531.
const QStringList& DcsEditorItems() {
    static const QStringList items = [] {
        QStringList all;
        all.reserve(2 * kDcsCodeCount);
        for (const char* suffix : {"N", "I"}) {
            for (int code = 0; code < kDcsCodeCount; ++code) {
                all << QStringLiteral("D") +
                           QStringLiteral("%1").arg(code, 3, 8, QLatin1Char('0')) +
                           QLatin1String(suffix);
            }
        }
        return all;
    }();
    return items;
}

// ---------------------------------------------------------------------------------------

ChannelGridController::ChannelGridController(QWidget* parent) : QObject(parent) {
    // The grid is created first because the hidden lists and the editors become its children. It
    // belongs to `parent`, not to this controller.
    grid_ = new FlexGrid(kChannelGridRows, kChannelGridCols, parent);
    grid_->setObjectName(QStringLiteral("MSFlexGrid1_0_grid"));
    if (parent != nullptr && parent->layout() != nullptr) parent->layout()->addWidget(grid_);

    ownCtcss_ = new QComboBox(grid_);
    ownCtcss_->setObjectName(QStringLiteral("ComboCTCSS"));
    ownCtcss_->addItems(CtcssToneItems());
    ownCtcss_->hide();
    ownDcs_ = new QComboBox(grid_);
    ownDcs_->setObjectName(QStringLiteral("ComboDCS"));
    ownDcs_->addItems(DcsLookupItems());
    ownDcs_->hide();
    // The look-up pointers start on the controller's own lists, so rows can be drawn before
    // SetLookupLists is called.
    ComboCTCSS = ownCtcss_;
    ComboDCS = ownDcs_;

    Combo1 = new QComboBox(grid_);
    Combo1->setObjectName(QStringLiteral("Combo1"));
    Combo1->hide();

    BuildEditors();
    SetupColumns();

    connect(grid_, &FlexGrid::EnterCell, this, [this] { MSFlexGrid1_EnterCell(); });
    connect(grid_, &FlexGrid::CellClick, this, [this] { MSFlexGrid1_Click(); });
    connect(grid_, &FlexGrid::DblClick, this, [this] { MSFlexGrid1_DblClick(); });
    grid_->KeyDownHandler = [this](QKeyEvent* event) { return MSFlexGrid1_KeyDown(event); };
    grid_->KeyPressHandler = [this](int keyAscii) {
        // 13 is the Enter key; it opens the editor just as a double click does.
        if (keyAscii == 13) MSFlexGrid1_DblClick();
    };
}

ChannelGridController::~ChannelGridController() = default;

// Each list falls back on its own: a null for one restores the controller's list for that one
// only. Lists given here stay owned by the caller and must live as long as rows are drawn from
// them. Rows already drawn are not refreshed.
void ChannelGridController::SetLookupLists(QComboBox* ctcss, QComboBox* dcs) {
    ComboCTCSS = ctcss != nullptr ? ctcss : ownCtcss_;
    ComboDCS = dcs != nullptr ? dcs : ownDcs_;
}

void ChannelGridController::SetupColumns() {
    grid_->SetColWidth(0, 600);
    grid_->SetRowHeight(0, 500);
    grid_->SetColWidth(5, 1500);
    // A width of 0 hides the column without renumbering those to its right.
    grid_->SetColWidth(6, 0);
    grid_->SetColWidth(7, 1200);
    grid_->SetColWidth(8, 1400);
    grid_->SetColWidth(9, 1400);
    // The name column shows the widest name of six characters a user can type whole.
    grid_->ReserveColumnChars(3, CharsAccepted(IsNameChar), 6);
}

void ChannelGridController::SetSignallingList(const QStringList& items) {
    // Cleared first so that no entries of a longer, earlier list remain.
    ComboOptSig->clear();
    SetComboList(ComboOptSig, 0, LangText(1206));
    // Starts at 1: the first item passed in is ignored, because entry 0 has just been given its
    // text in the current language.
    for (int i = 1; i < items.size(); ++i) SetComboList(ComboOptSig, i, items.at(i));
    for (int i = 0; i < ComboOptSig->count(); ++i) {
        // Entry 0 is "no signalling" whatever its text; the others name their kind.
        ComboOptSig->setItemData(i, i == 0 ? 0 : SignalTypeFromName(ComboOptSig->itemText(i)));
    }
}

void ChannelGridController::SetFormLoaded(bool loaded) {
    formLoaded_ = loaded;
    // The attached FM and AM grids follow the same flag.
    if (lists_ != nullptr) lists_->SetFormLoaded(loaded);
}

void ChannelGridController::ShowListByData() {
    // Must come before the rows are written: it fills the step list and adds the custom tone's
    // name, and both are read when a row is drawn.
    InitShowListContent();
    ReShowListByData();
    if (lists_ != nullptr) {
        lists_->ReShowRadioListByData();
        lists_->ReShowAMListByData();
    }
}

void ChannelGridController::InitShowListContent() {
    // While this is set, MSFlexGrid1_EnterCell does nothing, so cell events raised during filling
    // cannot commit an open editor.
    listFilling_ = true;
    // Redrawing is off while the cells are coloured one by one.
    grid_->SetRedraw(false);
    PaintGrid();
    grid_->SetRedraw(true);
    LoadShowList();
    for (int row = 1; row < kChannelGridRows; ++row) {
        // The label in column 0 and the ">>" in the dialog column are written here only; WriteRow
        // and ClearRow leave both columns alone.
        grid_->SetTextMatrix(row, 0, ChannelTextFromNo(row));
        grid_->SetTextMatrix(row, kChannelDialogCol, QStringLiteral(">>"));
    }
    if (lists_ != nullptr) lists_->InitShowListContent();
    listFilling_ = false;
}

void ChannelGridController::PaintGrid() {
    const QColor header(kHeaderTextRgb[0], kHeaderTextRgb[1], kHeaderTextRgb[2]);
    const QColor label(kLabelTextRgb[0], kLabelTextRgb[1], kLabelTextRgb[2]);
    const QColor stripe(kStripeRgb[0], kStripeRgb[1], kStripeRgb[2]);
    for (int col = 0; col < grid_->Cols(); ++col) grid_->SetCellForeColor(0, col, header);
    for (int row = 1; row < grid_->Rows(); ++row) grid_->SetCellForeColor(row, 0, label);
    // Every second row from 2 on is striped. Column 0 is left out, so the labels keep the plain
    // background.
    for (int row = 2; row < grid_->Rows(); row += 2) {
        for (int col = 1; col < grid_->Cols(); ++col) grid_->SetCellBackColor(row, col, stripe);
    }
}

void ChannelGridController::LoadShowList() {
    // Headers of columns 0..11; the two tone columns have two lines.
    const QString crlf = QStringLiteral("\r\n");
    const QString tone = LangText(1107);
    const std::array<QString, 12> headers = {LangText(3006),
                                             LangText(1101),
                                             LangText(1140),
                                             LangText(1103),
                                             LangText(1104),
                                             LangText(1106),
                                             LangText(1108),
                                             LangText(1109),
                                             tone + crlf + LangText(1112),
                                             tone + crlf + LangText(1113),
                                             LangText(1110),
                                             LangText(1117)};
    for (int col = 0; col < 12; ++col) grid_->SetTextMatrix(0, col, headers[col]);

    // The hidden step list.
    FillList(Combo1, StepTexts());
    Combo1->hide();

    // The editor lists.
    FillList(ComboStep, ComboItems(Combo1));
    SetComboList(ComboWN, 0, QStringLiteral("25KHz"));
    SetComboList(ComboWN, 1, QStringLiteral("12.5KHz"));
    SetComboList(ComboPower, 0, LangText(1204));
    SetComboList(ComboPower, 1, LangText(1205));
    const QString none = LangText(1206);
    // Only entry 0 depends on the language; "CTCSS" and "DCS" were put in by BuildEditors.
    SetComboList(ComboDe_CTC_Type, 0, none);
    SetComboList(ComboEn_CTC_Type, 0, none);

    // The custom tone's entry, once: it keeps the language of the first call.
    if (ComboDe_CTCSS->count() == kCtcssToneCount &&
        IsNumeric(ComboList(ComboDe_CTCSS, ComboDe_CTCSS->count() - 1))) {
        const QString custom = LangText(kCustomToneText);
        // This list has its own check because it may be the one given to SetLookupLists, which can
        // already hold the extra entry.
        if (ComboCTCSS->count() == kCtcssToneCount) ComboCTCSS->addItem(custom);
        ComboEn_CTCSS->addItem(custom);
        ComboDe_CTCSS->addItem(custom);
    }

    // The DCS editor lists, exactly their 1024 items.
    FillList(ComboDe_CDCSS, DcsEditorItems());
    FillList(ComboEn_CDCSS, DcsEditorItems());

    // The signalling list.
    QStringList signalling{none, QStringLiteral("DTMF")};
    if (ModelName == QLatin1String("VIROVI")) {
        signalling << QStringLiteral("2Tone") << QStringLiteral("5Tone") << QStringLiteral("MSK");
    } else {
        signalling << QStringLiteral("5Tone");
    }
    for (int i = 0; i < signalling.size(); ++i) {
        SetComboList(ComboOptSig, i, signalling.at(i));
        // Must agree with SetSignallingList, which stores the same kind of data: the type for a
        // named entry and 0 for the first.
        ComboOptSig->setItemData(i, i == 0 ? 0 : SignalTypeFromName(signalling.at(i)));
    }
}

// Takes a snapshot of the lists and language texts. It copies whole lists, so ReShowListByData
// makes one and uses it for every row.
ChannelDisplayLists ChannelGridController::DisplayLists() const {
    ChannelDisplayLists lists;
    lists.steps = ComboItems(Combo1);
    lists.ctcss = ComboItems(ComboCTCSS);
    lists.dcs = ComboItems(ComboDCS);
    lists.reservedNo = LangText(1202);
    lists.reservedYes = LangText(1203);
    lists.powerHigh = LangText(1204);
    lists.powerLow = LangText(1205);
    lists.none = LangText(1206);
    lists.viroviModel = ModelName == QLatin1String("VIROVI");
    return lists;
}

void ChannelGridController::WriteRow(int row, const std::array<QString, 10>& texts) {
    // Column 1 takes element 0, so the column is always one more than the index.
    for (int col = 1; col <= 10; ++col) grid_->SetTextMatrix(row, col, texts[col - 1]);
}

void ChannelGridController::ClearRow(int row) {
    for (int col = 1; col <= 10; ++col) grid_->SetTextMatrix(row, col, QString());
}

void ChannelGridController::ReShowListByData() {
    const ChannelDisplayLists lists = DisplayLists();
    // The count is limited to the size of the table, so a bad value cannot lead the loop past its
    // end.
    const int count = std::clamp<int>(ChannelCount, 0, kMaxChannels);
    std::array<bool, kChannelGridRows> shown{};
    for (int i = 0; i < count; ++i) {
        const ChannelRec& channel = Channels[static_cast<size_t>(i)];
        // The row follows from the channel's number, not from its place in the table: a record at
        // index 0 with number 5 is drawn in row 5.
        const int row = channel.Number;
        // A number outside 1 to 206 has no row. Skipping it protects the header row and the bounds
        // of `shown`.
        if (row < 1 || row >= kChannelGridRows) continue;
        WriteRow(row, ChannelRowTexts(channel, lists));
        shown[static_cast<size_t>(row)] = true;
    }
    // Rows without a channel are emptied in full, whatever column 1 held.
    for (int row = 1; row < kChannelGridRows; ++row) {
        if (!shown[static_cast<size_t>(row)]) ClearRow(row);
    }
}

// Editing code calls this after each change to a channel. It searches the table afresh, so it also
// works when the change has added or removed a record.
void ChannelGridController::ReShowGrid(int row) {
    if (row < 1 || row >= kChannelGridRows) return;
    const int count = std::clamp<int>(ChannelCount, 0, kMaxChannels);
    for (int i = 0; i < count; ++i) {
        const ChannelRec& channel = Channels[static_cast<size_t>(i)];
        if (channel.Number == row) {
            WriteRow(row, ChannelRowTexts(channel, DisplayLists()));
            return;
        }
    }
    // No channel has this number, for example because it was just deleted, so the old texts must
    // go.
    ClearRow(row);
}

}  // namespace meridant
