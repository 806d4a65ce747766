// The batch editor's Apply: writes every offered batch item into every channel of the range.
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QRadioButton>
#include <chrono>
#include <cmath>
#include <random>

#include "channels/batch_dialog.h"
#include "channels/batch_items.h"
#include "channels/channel_dialog.h"
#include "model/band_checks.h"
#include "model/channel_table.h"
#include "model/record_defaults.h"
#include "model/records.h"
#include "model/value_texts.h"
#include "platform/main_window_api.h"
#include "platform/numbers.h"

namespace meridant {

namespace {

// Batch items, in the order a run writes them into a channel: reverse comes before the
// squelch mode (which depends on it), talkaround after scan skip.
constexpr int kItemOrder[] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 17, 9, 10, 11, 12, 13, 14, 15, 16, 18, 19};

// This is the one item that may run for a number not yet in the table, because it can create the
// channel; ApplyToChannel skips the others while there is no entry.
constexpr int kItemRxFreq = 0;
constexpr int kNameLength = 6;

// The generator of random tones, seeded anew from the clock for every run.
std::mt19937& BatchRandom() {
    // Static, so that successive draws within a run continue one sequence instead of repeating the
    // first value.
    static std::mt19937 generator;
    return generator;
}

// A list with nothing selected reports -1, which is stored as the first entry, 0.
int16_t ListIndexOf(const QComboBox* list) {
    return static_cast<int16_t>(std::max(0, list->currentIndex()));
}

int16_t CheckValueOf(const QCheckBox* box) { return box->isChecked() ? 1 : 0; }

}  // namespace

// Position in a list of `count` entries after k steps from `start`, wrapping at both ends. Down
// from 1 with step 3 and k 2 in a list of 10 gives 1 - 6 = -5, which becomes 5. An empty list
// gives 0, which also avoids a division by zero. The product is taken in 64 bits so that a large
// step cannot overflow an int.
int BatchTonePosition(int start, int k, int step, bool up, int count) {
    if (count <= 0) return 0;
    long long q = up ? static_cast<long long>(start) + static_cast<long long>(k) * step
                     : static_cast<long long>(start) - static_cast<long long>(k) * step;
    // Round the list at either end, whatever the sign of the step.
    q %= count;
    // The remainder in C++ keeps the sign of the dividend, so a position before the start of the
    // list is still negative here.
    if (q < 0) q += count;
    return static_cast<int>(q);
}

// Joins the prefix and a running number that keeps the digit count of `startText`. The prefix
// gives way to the digits: "ABCDE" with start "08", step 5, upwards, k 1 and a length of 6 is cut
// to "ABCD" and becomes "ABCD13".
QString BatchNumberedName(const QString& prefix, const QString& startText, const QString& stepText,
                          bool up, int k, int maxLength) {
    const int width = static_cast<int>(startText.size());
    QString name = prefix;
    // The digits alone fill the name, so the prefix is dropped. The number is not shortened here;
    // ApplyToChannel cuts the result to the record's length.
    if (width >= maxLength) {
        name.clear();
    } else if (name.size() > maxLength - width) {
        name = name.left(maxLength - width);
    }
    // Without a start number there is nothing to count, and every channel gets the same prefix.
    if (width == 0) return name;
    // The number wraps within its width, so it never needs another digit: two digits give a
    // modulus of 100, 98 + 5 becomes 03, and 02 - 5 becomes 97.
    const double modulus = std::pow(10.0, width);
    const double start = Val(startText);
    const double step = Val(stepText);
    double value = up ? step * k + start : start - step * k;
    value = std::fmod(value, modulus);
    // fmod keeps the sign of its first argument, so counting down past zero needs one modulus
    // added.
    if (value < 0) value += modulus;
    return name + FormatNumber(value, QString(width, u'0'));
}

// Settles the range and the input boxes, optionally removes channels outside the range, then calls
// ApplyToChannel for each number. That method reads the boxes again for every channel, so they
// must be in their final form before the walk starts.
void FrmCHBatch::CommandApply_Click() {
    // A. The range of channel numbers.
    int first = 1;
    int last = kMemoryChannelCount;
    if (!Option1[0]->isChecked()) {
        // The boxes count from 0 and channel numbers from 1, so 4 and 9 mean channels 5 to 10.
        // Ends given in reverse order are swapped, otherwise the walk would not run at all.
        first = static_cast<int>(std::floor(Val(Text1[0]->text()))) + 1;
        last = static_cast<int>(std::floor(Val(Text1[1]->text()))) + 1;
        if (last < first) std::swap(first, last);
    }

    // B. The boxes the offered items read are brought into shape first.
    int txMode = kOffsetNone;  // the direction of an offset run
    if (ItemOffered(0)) {
        Text2_LostFocus(kRxStartBox);
        Text2_LostFocus(kRxStepBox);
    }
    if (ItemOffered(1)) {
        if (Option3[1]->isChecked()) {
            Text2_LostFocus(kOffsetBox);
            // Only an offset run sets this; ApplyToChannel looks at it only under the same option,
            // so the other two can leave it at kOffsetNone.
            txMode = Option4[0]->isChecked() ? kOffsetPlus : kOffsetMinus;
        } else if (Option3[2]->isChecked()) {
            Text2_LostFocus(kTxStartBox);
            Text2_LostFocus(kTxStepBox);
        }
    }
    if (ItemOffered(2) || ItemOffered(3)) {
        if (ItemOffered(2)) Text2_LostFocus(kDeToneStepBox);
        if (ItemOffered(3)) Text2_LostFocus(kEnToneStepBox);
        // Seeding belongs before the walk: decode and encode tones of all channels then draw from
        // one sequence.
        BatchRandom().seed(static_cast<std::mt19937::result_type>(
            std::chrono::system_clock::now().time_since_epoch().count()));
    }
    if (ItemOffered(4)) {
        Text2_LostFocus(kNameBox);
        if (Option6[1]->isChecked()) {
            Text2_LostFocus(kFirstNumberBox);
            Text2_LostFocus(kNumberStepBox);
        }
    }
    if (Check4->isChecked()) {
        // Memory channels outside the range leave the table. The last memory channel is kept:
        // once it has been refused, no further one is tried.
        bool refused = false;
        int i = 0;
        // The count is read again on each pass because deletions shorten the table. Entries
        // numbered above kMemoryChannelCount are never removed here.
        while (i < ChannelCount) {
            const int n = Channels[static_cast<size_t>(i)].Number;
            if ((n < first || n > last) && n <= kMemoryChannelCount && !refused) {
                if (DeleteChannel(n)) continue;  // the next entry has moved into position i
                refused = true;
            }
            ++i;
        }
    }

    // C. The walk over the range.
    for (int n = first; n <= last; ++n) ApplyToChannel(n, n - first, txMode, kNameLength);

    // D. The main window shows the channels; settings follow channels that have gone.
    if (MainWindowApi* main = MainWindow()) main->ReShowListByData();
    FixChannelRefs();
}

// Writes the offered items into one channel. `k` is the distance from the start of the range, so
// numbers missing from the table still use up a step of frequencies, tones and names. A missing
// channel is created only when the receive frequency is offered; otherwise its number is passed
// over.
void FrmCHBatch::ApplyToChannel(int number, int k, int txMode, int nameMaxLength) {
    int p = ChannelIndexOf(number);
    for (int item : kItemOrder) {
        if (!ItemOffered(item)) continue;
        if (item != kItemRxFreq && p < 0) continue;
        // Taken anew for each item, since the receive frequency item may have just appended the
        // channel and changed `p`.
        ChannelRec* c = p >= 0 ? &Channels[static_cast<size_t>(p)] : nullptr;
        switch (item) {
            case 0: {
                const double start = Val(Text2[kRxStartBox]->text());
                const double step = Val(Text2[kRxStepBox]->text());
                // The step is in kHz and the start in MHz: 145 with step 12.5 and k 2 gives
                // 145.025 upwards, before the clamp to the bands.
                const double f =
                    Option2[0]->isChecked() ? step * k * 0.001 + start : start - step * k * 0.001;
                const QString t = FormatNumber(ClampToBands(f, false), QStringLiteral("000.00000"));
                if (c != nullptr) {
                    c->RxFreq = FreqTextToStored(t);
                } else if (AppendChannel(static_cast<int16_t>(number), t)) {
                    // The appended record is the last entry, and setting `p` lets the remaining
                    // items reach it. If the append fails, `p` stays negative and they are
                    // skipped.
                    p = ChannelCount - 1;
                    // The new channel gets the same frequency as an existing one: the new
                    // record alone keeps only 100 Hz, which takes 6.25 kHz steps off the raster.
                    Channels[static_cast<size_t>(p)].RxFreq = FreqTextToStored(t);
                }
                break;
            }
            case 1: {
                // Item 0 has already run, so a receive frequency set in this run is the one the
                // offset is counted from.
                const QString r = StoredToFreqText(c->RxFreq.Text());
                // A channel without a receive frequency has nothing to count an offset from.
                if (r.isEmpty()) break;
                if (Option3[0]->isChecked()) {
                    c->OffsetDirection = kOffsetNone;
                    c->TxOffset = FreqTextToStored(QStringLiteral("0"));
                    break;
                }
                double t = 0.0;
                if (Option3[1]->isChecked()) {
                    const double offset = Val(Text2[kOffsetBox]->text());
                    t = txMode == kOffsetPlus ? Val(r) + offset : Val(r) - offset;
                    // Rounding to five decimals removes the binary residue of the sum before the
                    // value is held against the limits.
                    t = Val(FormatNumber(t, QStringLiteral("#0.00000")));
                } else {
                    const double step = Val(Text2[kTxStepBox]->text());
                    t = Val(Text2[kTxStartBox]->text());
                    t = Option5[0]->isChecked() ? t + step * k * 0.001 : t - step * k * 0.001;
                }
                const QString x =
                    FormatNumber(ClampToLimits(t, false), QStringLiteral("000.00000"));
                // Direction and offset come from the clamped transmit frequency, not from the
                // option chosen. Receiving on 145 with a minus offset of 0.6 gives 144.4, so d is
                // -0.6; if a limit moved the result to 144.5, the offset would shrink to 0.5.
                const double d = Val(x) - Val(r);
                const int16_t direction =
                    d > 0 ? kOffsetPlus : (d < 0 ? kOffsetMinus : kOffsetNone);
                c->OffsetDirection = direction;
                const QString a = FormatNumber(std::fabs(d), QStringLiteral("#0.00000"));
                c->TxOffset = FreqTextToStored(CalcTxOffset(a, r, direction, false));
                break;
            }
            case 2:
            case 3:
                ApplyTone(item, static_cast<size_t>(p), k);
                break;
            case 4: {
                const QString name =
                    Option6[0]->isChecked()
                        ? Text2[kNameBox]->text()
                        : BatchNumberedName(Text2[kNameBox]->text(), Text2[kFirstNumberBox]->text(),
                                            Text2[kNumberStepBox]->text(), Option7[0]->isChecked(),
                                            k, nameMaxLength);
                // The record holds names at full width: shorter ones are padded with blanks,
                // longer ones cut on the right.
                c->Name = name.leftJustified(kNameLength, u' ', true);
                break;
            }
            case 5:
                c->StepIndex = ListIndexOf(Combo1[kStepList]);
                break;
            case 6:
                c->Bandwidth = ListIndexOf(Combo1[kSpacingList]);
                break;
            case 7:
                c->PowerIndex = ListIndexOf(Combo1[kPowerList]);
                break;
            case 8:
                // The type comes from the data attached to the list entry, not from its position.
                // All four codes below are written whatever the type; DTMF and MSK codes are
                // stored one lower than the number parsed, so 1 becomes 0.
                c->SignalType =
                    static_cast<int16_t>(Combo1[kSignalList]->currentIndex() < 0
                                             ? kSignalNone
                                             : Combo1[kSignalList]->currentData().toInt());
                c->DtmfCode = static_cast<int16_t>(
                    ParseIntStripped(Combo1[kDtmfCodeList]->currentText(), 1, QStringLiteral("M")) -
                    1);
                c->TwoToneCode =
                    ParseIntStripped(Combo1[kTwoToneCodeList]->currentText(), 0, QString());
                c->FiveToneCode =
                    ParseIntStripped(Combo1[kFiveToneCodeList]->currentText(), 0, QString());
                c->MskCode = static_cast<int16_t>(
                    ParseIntStripped(Combo1[kMskCodeList]->currentText(), 1, QString()) - 1);
                break;
            case 17:
                c->Reverse = CheckValueOf(Check1[kReverseBox]);
                // Reverse and talkaround exclude each other. Item 18 runs later, so when both are
                // offered and ticked, talkaround remains and reverse is cleared.
                if (c->Reverse > 0 && c->Talkaround > 0) c->Talkaround = 0;
                break;
            case 9: {
                // With reverse on, the encode tone decides whether a tone squelch is possible.
                // Tones, signal type and reverse were written earlier in the order, so the new
                // values count. A mode lacking what it needs falls back to carrier: tone-or-signal
                // with a tone but no signal becomes carrier too.
                const int16_t tone = c->Reverse > 0 ? c->EnToneType : c->DeToneType;
                int16_t mode = ListIndexOf(Combo1[kSquelchList]);
                const bool noSignal = c->SignalType == kSignalNone;
                if (mode == kSquelchTone && tone == kToneNone) mode = kSquelchCarrier;
                if (mode == kSquelchSignal && noSignal) mode = kSquelchCarrier;
                if ((mode == kSquelchToneAndSignal || mode == kSquelchToneOrSignal) &&
                    (tone == kToneNone || noSignal)) {
                    mode = kSquelchCarrier;
                }
                c->SquelchMode = mode;
                break;
            }
            case 10:
                c->DtmfPttId = ListIndexOf(Combo1[kDtmfPttIdList]);
                // The two PTT ID settings exclude each other, and the one written last wins: if
                // both are offered and nonzero, item 11 clears this one again.
                if (c->DtmfPttId > 0 && c->FiveTonePttId > 0) c->FiveTonePttId = 0;
                break;
            case 11:
                c->FiveTonePttId = ListIndexOf(Combo1[kFiveTonePttIdList]);
                if (c->FiveTonePttId > 0 && c->DtmfPttId > 0) c->DtmfPttId = 0;
                break;
            case 12:
                c->ScramblerIndex = ListIndexOf(Combo1[kScramblerList]);
                break;
            case 13:
                c->BusyLock = ListIndexOf(Combo1[kBusyLockList]);
                break;
            case 14:
                c->TxInhibit = CheckValueOf(Check1[kTxInhibitBox]);
                break;
            case 15:
                c->Compander = CheckValueOf(Check1[kCompanderBox]);
                break;
            case 16:
                c->ScanSkip = CheckValueOf(Check1[kScanSkipBox]);
                break;
            case 18:
                c->Talkaround = CheckValueOf(Check1[kTalkaroundBox]);
                if (c->Talkaround > 0 && c->Reverse > 0) c->Reverse = 0;
                break;
            case 19:
                Text3->setText(NormalizeCtcssText(Text3->text()));
                // Stored in tenths of a hertz: 88.5 becomes 885.
                c->CustomCtcss = static_cast<int16_t>(RoundHalfEven(Val(Text3->text()) * 10.0));
                break;
            default:
                break;
        }
    }
}

// Sets the decode tone (item 2) or the encode tone (item 3) from the matching list, either at
// random or by stepping from the selected entry.
void FrmCHBatch::ApplyTone(int item, size_t position, int k) {
    ChannelRec& c = Channels[position];
    const bool decode = item == 2;
    // Item 2 runs before item 3, so a decode tone set in this run is the one copied; if none was
    // offered, the channel's existing one is.
    if (!decode && Check3[kEnAsDecodeBox]->isChecked()) {
        // The encode tone is the channel's decode tone.
        c.EnToneType = c.DeToneType;
        c.EnCtcssIndex = c.DeCtcssIndex;
        c.EnDcsCode = c.DeDcsCode;
        c.EnDcsInverted = c.DeDcsInverted;
        return;
    }
    const QComboBox* list = Combo1[decode ? kDeToneList : kEnToneList];
    const int count = list->count();
    // With no entries the channel keeps its tone; the random range below would otherwise end at
    // -1.
    if (count == 0) return;
    int q = 0;
    if (Check3[decode ? kDeRandomBox : kEnRandomBox]->isChecked()) {
        // Both bounds are included, hence count - 1.
        std::uniform_int_distribution<int> any(0, count - 1);
        q = any(BatchRandom());
    } else {
        const bool up = (decode ? Option9[0] : Option10[0])->isChecked();
        const int step = static_cast<int>(
            RoundHalfEven(Val(Text2[decode ? kDeToneStepBox : kEnToneStepBox]->text())));
        // The step is rounded to a whole number of list entries, and a negative one walks against
        // the chosen direction.
        q = BatchTonePosition(std::max(0, list->currentIndex()), k, step, up, count);
    }
    if (decode) {
        ParseToneText(list->itemText(q), q, c.DeToneType, c.DeCtcssIndex, c.DeDcsCode,
                      c.DeDcsInverted);
    } else {
        ParseToneText(list->itemText(q), q, c.EnToneType, c.EnCtcssIndex, c.EnDcsCode,
                      c.EnDcsInverted);
    }
}

}  // namespace meridant
