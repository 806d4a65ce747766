// Function options, programmable keys and power-on text (0220h..024Fh, 03E0h..03EBh), and the
// read-only radio information (0010h..00FFh).
#include <utility>

#include "link/image/radio_image.h"
#include "model/records.h"

namespace meridant {

namespace {

// The power-on text: its cleaned text with 00h after it; unpacked up to the first 00h or FFh,
// with a NUL after a shorter text.
struct PowerOnText {
    void Pack(ImageWriter& w, int address, const FixedText<12>& text) const {
        w.Text(address, text.Trimmed().toLatin1(), text.size(), 0x00);
    }
    void Unpack(const ByteView& image, int address, FixedText<12>& text) const {
        const QByteArray bytes = image.BytesUntil(address, text.size(), {0x00, 0xFF});
        QString value = QString::fromLatin1(bytes);
        if (bytes.size() < text.size()) value.append(QChar(0));
        text = value;
    }
};

// The option area. The display, scan-time, sub-unit display and TBST bytes are sent fixed (the
// option page does not offer them) and read into their option words.
template <class IO, class Data>
void WalkOptions(IO& io, Data& d) {
    auto& o = d.SettingsData.Options;
    auto& k = d.Keys;
    io.Constant(0x0220, 1, o.DisplayMode);
    io.Constant(0x0221, 1, o.Display1);
    io.Constant(0x0222, 1, o.Display2);
    io.Byte(0x0223, o.RadioDisplay);
    io.Byte(0x0224, o.MemoryChannel1);
    io.Byte(0x0225, o.MemoryChannel2);
    io.Byte(0x0226, o.FmChannelIndex);
    io.Byte(0x0227, o.Squelch1);
    io.Byte(0x0228, o.Squelch2);
    io.Constant(0x0229, 3, o.ScanTime);
    io.Byte(0x022A, o.KeyTime);
    io.Byte(0x022B, o.Backlight);
    io.Byte(0x022C, o.BacklightColour);
    io.Constant(0x022D, 1, o.SubUnitDisplay);
    io.Constant(0x022E, 0);
    io.Byte(0x022F, d.Pf1Function);
    io.Bits(0x0230, {{o.SqlKey, 0, 1},
                     {o.TailElimination, 1, 1},
                     {o.FullBand, 2, 1},
                     {d.SettingsData.Dtmf.AniMode, 3, 1},
                     {d.RadioOn, 4, 1},
                     {o.MainSelect, 5, 1},
                     {o.AlarmOn, 6, 1},
                     {o.VoicePrompt, 7, 1}});
    io.Bits(0x0231, {{o.HiddenList, 0, 1},
                     {d.AmEnabled, 1, 1},
                     {d.FmEnabled, 2, 1},
                     {d.SwEnabled, 3, 1},
                     {d.LwEnabled, 4, 1}});
    io.Byte(0x0232, o.Tot);
    io.Byte(0x0233, d.VoxEnabled);
    io.Byte(0x0234, o.VoxLevel);
    io.Byte(0x0235, o.VoxDelay);
    io.Byte(0x0236, o.AutoPowerOff);
    io.Byte(0x0237, d.SettingsData.Dtmf.SendTimeIndex);
    io.Byte(0x0238, o.PowerSave);
    io.Constant(0x0239, 0, o.TbstFreq);
    io.Byte(0x023A, o.TailEliminationMode);
    io.Bits(0x023B,
            {{o.FunctionOperation, 0, 1}, {o.InternalOperation, 1, 1}, {o.KeyInitialise, 3, 1}});
    io.Byte(0x023C, d.PriorityChannel);
    io.Byte(0x023D, k.LongPressTime);
    io.Byte(0x023E, d.UhfCtcssSelect);
    io.Constant(0x023F, 0);
    io.Byte(0x0240, k.Pf1Short);
    io.Byte(0x0241, k.Pf1Long);
    io.Byte(0x0242, k.Pf2Short);
    io.Byte(0x0243, k.Pf2Long);
    io.Byte(0x0244, k.KeyAShort);
    io.Byte(0x0245, k.KeyALong);
    io.Byte(0x0246, k.KeyBShort);
    io.Byte(0x0247, k.KeyBLong);
    io.Byte(0x0248, k.KeyCShort);
    io.Byte(0x0249, k.KeyCLong);
    io.Byte(0x024A, k.KeyDShort);
    io.Byte(0x024B, k.KeyDLong);
    io.Byte(0x024C, k.PttPowerOn);
    io.Byte(0x024D, k.Pf1PowerOn);
    io.Byte(0x024E, k.Pf2PowerOn);
    io.Byte(0x024F, k.AlarmPowerOn);
    io.Field(0x03E0, o.PowerOnText, PowerOnText{});
}

bool PackOptions(ImageWriter& w) {
    WalkOptions(w, std::as_const(CurData));
    return w.ok();
}

// A text field of the information area: the area's bytes up to the first 00h, with 00h after
// them to the area's length, cleaned as every fixed text is and followed by a NUL. Blanks
// before a 00h therefore stay; only an area filled to its end loses its trailing blanks. The
// field keeps the bytes (a character of two bytes stays two bytes); the pages read them in the
// program language's code page, whose trail bytes are never 00h or 20h.
template <int N>
void InfoText(const ByteView& image, int address, int length, FixedText<N>& field) {
    QByteArray bytes = image.BytesUntil(address, length, {0x00});
    bytes.append(QByteArray(length - bytes.size(), '\0'));
    field = TrimFixed(QString::fromLatin1(bytes)) + QChar(0);
}

}  // namespace

void SetCommDataByOption(const PackReport& report) {
    RunSectionPacker(PackOptions, "SetCommDataByOptionError", report);
}

void GetCommDataByOption() {
    ImageReader reader(RadioImageView());
    WalkOptions(reader, CurData);
    // Radio values the pages do not offer read as 0.
    if (CurData.Pf1Function > 3) CurData.Pf1Function = 0;
    if (CurData.VoxEnabled > 1) CurData.VoxEnabled = 0;
    if (CurData.UhfCtcssSelect > 1) CurData.UhfCtcssSelect = 0;
}

void GetCommDataByRadioInfo() {
    const ByteView image = RadioImageView();
    RadioInfoRec& info = RadioInfo;
    info.BandCode = image.Byte(0x0017);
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
