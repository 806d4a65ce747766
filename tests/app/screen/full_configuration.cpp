/*
 * Fills the configuration in memory with content chosen to take up the most room on screen, so
 * that a screen test can look for cut texts. Candidate characters are measured in the fonts of the
 * windows, the widest one or two are picked, and texts of a given length are built from them. The
 * fill starts from a new document, then overwrites channels, code lists, the communication book
 * and the radio information. The measuring follows the language that is current at the call, so
 * the language has to be set first.
 */
#include "app/screen/full_configuration.h"

#include <QApplication>
#include <QFont>
#include <QFontMetrics>
#include <algorithm>

#include "model/language.h"
#include "model/model_band.h"
#include "model/new_document.h"
#include "model/program_settings.h"
#include "model/records.h"
#include "platform/numbers.h"

namespace meridant::test {

namespace {

// Printable ASCII a name may hold (no "\" and no "~").
QString NameChars() {
    QString chars;
    // The space is skipped as well, which leaves 92 of the 95 codes from 32 to 126.
    for (char16_t c = 32; c <= 126; ++c) {
        if (c != u'\\' && c != u'~' && c != u' ') chars.append(QChar(c));
    }
    return chars;
}

const QString kDigits = QStringLiteral("0123456789");
// Tone symbols of a 5-tone code; "E" is the repeat symbol.
const QString kToneSymbols = QStringLiteral("0123456789ABCDF");

// The fonts of the windows: the pages keep the application's font, the main window takes the
// font of the language file.
QList<QFontMetrics> WindowFonts() {
    // Built anew on each call, because the texts 20 (family) and 21 (size) change with the
    // language. An empty family, or a size that is no number above zero, leaves that part of the
    // application's font as it is.
    QFont main = QApplication::font();
    const QString family = LangText(20);
    if (!family.isEmpty()) main.setFamily(family);
    if (const auto size = ParseNumber(LangText(21)); size && *size > 0.0) main.setPointSizeF(*size);
    return {QFontMetrics(QApplication::font()), QFontMetrics(main)};
}

// The larger of the widths counts, so a character that is wide in just one of the fonts still
// ranks high.
int WidthIn(const QList<QFontMetrics>& fonts, QChar c) {
    int width = 0;
    for (const QFontMetrics& fm : fonts) width = std::max(width, fm.horizontalAdvance(c));
    return width;
}

// The two widest characters of `candidates`, widest first.
std::pair<QChar, QChar> WidestTwo(const QString& candidates) {
    const QList<QFontMetrics> fonts = WindowFonts();
    QString sorted = candidates;
    // The stable sort keeps characters of equal width in the order of the candidates, so the pick
    // does not vary between runs. The candidates must not be empty, and a single one is returned
    // as both first and second.
    std::stable_sort(sorted.begin(), sorted.end(),
                     [&fonts](QChar a, QChar b) { return WidthIn(fonts, a) > WidthIn(fonts, b); });
    return {sorted.at(0), sorted.size() > 1 ? sorted.at(1) : sorted.at(0)};
}

// A data message of the widest characters: "E1", six tones, then two tones per character.
QString DataMessageCode() {
    const QChar widest = WidestChar(NameChars());
    // The character's code as two hex digits, so "W" (0x57) would give "57".
    const QString hex =
        QStringLiteral("%1").arg(widest.unicode(), 2, 16, QLatin1Char('0')).toUpper();
    // The prefix and six tones make 8 symbols; the loop then adds 16 pairs, which ends at exactly
    // 40.
    QString code = QStringLiteral("E1") + WidestText(kToneSymbols, 6);
    while (code.size() + 2 <= 40) code += hex;
    return code;
}

}  // namespace

QChar WidestChar(const QString& candidates) { return WidestTwo(candidates).first; }

// With W and M as the widest two, a length of 5 gives "WMWMW".
QString WidestText(const QString& candidates, int length) {
    const auto [first, second] = WidestTwo(candidates);
    QString text;
    for (int i = 0; i < length; ++i) text.append(i % 2 == 0 ? first : second);
    return text;
}

// The model is set before NewData and the fields are filled after it, so a field that is not
// assigned below keeps what NewData left there.
void FillFullConfiguration() {
    ModelName = QStringLiteral("VIROVI");
    ModelDisplayName = ModelDisplayNameOf(ModelName);
    NoFactoryFile = true;
    NewData();

    const QString names = NameChars();
    // Names may repeat a character, so they use the widest one throughout instead of alternating
    // two.
    const QString name6 = QString(6, WidestChar(names));
    const QString name7 = QString(7, WidestChar(names));

    // Every channel, with the widest texts each column can show.
    ChannelCount = 0;
    for (int number = 1; number <= kMaxChannels; ++number) {
        ChannelRec c;
        c.Number = static_cast<int16_t>(number);
        c.Stored = 1;
        c.RxFreq = QStringLiteral("043888888");
        c.TxOffset = QStringLiteral("000888888");
        c.OffsetDirection = 2;
        c.Name = name6;
        c.StepIndex = 2;  // 6.25K
        c.Bandwidth = 1;
        c.PowerIndex = static_cast<int16_t>(number % 2);
        // Odd channels: DCS inverted decode, custom CTCSS encode; even ones the other way.
        const bool odd = number % 2 == 1;
        // DCS and CTCSS values are filled in for both directions of every channel; the two types
        // alone decide which of them apply.
        c.DeToneType = odd ? 2 : 1;
        c.DeDcsCode = 511;
        c.DeDcsInverted = 1;
        c.DeCtcssIndex = 51;
        c.EnToneType = odd ? 1 : 2;
        c.EnCtcssIndex = 51;
        c.EnDcsCode = 511;
        c.EnDcsInverted = 1;
        c.CustomCtcss = 2541;
        // Channels 1 to 4 get the types 2, 3, 4 and 1, so opening these four covers all the
        // values.
        c.SignalType = static_cast<int16_t>(1 + number % 4);
        c.DtmfCode = 15;
        c.TwoToneCode = 31;
        c.FiveToneCode = 99;
        c.MskCode = 31;
        c.SquelchMode = 4;
        c.DtmfPttId = 3;
        c.BusyLock = 2;
        c.ScanSkip = 1;
        c.TxInhibit = 1;
        c.Talkaround = 1;
        c.PttIdCode = QStringLiteral("88888");
        // The count doubles as the write index: channel 1 goes to index 0, and after the loop the
        // count equals kMaxChannels.
        Channels[static_cast<size_t>(ChannelCount)] = c;
        ++ChannelCount;
    }

    for (int i = 0; i < kFmRadioChannelCount; ++i) {
        FmRadioChannel& fm = CurData.FmRadioChannels[static_cast<size_t>(i)];
        fm.Number = static_cast<int16_t>(i + 1);
        fm.Used = 1;
        fm.Freq = QStringLiteral("01078888");
    }
    for (auto& am : CurData.AmChannelFreqs) am = QStringLiteral("135.8888");

    SettingsBlock& s = CurData.SettingsData;
    for (DtmfCodeRec& code : s.Dtmf.Codes) {
        code.Code = WidestText(QStringLiteral("0123456789ABCD"), 24);
        code.Len = 24;
    }

    for (int i = 0; i < kTwoToneEntryCount; ++i) {
        TwoToneDecodeEntry& e = s.TwoTone.Entries[static_cast<size_t>(i)];
        e.Empty = 0;
        e.Tone1Divider = 1;
        e.Tone2Divider = 1;
        e.Tone1Freq = 30000;
        e.Tone2Freq = 30000;
        e.Name = name7;
    }

    FiveToneBlock& f = s.FiveTone;
    f.OwnId = QStringLiteral("12345");
    f.OwnIdLen = 5;
    // Built once before the loop, since each call measures and sorts the symbols again.
    const QString plainCode = WidestText(kToneSymbols, 40);
    for (int i = 0; i < kFiveToneEntryCount; ++i) {
        FiveToneEntry& e = f.Entries[static_cast<size_t>(i)];
        e.Empty = 0;
        e.Standard = static_cast<uint8_t>(i % 15);
        e.Duration = 100;
        e.Name = name7;
        // Every kind of entry: plain codes, data messages, ANI and PTT ID codes.
        QString code;
        // The four kinds take turns, so the first four entries already show one of each.
        switch (i % 4) {
            case 0:
                code = plainCode;
                break;
            case 1:
                code = DataMessageCode();
                break;
            case 2:
                // The tail after the "A" is the own ID set above.
                code = QStringLiteral("67890A12345");
                break;
            default:
                code = QStringLiteral("E6") + WidestText(kToneSymbols, 10);
                break;
        }
        e.Code = code;
        // Taken from the text because the kinds differ in length: 40, 40, 11 and 12 symbols.
        e.CodeLen = static_cast<uint8_t>(code.size());
    }
    for (FiveToneEntry* e : {&f.Bot, &f.Eot}) {
        e->Empty = 0;
        e->Code = WidestText(kToneSymbols, 24);
        e->CodeLen = 24;
        e->Duration = 100;
    }
    for (FiveToneSpecial& special : f.Special) {
        special.Code = WidestText(kToneSymbols, 12);
        special.CodeLen = 12;
        special.Name = name7;
    }

    for (MskEntry& e : CurData.Msk.Entries) {
        e.Valid = 1;
        e.CallType = 3;
        e.IndividualId = WidestText(kDigits, 4);
        e.GroupId = WidestText(kDigits, 4);
        e.MessageCode = WidestText(names, 18);
        e.MessageLen = 18;
        e.Name = QString(8, WidestChar(names));
    }

    for (int i = 0; i < kCommBookCount; ++i) {
        CommBookEntry& e = CurData.CommBook[static_cast<size_t>(i)];
        // Counts from 0, unlike the channel and FM numbers, which start at 1.
        e.Index = static_cast<int16_t>(i);
        e.CallId = WidestText(kDigits, 5);
        e.Name = name6;
    }

    CurData.SettingsData.Options.PowerOnText = WidestText(names, 12);

    RadioInfo.BandCode = 0;
    RadioInfo.Serial = WidestText(names, 16);
    RadioInfo.ProducedDate = WidestText(names, 16);
    RadioInfo.MaintainedDate = WidestText(names, 16);
    RadioInfo.Description = WidestText(names, 96);
    RadioInfo.Version = WidestText(names, 16);
    RadioInfo.Model = ModelDisplayName;
    RadioInfo.AreaCode = WidestText(names, 16);
    RadioInfo.ManufactureCode = WidestText(names, 8);
    RadioInfo.UserCode = WidestText(names, 4);
    RadioInfo.DealerCode = WidestText(names, 16);
    RadioInfo.StockDate = WidestText(names, 16);
    RadioInfo.SellDate = WidestText(names, 16);
    RadioInfo.Seller = WidestText(names, 16);

    // These copies come last so that they match the filled data; anything written to CurData or
    // Channels after them would make the pairs differ.
    FileData = CurData;
    FileChannels = Channels;
}

}  // namespace meridant::test
