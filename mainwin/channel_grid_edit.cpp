// In-place editing of the channel grid: opening an editor over a cell, committing it, the
// tone lists' two stages, and copy, cut and paste of whole channels.
#include <QComboBox>
#include <QKeyEvent>
#include <algorithm>
#include <optional>

#include "mainwin/channel_grid.h"
#include "mainwin/page_service.h"
#include "model/band_checks.h"
#include "model/channel_table.h"
#include "model/new_document.h"
#include "model/program_settings.h"
#include "model/record_defaults.h"
#include "model/value_texts.h"
#include "platform/flex_grid.h"
#include "platform/grid_editors.h"
#include "platform/message_box.h"
#include "platform/numbers.h"

namespace meridant {

namespace {

// These positions must match the headers in LoadShowList and the order of ChannelRowTexts, where
// column n is element n - 1.
constexpr int kRxCol = 1;
constexpr int kTxCol = 2;
constexpr int kNameCol = 3;
constexpr int kStepCol = 4;
constexpr int kBandwidthCol = 5;
// Has a width of 0 and no editor; MSFlexGrid1_DblClick turns it away.
constexpr int kHiddenCol = 6;
constexpr int kPowerCol = 7;
constexpr int kDecodeCol = 8;
constexpr int kEncodeCol = 9;
constexpr int kSignallingCol = 10;

// The first channel in use with number `number`, or nullptr.
const ChannelRec* FindChannel(int number) {
    const int count = std::clamp<int>(ChannelCount, 0, kMaxChannels);
    for (int i = 0; i < count; ++i) {
        if (Channels[static_cast<size_t>(i)].Number == number) {
            return &Channels[static_cast<size_t>(i)];
        }
    }
    return nullptr;
}

// Shares the search above; the cast only removes the const that FindChannel adds.
ChannelRec* FindChannelForWrite(int number) { return const_cast<ChannelRec*>(FindChannel(number)); }

// `index` when it names an entry of the list, otherwise entry 0.
int EntryOrFirst(const QComboBox* list, int index) {
    // With three entries, 2 stays 2, while 3 and -1 both become 0. An empty list also gives 0.
    return index >= 0 && index < list->count() ? index : 0;
}

void WriteCell(int number, const QVariant& value, int column, int subKind) {
    // A local copy, so the caller's value stays as it was whatever the call does with the variant.
    QVariant cell = value;
    SetChannelCell(number, cell, column, subKind);
}

bool InsideBands(double freq) {
    for (int band = 0; band < 2; ++band) {
        // Both limits belong to the band: with a band from 136 to 174, exactly 174 is inside and
        // 174.00001 is not.
        if (freq >= BandLow[band] && freq <= BandHigh[band]) return true;
    }
    return false;
}

}  // namespace

// ---------------------------------------------------------------------------------------
// Editors

GridTextBox* ChannelGridController::MakeTextBox(int maxLength, bool frequency) {
    // The box is a child of the grid's viewport, so it lies above the cells and shares their
    // coordinates.
    auto* box = new GridTextBox(
        maxLength, TextBox::Accepting(frequency ? IsDecimalChar : IsNameChar), grid_->viewport());
    box->EnterHandler = [this] {
        // Enter commits and closes the editor; the keyboard goes on in the grid.
        SaveOldData();
        grid_->setFocus(Qt::TabFocusReason);
    };
    return box;
}

GridComboBox* ChannelGridController::MakeList() { return new GridComboBox(grid_->viewport()); }

// Runs once, from the constructor, after the grid exists. It creates every editor and connects its
// handlers; the texts that depend on the language come later, from LoadShowList.
void ChannelGridController::BuildEditors() {
    // Nine characters hold three digits, the point and five decimals, as in "145.60000".
    TextFreRx = MakeTextBox(9, true);
    TextFreRx->setObjectName(QStringLiteral("TextFreRx"));
    TextFreTx = MakeTextBox(9, true);
    TextFreTx->setObjectName(QStringLiteral("TextFreTx"));
    TextName = MakeTextBox(6, false);
    TextName->setObjectName(QStringLiteral("TextName"));

    ComboStep = MakeList();
    ComboStep->setObjectName(QStringLiteral("ComboStep"));
    ComboWN = MakeList();
    ComboWN->setObjectName(QStringLiteral("ComboWN"));
    ComboPower = MakeList();
    ComboPower->setObjectName(QStringLiteral("ComboPower"));
    ComboOptSig = MakeList();
    ComboOptSig->setObjectName(QStringLiteral("ComboOptSig"));

    ComboDe_CTC_Type = MakeList();
    ComboDe_CTC_Type->setObjectName(QStringLiteral("ComboDe_CTC_Type"));
    ComboEn_CTC_Type = MakeList();
    ComboEn_CTC_Type->setObjectName(QStringLiteral("ComboEn_CTC_Type"));
    ComboDe_CTCSS = MakeList();
    ComboDe_CTCSS->setObjectName(QStringLiteral("ComboDe_CTCSS"));
    ComboEn_CTCSS = MakeList();
    ComboEn_CTCSS->setObjectName(QStringLiteral("ComboEn_CTCSS"));
    ComboDe_CDCSS = MakeList();
    ComboDe_CDCSS->setObjectName(QStringLiteral("ComboDe_CDCSS"));
    ComboEn_CDCSS = MakeList();
    ComboEn_CDCSS->setObjectName(QStringLiteral("ComboEn_CDCSS"));

    // The design contents: the type lists hold "CTCSS" and "DCS" after the entry for no tone,
    // the tone lists the 51 tones.
    QStringList tones;
    for (const char* tone : kCtcssToneTexts) tones << QString::fromLatin1(tone);
    for (GridComboBox* type : {ComboDe_CTC_Type, ComboEn_CTC_Type}) {
        // The order matters: ShowCodeCombo compares the selected position with kToneCtcss and
        // kToneDcs. The blank first entry gets its text in LoadShowList.
        type->addItems({QString(), QStringLiteral("CTCSS"), QStringLiteral("DCS")});
    }
    ComboDe_CTCSS->addItems(tones);
    ComboEn_CTCSS->addItems(tones);

    // Decoding and encoding differ only in their lists, column and field keys. Holding these in a
    // ToneSide lets one set of handlers serve both columns.
    decode_ = ToneSide{ComboDe_CTC_Type,
                       ComboDe_CTCSS,
                       ComboDe_CDCSS,
                       kDecodeCol,
                       QStringLiteral("De_CTC_Type"),
                       QStringLiteral("De_CTCSS"),
                       QStringLiteral("De_CDCSS")};
    encode_ = ToneSide{ComboEn_CTC_Type,
                       ComboEn_CTCSS,
                       ComboEn_CDCSS,
                       kEncodeCol,
                       QStringLiteral("En_CTC_Type"),
                       QStringLiteral("En_CTCSS"),
                       QStringLiteral("En_CDCSS")};

    ComboStep->ChoiceHandler = [this](int i) { SimpleListChoice(ComboStep, kStepCol, i); };
    ComboWN->ChoiceHandler = [this](int i) { SimpleListChoice(ComboWN, kBandwidthCol, i); };
    ComboPower->ChoiceHandler = [this](int i) { SimpleListChoice(ComboPower, kPowerCol, i); };
    // The signalling list uses the same handler as the other plain lists, but its value comes from
    // the entry's data and not from its position.
    ComboOptSig->ChoiceHandler = [this](int i) {
        SimpleListChoice(ComboOptSig, kSignallingCol, i);
    };
    for (GridComboBox* list : {ComboStep, ComboWN, ComboPower, ComboOptSig}) {
        list->EnterHandler = [this] { ListEnter(); };
    }

    // The lambdas keep a pointer to decode_ or encode_ itself. Both are members, so the pointers
    // stay valid for the controller's lifetime; a pointer to a local copy would not.
    for (const ToneSide* side : {&decode_, &encode_}) {
        side->type->DropOnArrows = true;
        side->ctcss->DropOnArrows = true;
        side->dcs->DropOnArrows = true;
        side->type->ChoiceHandler = [this, side](int i) { ToneTypeChoice(*side, i); };
        side->type->EnterHandler = [this, side] { ToneTypeEnter(*side); };
        side->ctcss->ChoiceHandler = [this, side](int i) { ToneValueChoice(*side, false, i); };
        side->dcs->ChoiceHandler = [this, side](int i) { ToneValueChoice(*side, true, i); };
        side->ctcss->EnterHandler = [this] { ToneValueEnter(); };
        side->dcs->EnterHandler = [this] { ToneValueEnter(); };
    }
}

bool ChannelGridController::EditorOpen() const {
    for (const QWidget* editor : std::initializer_list<const QWidget*>{
             TextFreRx, TextFreTx, TextName, ComboStep, ComboWN, ComboPower, ComboDe_CTC_Type,
             ComboDe_CTCSS, ComboDe_CDCSS, ComboEn_CTC_Type, ComboEn_CTCSS, ComboEn_CDCSS,
             ComboOptSig}) {
        // isHidden() tells whether the editor itself was hidden. Unlike isVisible(), it still
        // reports an open editor while the window around it is not on screen.
        if (!editor->isHidden()) return true;
    }
    return false;
}

void ChannelGridController::PlaceEditors() { grid_->RepositionEditors(); }

// ---------------------------------------------------------------------------------------
// Opening

void ChannelGridController::MSFlexGrid1_DblClick() {
    const int row = grid_->Row();
    const int col = grid_->Col();
    // Row 0 holds the headers and column 0 the labels; neither can be edited.
    if (row < 1 || col < 1) return;

    // Must run before the current cell changes: SaveOldData commits to CurChannelNo and checks
    // CurGridCol, so a later call would write the old text to the new cell.
    SaveOldData();
    CurGridRow = row;
    CurGridCol = col;
    // The row number is also the channel number, so row 5 edits channel 5.
    CurChannelNo = CurGridRow;
    const int n = CurChannelNo;

    if (col == kChannelDialogCol) {
        // The dialog redraws the row and repairs the channel references itself on OK.
        OpenPage(kFrmCHEdit);
        return;
    }
    // Turns away column 12, which lies behind the dialog column, and the hidden column 6.
    if (col > kLastEditableCol || col == kHiddenCol) return;
    // A channel needs a receive frequency before anything else can be set. The check itself opens
    // the frequency editor when there is none.
    if (col != kRxCol && !CheckRowHasRxFre(n)) return;

    // Looked up only now, because the commit above may have added or deleted a record.
    const ChannelRec* channel = FindChannel(n);
    switch (col) {
        case kRxCol:
            OpenTextEditor(TextFreRx);
            break;
        case kTxCol:
            OpenTextEditor(TextFreTx);
            break;
        case kNameCol:
            OpenTextEditor(TextName);
            break;
        case kStepCol:
            // Lists open on the stored value, shown as the cell shows it.
            OpenList(ComboStep,
                     channel != nullptr ? EntryOrFirst(ComboStep, channel->StepIndex) : 0);
            break;
        case kBandwidthCol:
            // Any stored value other than 0 opens on "12.5KHz", as the cell shows it.
            OpenList(ComboWN, channel != nullptr && channel->Bandwidth != 0 ? 1 : 0);
            break;
        case kPowerCol:
            OpenList(ComboPower, channel != nullptr && channel->PowerIndex == 1 ? 1 : 0);
            break;
        case kDecodeCol:
        case kEncodeCol: {
            const ToneSide& side = col == kDecodeCol ? decode_ : encode_;
            // While this is set, ToneTypeChoice ignores selections, so opening the list neither
            // writes a type nor moves on to the code list.
            ComboSetting = true;
            OpenList(side.type, EntryOrFirst(side.type, GetChannelToneField(n, side.typeKey)));
            ComboSetting = false;
            break;
        }
        case kSignallingCol: {
            int entry = 0;
            if (channel != nullptr) {
                // The entry is found by its stored type, since positions differ between models. A
                // type the list does not offer leaves entry 0 selected.
                for (int i = 0; i < ComboOptSig->count(); ++i) {
                    if (ComboOptSig->itemData(i).toInt() == channel->SignalType) {
                        entry = i;
                        break;
                    }
                }
            }
            OpenList(ComboOptSig, entry);
            break;
        }
        default:
            break;
    }
}

// True when the row shows a receive frequency. Otherwise it moves to column 1 and opens that
// editor instead, and the caller must stop.
bool ChannelGridController::CheckRowHasRxFre(int row) {
    if (!grid_->TextMatrix(row, kRxCol).isEmpty()) return true;
    grid_->SetCol(kRxCol);
    // Calls back into the method that called this one. It goes no deeper than that, because column
    // 1 skips this check.
    MSFlexGrid1_DblClick();
    ComboSetting = false;
    return false;
}

void ChannelGridController::OpenTextEditor(GridTextBox* box) {
    grid_->PlaceOverCell(box, CurGridRow, CurGridCol, true);
    // Remembered so that SaveOldData can tell an edited text from an untouched one.
    openedText_ = grid_->TextMatrix(CurGridRow, CurGridCol);
    box->setText(openedText_);
    box->show();
    box->raise();
    box->setFocus(Qt::OtherFocusReason);
    // With the whole text selected, the first key typed replaces it.
    if (!box->text().isEmpty()) box->selectAll();
}

// Positions the list over the current cell, shows it, selects the entry and then gives it the
// focus. CurGridRow and CurGridCol must already be set.
void ChannelGridController::OpenList(GridComboBox* list, int index) {
    grid_->PlaceOverCell(list, CurGridRow, CurGridCol, false);
    list->show();
    list->raise();
    // The opening selection is no choice: opening a list changes nothing.
    list->setCurrentIndex(index);
    list->setFocus(Qt::OtherFocusReason);
}

// ---------------------------------------------------------------------------------------
// Committing

void ChannelGridController::SaveOldData() {
    const int n = CurChannelNo;
    if (!TextFreRx->isHidden()) {
        // Written only if the current column is still this editor's and the text differs from the
        // one it opened with. Opening and leaving a cell therefore never rewrites the channel.
        if (CurGridCol == kRxCol && TextFreRx->text() != openedText_) {
            CommitRxFreq(n, TextFreRx->text());
        }
        grid_->HideEditor(TextFreRx);
        return;
    }
    if (!TextFreTx->isHidden()) {
        if (CurGridCol == kTxCol && TextFreTx->text() != openedText_) {
            WriteCell(n, TextFreTx->text(), kTxCol, 0);
            // Redraws from the record, so the cell shows what was actually stored and not what was
            // typed.
            ReShowGrid(n);
        }
        grid_->HideEditor(TextFreTx);
        return;
    }
    if (!TextName->isHidden()) {
        if (CurGridCol == kNameCol && TextName->text() != openedText_) {
            WriteCell(n, TextName->text(), kNameCol, 0);
            ReShowGrid(n);
        }
        grid_->HideEditor(TextName);
        return;
    }
    // A list has written its value when it was chosen; closing it writes nothing.
    for (GridComboBox* list :
         {ComboStep, ComboWN, ComboPower, ComboDe_CTC_Type, ComboDe_CTCSS, ComboDe_CDCSS,
          ComboEn_CTC_Type, ComboEn_CTCSS, ComboEn_CDCSS, ComboOptSig}) {
        if (!list->isHidden()) {
            // The drop-down is a window of its own and must be closed before the list under it is
            // hidden.
            list->hidePopup();
            grid_->HideEditor(list);
            return;
        }
    }
}

// The receive frequency decides whether a channel exists. A number changes the channel or creates
// it, an empty text deletes it, and any other text leaves the data alone.
void ChannelGridController::CommitRxFreq(int n, const QString& text) {
    if (!text.isEmpty() && IsNumeric(text)) {
        if (ChannelExists(n)) {
            WriteCell(n, text, kRxCol, 0);
        } else {
            AddChannelWithFreq(static_cast<int16_t>(n), text);
        }
    } else if (text.isEmpty() && ChannelExists(n) && n >= 1 && n <= kMemoryChannelCount) {
        // Only an empty text deletes the channel; a text that is no number changes nothing.
        if (CountNormalChannels() <= 1) {
            MsgBox(QStringLiteral("Must retain the one channels!"), MsgButtons::OK);
        } else {
            DeleteChannel(n);
        }
    }
    // Runs in every case, so a rejected text is replaced by the stored one.
    ReShowGrid(n);
    // Adding or deleting a channel can leave references to channel numbers out of date, so they
    // are repaired after the commit.
    FixChannelRefs();
}

// ---------------------------------------------------------------------------------------
// Lists

void ChannelGridController::SimpleListChoice(GridComboBox* list, int column, int index) {
    // A combo box reports -1 when nothing is selected; that is not a choice.
    if (index < 0 || index >= list->count()) return;
    const int n = CurChannelNo;
    const ChannelRec* channel = FindChannel(n);
    int value = index;
    // Stays empty when the channel does not exist, which makes the comparison below fall through
    // to the write.
    std::optional<int> stored;
    switch (column) {
        case kStepCol:
            if (channel != nullptr) stored = channel->StepIndex;
            break;
        case kBandwidthCol:
            if (channel != nullptr) stored = channel->Bandwidth;
            break;
        case kPowerCol:
            if (channel != nullptr) stored = channel->PowerIndex;
            break;
        case kSignallingCol:
            // The entry's data holds the signal type, while its position depends on the model.
            value = list->itemData(index).toInt();
            if (channel != nullptr) stored = channel->SignalType;
            break;
        default:
            return;
    }
    // Only a value other than the stored one is written (a missing channel gets the usual
    // message from the write).
    if (!stored || *stored != value) WriteCell(n, value, column, 0);
    ReShowGrid(n);
}

void ChannelGridController::ListEnter() {
    SaveOldData();
    grid_->setFocus(Qt::TabFocusReason);
}

// First stage of a tone cell: stores the type, then offers the list of codes that belongs to it.
void ChannelGridController::ToneTypeChoice(const ToneSide& side, int index) {
    // The selection was set by code and not by the user.
    if (ComboSetting) return;
    const int n = CurChannelNo;
    const ChannelRec* channel = FindChannel(n);
    if (channel == nullptr || GetChannelToneField(n, side.typeKey) != index) {
        WriteCell(n, index, side.column, kToneTypeCell);
    }
    // While the drop-down is open the user may still be moving through it, so the code list waits.
    // ToneTypeEnter opens it once Enter is pressed.
    if (!side.type->IsDroppedDown()) ShowCodeCombo(side, 1);
    ReShowGrid(n);
}

// Second stage: stores the chosen tone or code. `dcs` picks both the field to compare with and the
// kind of write.
void ChannelGridController::ToneValueChoice(const ToneSide& side, bool dcs, int index) {
    if (ComboSetting) return;
    const int n = CurChannelNo;
    const ChannelRec* channel = FindChannel(n);
    const QString& key = dcs ? side.dcsKey : side.ctcssKey;
    if (channel == nullptr || GetChannelToneField(n, key) != index) {
        // The list position is written as it is. In the DCS list it includes the polarity: 19 is
        // "D023N" and 531 is "D023I".
        WriteCell(n, index, side.column, dcs ? kToneDcs : kToneCtcss);
    }
    ReShowGrid(n);
}

void ChannelGridController::ToneTypeEnter(const ToneSide& side) {
    // Hides the type list but keeps its selection, which ShowCodeCombo reads afterwards.
    SaveOldData();
    // The grid gets the focus first and keeps it if the type has no code list; otherwise
    // ShowCodeCombo passes it on.
    grid_->setFocus(Qt::OtherFocusReason);
    ShowCodeCombo(side, 1);
}

void ChannelGridController::ToneValueEnter() {
    SaveOldData();
    grid_->setFocus(Qt::OtherFocusReason);
}

// Replaces the type list with the CTCSS or DCS list over the same cell, set to the channel's
// stored value. It acts only for step 1, the value both callers pass.
void ChannelGridController::ShowCodeCombo(const ToneSide& side, int step) {
    if (step != 1) return;
    GridComboBox* list = nullptr;
    QString key;
    switch (side.type->currentIndex()) {
        case kToneCtcss:
            list = side.ctcss;
            key = side.ctcssKey;
            break;
        case kToneDcs:
            list = side.dcs;
            key = side.dcsKey;
            break;
        // No tone is selected, so there is no code to choose.
        default:
            return;
    }
    side.type->hidePopup();
    // The type list must be hidden before the code list shows, because SaveOldData closes only the
    // first open editor it finds.
    side.type->hide();
    grid_->PlaceOverCell(list, CurGridRow, CurGridCol, false);
    list->show();
    list->raise();
    // Keeps ToneValueChoice from taking this selection for the user's and writing it back.
    ComboSetting = true;
    list->setCurrentIndex(EntryOrFirst(list, GetChannelToneField(CurChannelNo, key)));
    ComboSetting = false;
    list->setFocus(Qt::OtherFocusReason);
}

// ---------------------------------------------------------------------------------------
// Cell entry and the channel keys

void ChannelGridController::MSFlexGrid1_EnterCell() {
    if (!formLoaded_ || listFilling_) return;
    // The grid has entered the very cell whose frequency is being edited, so the editor stays
    // open.
    if (grid_->Row() == CurChannelNo && grid_->Col() == kRxCol && !TextFreRx->isHidden()) return;
    SaveOldData();
}

bool ChannelGridController::MSFlexGrid1_KeyDown(QKeyEvent* event) {
    const Qt::KeyboardModifiers mods =
        event->modifiers() &
        (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier);
    // Ctrl must be the only modifier: Ctrl+Shift+C, for example, is left to the grid.
    if (mods != Qt::ControlModifier) return false;
    const int r = grid_->Row();
    bool used = true;
    switch (event->key()) {
        case Qt::Key_C:
            // Pasting is refused until a copy or a cut has set this flag.
            PasteReady[kChannelGrid] = true;
            CopyChannel(kChannelGrid, r);
            break;
        case Qt::Key_X:
            PasteReady[kChannelGrid] = true;
            CutChannel(kChannelGrid, r);
            // Cutting changes the channel, so its row is redrawn; copying changes nothing on
            // screen.
            ReShowGrid(r);
            break;
        case Qt::Key_V:
            if (PasteReady[kChannelGrid]) {
                PasteChannel(kChannelGrid, r);
                // Comes between the paste and the redraw, so the row shows the frequency after any
                // correction.
                CheckPastedFreq(r);
                ReShowGrid(r);
            }
            break;
        default:
            // Other Ctrl keys are reported as not used, so the grid can handle them itself.
            used = false;
            break;
    }
    FixChannelRefs();
    return used;
}

void ChannelGridController::CheckPastedFreq(int n) {
    // A channel copied under other bands (another band variant, another document) takes a
    // receive frequency inside the current bands, with the usual warning.
    if (ChannelClipboard.Stored != 1) return;
    ChannelRec* channel = FindChannelForWrite(n);
    // Nothing to check if the paste left no channel with this number.
    if (channel == nullptr) return;
    const QString rx = StoredToFreqText(channel->RxFreq.Text());
    const std::optional<double> freq = ParseNumber(rx);
    // A blank frequency and one already inside a band are both left exactly as pasted.
    if (!freq || InsideBands(*freq)) return;
    // The band check works on the displayed text, so its result is converted back to the stored
    // form before it goes into the record.
    channel->RxFreq = FreqTextToStored(CheckFreqInBands(rx, true));
}

}  // namespace meridant
