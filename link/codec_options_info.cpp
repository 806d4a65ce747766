// Function options, programmable keys and power-on text (0220h..024Fh, 03E0h..03EBh), and the
// read-only radio information (0010h..00FFh).
#include "link/radio_image.h"
#include "model/records.h"

namespace meridant {

namespace {

// kOptions, kKeys and kPowerOnText start runs of bytes that are addressed by offset; the other
// addresses stand for one byte each. PackOptions and GetCommDataByOption share them.
constexpr int kOptions = 0x0220;
constexpr int kPf1Function = 0x022F;
constexpr int kSwitches = 0x0230;
constexpr int kReceivers = 0x0231;
constexpr int kTot = 0x0232;
constexpr int kVoxEnabled = 0x0233;
constexpr int kVoxLevel = 0x0234;
constexpr int kVoxDelay = 0x0235;
constexpr int kAutoPowerOff = 0x0236;
constexpr int kSendTime = 0x0237;
constexpr int kPowerSave = 0x0238;
constexpr int kTbstFreq = 0x0239;
constexpr int kTailEliminationMode = 0x023A;
constexpr int kOperations = 0x023B;
constexpr int kPriorityChannel = 0x023C;
constexpr int kLongPressTime = 0x023D;
constexpr int kUhfCtcssSelect = 0x023E;
constexpr int kKeys = 0x0240;
constexpr int kPowerOnText = 0x03E0;
constexpr int kPowerOnTextLength = 12;

// The sixteen key words from 0240h, in image order.
std::array<int16_t*, 16> KeyWords(KeyRec& k) {
    // The position in this array is the offset from kKeys, for writing as well as reading, so a
    // changed order would assign functions to the wrong keys. The pointers lead into k and must
    // not outlive it.
    return {&k.Pf1Short,   &k.Pf1Long,    &k.Pf2Short,   &k.Pf2Long,     &k.KeyAShort, &k.KeyALong,
            &k.KeyBShort,  &k.KeyBLong,   &k.KeyCShort,  &k.KeyCLong,    &k.KeyDShort, &k.KeyDLong,
            &k.PttPowerOn, &k.Pf1PowerOn, &k.Pf2PowerOn, &k.AlarmPowerOn};
}

// Option words 0..13 (DisplayMode .. SubUnitDisplay), read from 0220h..022Dh.
std::array<int16_t*, 14> LeadingOptionWords(OptionRec& o) {
    // The position is the offset from kOptions. This table serves reading alone, because
    // PackOptions sends some of these bytes as constants and writes each one separately.
    return {&o.DisplayMode,     &o.Display1,       &o.Display2,       &o.RadioDisplay,
            &o.MemoryChannel1,  &o.MemoryChannel2, &o.FmChannelIndex, &o.Squelch1,
            &o.Squelch2,        &o.ScanTime,       &o.KeyTime,        &o.Backlight,
            &o.BacklightColour, &o.SubUnitDisplay};
}

// Collects the section from several records: besides Options it takes values from Dtmf, Keys and
// CurData itself. GetCommDataByOption must put each one back in the same place.
bool PackOptions(ImageWriter& w) {
    RadioData& d = CurData;
    const OptionRec& o = d.SettingsData.Options;
    // The display, scan-time, sub-unit display and TBST bytes are sent fixed: the option page
    // does not offer them.
    w.Byte(kOptions + 0x0, 1);
    w.Byte(kOptions + 0x1, 1);
    w.Byte(kOptions + 0x2, 1);
    w.Byte(kOptions + 0x3, o.RadioDisplay);
    w.Byte(kOptions + 0x4, o.MemoryChannel1);
    w.Byte(kOptions + 0x5, o.MemoryChannel2);
    w.Byte(kOptions + 0x6, o.FmChannelIndex);
    w.Byte(kOptions + 0x7, o.Squelch1);
    w.Byte(kOptions + 0x8, o.Squelch2);
    w.Byte(kOptions + 0x9, 3);
    w.Byte(kOptions + 0xA, o.KeyTime);
    w.Byte(kOptions + 0xB, o.Backlight);
    w.Byte(kOptions + 0xC, o.BacklightColour);
    w.Byte(kOptions + 0xD, 1);
    // 022Eh lies between the leading words and kPf1Function; it is sent as 0 and not read back.
    w.Byte(kOptions + 0xE, 0);
    w.Byte(kPf1Function, d.Pf1Function);
    // Each triple gives a value, its lowest bit and its width, matching the shifts in
    // GetCommDataByOption. With SqlKey, FullBand and VoicePrompt at 1 and the rest at 0, the byte
    // is 1 + 4 + 128 = 133, or 85h.
    w.Bits(kSwitches, {{o.SqlKey, 0, 1},
                       {o.TailElimination, 1, 1},
                       {o.FullBand, 2, 1},
                       {d.SettingsData.Dtmf.AniMode, 3, 1},
                       {d.RadioOn, 4, 1},
                       {o.MainSelect, 5, 1},
                       {o.AlarmOn, 6, 1},
                       {o.VoicePrompt, 7, 1}});
    w.Bits(kReceivers, {{o.HiddenList, 0, 1},
                        {d.AmEnabled, 1, 1},
                        {d.FmEnabled, 2, 1},
                        {d.SwEnabled, 3, 1},
                        {d.LwEnabled, 4, 1}});
    w.Byte(kTot, o.Tot);
    w.Byte(kVoxEnabled, d.VoxEnabled);
    w.Byte(kVoxLevel, o.VoxLevel);
    w.Byte(kVoxDelay, o.VoxDelay);
    w.Byte(kAutoPowerOff, o.AutoPowerOff);
    // The send time belongs to the DTMF settings but travels with the options, as AniMode does in
    // the switch byte.
    w.Byte(kSendTime, d.SettingsData.Dtmf.SendTimeIndex);
    w.Byte(kPowerSave, o.PowerSave);
    w.Byte(kTbstFreq, 0);
    w.Byte(kTailEliminationMode, o.TailEliminationMode);
    // Bit 2 is skipped: FunctionOperation and KeyInitialise alone give 1 + 8 = 9. The reader
    // shifts by 3 for the same reason.
    w.Bits(kOperations,
           {{o.FunctionOperation, 0, 1}, {o.InternalOperation, 1, 1}, {o.KeyInitialise, 3, 1}});
    w.Byte(kPriorityChannel, d.PriorityChannel);
    w.Byte(kLongPressTime, d.Keys.LongPressTime);
    w.Byte(kUhfCtcssSelect, d.UhfCtcssSelect);
    // 023Fh, the last byte before the keys, is sent as 0 and not read back.
    w.Byte(kUhfCtcssSelect + 1, 0);
    const auto keys = KeyWords(d.Keys);
    // Each 16-bit word in memory becomes one byte in the image, so the sixteen keys fill 0240h to
    // 024Fh.
    for (int k = 0; k < static_cast<int>(keys.size()); ++k) w.Byte(kKeys + k, *keys[k]);
    w.Text(kPowerOnText, o.PowerOnText.Trimmed().toLatin1(), kPowerOnTextLength, 0x00);
    return w.ok();
}

// A text field of the information area: the area's bytes up to the first 00h, with 00h after
// them to the area's length, cleaned as every fixed text is and followed by a NUL. Blanks
// before a 00h therefore stay; only an area filled to its end loses its trailing blanks. The
// field keeps the bytes (a character of two bytes stays two bytes); the pages read them in the
// program language's code page, whose trail bytes are never 00h or 20h.
template <int N>
void InfoText(const ByteView& image, int address, int length, FixedText<N>& field) {
    // With length 8 and the bytes 41h 42h 20h 00h, three bytes are kept and five 00h added. The
    // blank is then no longer at the end of the text when TrimFixed runs.
    QByteArray bytes = image.BytesUntil(address, length, {0x00});
    bytes.append(QByteArray(length - bytes.size(), '\0'));
    field = TrimFixed(QString::fromLatin1(bytes)) + QChar(0);
}

}  // namespace

void SetCommDataByOption() { RunSectionPacker(PackOptions, "SetCommDataByOptionError"); }

// Stores straight into CurData as it goes, without a working copy, so each value is replaced as
// soon as its byte is read.
void GetCommDataByOption() {
    const ByteView image = RadioImageView();
    RadioData& d = CurData;
    OptionRec& o = d.SettingsData.Options;
    const auto leading = LeadingOptionWords(o);
    for (int k = 0; k < static_cast<int>(leading.size()); ++k)
        *leading[k] = image.Byte(kOptions + k);

    const uint8_t pf1 = image.Byte(kPf1Function);
    // Values 0 to 3 are kept and higher ones become 0, so an FFh byte selects function 0.
    d.Pf1Function = pf1 > 3 ? 0 : pf1;

    const uint8_t sw = image.Byte(kSwitches);
    o.SqlKey = sw & 1;
    o.TailElimination = (sw >> 1) & 1;
    o.FullBand = (sw >> 2) & 1;
    d.SettingsData.Dtmf.AniMode = (sw >> 3) & 1;
    d.RadioOn = (sw >> 4) & 1;
    o.MainSelect = (sw >> 5) & 1;
    o.AlarmOn = (sw >> 6) & 1;
    o.VoicePrompt = (sw >> 7) & 1;

    // Five bits are taken; bits 5 to 7 are ignored.
    const uint8_t rx = image.Byte(kReceivers);
    o.HiddenList = rx & 1;
    d.AmEnabled = (rx >> 1) & 1;
    d.FmEnabled = (rx >> 2) & 1;
    d.SwEnabled = (rx >> 3) & 1;
    d.LwEnabled = (rx >> 4) & 1;

    o.Tot = image.Byte(kTot);
    const uint8_t vox = image.Byte(kVoxEnabled);
    // Masking the lowest bit would turn FFh into 1, which means on. The comparison makes any value
    // above 1 read as off, and UhfCtcssSelect below is treated likewise.
    d.VoxEnabled = vox > 1 ? 0 : vox;
    o.VoxLevel = image.Byte(kVoxLevel);
    o.VoxDelay = image.Byte(kVoxDelay);
    o.AutoPowerOff = image.Byte(kAutoPowerOff);
    d.SettingsData.Dtmf.SendTimeIndex = image.Byte(kSendTime);
    o.PowerSave = image.Byte(kPowerSave);
    // Kept for the program's own use: PackOptions sends 0 here, so the value read does not go back
    // to the radio. The display, scan-time and sub-unit bytes are similarly replaced by constants.
    o.TbstFreq = image.Byte(kTbstFreq);
    o.TailEliminationMode = image.Byte(kTailEliminationMode);

    const uint8_t ops = image.Byte(kOperations);
    o.FunctionOperation = ops & 1;
    o.InternalOperation = (ops >> 1) & 1;
    o.KeyInitialise = (ops >> 3) & 1;

    d.PriorityChannel = image.Byte(kPriorityChannel);
    d.Keys.LongPressTime = image.Byte(kLongPressTime);
    const uint8_t uhf = image.Byte(kUhfCtcssSelect);
    d.UhfCtcssSelect = uhf > 1 ? 0 : uhf;
    const auto keys = KeyWords(d.Keys);
    // The byte is widened without a sign, so a key word read here lies between 0 and 255.
    for (int k = 0; k < static_cast<int>(keys.size()); ++k) *keys[k] = image.Byte(kKeys + k);

    const QByteArray text = image.BytesUntil(kPowerOnText, kPowerOnTextLength, {0x00, 0xFF});
    QString powerOn = QString::fromLatin1(text);
    // The NUL marks the end of a text shorter than twelve characters; a full one is stored without
    // it.
    if (text.size() < kPowerOnTextLength) powerOn.append(QChar(0));
    o.PowerOnText = powerOn;
}

// Fills RadioInfo rather than CurData, so reading the information leaves the settings being edited
// alone.
void GetCommDataByRadioInfo() {
    const ByteView image = RadioImageView();
    RadioInfoRec& info = RadioInfo;
    info.BandCode = image.Byte(0x0017);
    // The area code ends at FFh as well as at 00h, whereas InfoText stops at 00h alone and would
    // keep FFh bytes as characters.
    info.AreaCode = QString::fromLatin1(image.BytesUntil(0x0019, 4, {0x00, 0xFF})) + QChar(0);
    InfoText(image, 0x0020, 16, info.Serial);
    InfoText(image, 0x0030, 16, info.ProducedDate);
    InfoText(image, 0x0040, 8, info.ManufactureCode);
    InfoText(image, 0x0048, 4, info.UserCode);
    InfoText(image, 0x0050, 16, info.MaintainedDate);
    InfoText(image, 0x0060, 16, info.DealerCode);
    InfoText(image, 0x0070, 16, info.StockDate);
    InfoText(image, 0x0080, 16, info.SellDate);
    InfoText(image, 0x0090, 16, info.Seller);
    InfoText(image, 0x00A0, 64, info.Description);
}

}  // namespace meridant
