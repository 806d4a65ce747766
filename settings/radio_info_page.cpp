/*
 * Builds a fixed-size, read-only dialog and fills it from RadioInfo. The constructor creates the
 * controls at positions given in twips, fills the band list, widens the value column to fit it,
 * sets and places the captions, and finally shows the values. That order matters: the widening
 * measures the band entries, and ShowByData selects among them. ShowByData can run again to
 * refresh the values, because it rebuilds the model list and leaves the band list alone.
 */
#include "settings/radio_info_page.h"

#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>

#include "model/fixed_text.h"
#include "model/language.h"
#include "model/list_helpers.h"
#include "model/model_band.h"
#include "model/program_settings.h"
#include "model/records.h"
#include "model/window_translation.h"
#include "platform/controls.h"

namespace meridant {

namespace {

// Layout in twips.
constexpr int kBoxLeft = 2400;  // left edge of the boxes of the main column
constexpr int kBoxWidth = 3900;
constexpr int kRowHeight = 315;
constexpr int kRowStep = 420;
constexpr int kTop = 240;
constexpr int kLabelGap = 50;

// One caption in both built-in languages; an empty string leaves the label blank in that language,
// as for "Description" in Chinese.
struct Caption {
    const char* english;
    const char* chinese;
};

// Label1(0..13), in the order of their indexes.
constexpr Caption kLabel1Captions[14] = {
    {"Manufacture Code", "生产批号"},
    {"Radio Type", "机型"},
    {"Frequency", "频段"},
    {"Serial Number", "序列号"},
    {"Producted Date", "出厂日期"},
    {"Maintained Date", "维修日期"},
    {"Maintained", "维修原因"},
    {"Description", ""},
    {"Version", "固件版本"},
    {"User Code", "客户代码"},
    {"Dealer Code", "经销商代码"},
    {"Stock Date", "入库时间"},
    {"Sell Date", "销售时间"},
    {"Seller", "经手人"},
};
constexpr Caption kLabel2Caption = {"Area Code", "销售区号"};
constexpr Caption kFrameCaption = {"Dealer Information", "经销商信息"};
constexpr Caption kFormCaption = {"Embedded Message", "嵌入信息"};

QString CaptionText(const Caption& c) {
    // Index 1 selects English; every other language index gets the Chinese text.
    return LangIndex == 1 ? QString::fromUtf8(c.english) : QString::fromUtf8(c.chinese);
}

// Makes a value box that is disabled from the start, which is what keeps the page read only.
// `left` and `top` are twips within `parent`, so boxes in the frame need frame coordinates.
QLineEdit* NewBox(QWidget* parent, int index, int left, int top) {
    auto* box = new QLineEdit(parent);
    box->setObjectName(QStringLiteral("Text1_%1").arg(index));
    box->setEnabled(false);
    box->setGeometry(Px(left), Px(top), Px(kBoxWidth), Px(kRowHeight));
    return box;
}

QLabel* NewLabel(QWidget* parent, const QString& name, int top) {
    QLabel* label = NewCaptionLabel(parent, name);
    // Only the row matters here. The horizontal position and width wait for PlaceLabel, which
    // reads this y again once the caption is known.
    label->move(0, Px(top));
    return label;
}

// A text field of RadioInfo as shown: its bytes in the program language's code page, cleaned
// by TrimFixed.
template <int N>
QString InfoText(const FixedText<N>& field) {
    return TrimFixed(AnsiText(field.Bytes()));
}

// Right-aligns `label` on its row so that it ends kLabelGap twips left of `boxLeft` (pixels).
void PlaceLabel(QLabel* label, int boxLeft) {
    PlaceLabelBefore(label, boxLeft, label->y(), Px(kRowHeight), kLabelGap);
}

}  // namespace

FrmEMG::FrmEMG(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("FrmEMG"));

    // Rows of the main column, top to bottom: (label, value control).
    auto rowTop = [](int row) { return kTop + row * kRowStep; };
    // Indexes do not follow the screen order, and a label and its box often have different ones:
    // row 1 pairs Label1[0] with Text1[6], and row 2 pairs Label1[9] with Text1[7]. When changing
    // a row, check kLabel1Captions and ShowByData together with it.
    Label2 = NewLabel(this, QStringLiteral("Label2"), rowTop(0));
    Text1[0] = NewBox(this, 0, kBoxLeft, rowTop(0));
    Label1[0] = NewLabel(this, QStringLiteral("Label1_0"), rowTop(1));
    Text1[6] = NewBox(this, 6, kBoxLeft, rowTop(1));
    Label1[9] = NewLabel(this, QStringLiteral("Label1_9"), rowTop(2));
    Text1[7] = NewBox(this, 7, kBoxLeft, rowTop(2));
    Label1[1] = NewLabel(this, QStringLiteral("Label1_1"), rowTop(3));
    Label1[2] = NewLabel(this, QStringLiteral("Label1_2"), rowTop(4));
    for (int i = 0; i < 2; ++i) {
        Combo1[static_cast<size_t>(i)] = new QComboBox(this);
        Combo1[static_cast<size_t>(i)]->setObjectName(QStringLiteral("Combo1_%1").arg(i));
        Combo1[static_cast<size_t>(i)]->setEnabled(false);
        // List 0 goes on row 3 and list 1 on row 4, beside Label1[1] and Label1[2]; for list 1 the
        // top is 240 + 4 * 420 = 1920 twips.
        Combo1[static_cast<size_t>(i)]->setGeometry(Px(kBoxLeft), Px(rowTop(3 + i)), Px(kBoxWidth),
                                                    Px(kRowHeight));
    }
    Label1[3] = NewLabel(this, QStringLiteral("Label1_3"), rowTop(5));
    Text1[1] = NewBox(this, 1, kBoxLeft, rowTop(5));
    Label1[4] = NewLabel(this, QStringLiteral("Label1_4"), rowTop(6));
    Text1[2] = NewBox(this, 2, kBoxLeft, rowTop(6));
    Label1[5] = NewLabel(this, QStringLiteral("Label1_5"), rowTop(7));
    Text1[3] = NewBox(this, 3, kBoxLeft, rowTop(7));
    Label1[8] = NewLabel(this, QStringLiteral("Label1_8"), rowTop(8));
    Text1[5] = NewBox(this, 5, kBoxLeft, rowTop(8));
    Label1[6] = NewLabel(this, QStringLiteral("Label1_6"), rowTop(9));
    // Sits one box height below Label1[6], beside the second line of the tall description box, so
    // the two captions share that box.
    Label1[7] = NewLabel(this, QStringLiteral("Label1_7"), rowTop(9) + kRowHeight);
    Text1_4 = new QPlainTextEdit(this);
    Text1_4->setObjectName(QStringLiteral("Text1_4"));
    Text1_4->setEnabled(false);
    Text1_4->setGeometry(Px(kBoxLeft), Px(rowTop(9)), Px(kBoxWidth), Px(3 * kRowHeight));

    // Row 9 starts at 4020 twips; three box heights (945) and a gap of 180 put the frame at 5145.
    // The button row is derived from this value, so both follow when rows are added above.
    const int frameTop = rowTop(9) + 3 * kRowHeight + 180;
    Frame1 = new QGroupBox(this);
    Frame1->setObjectName(QStringLiteral("Frame1"));
    Frame1->setGeometry(Px(120), Px(frameTop), Px(kBoxLeft + kBoxWidth), Px(4 * kRowStep + 420));
    const int frameBoxLeft = kBoxLeft - 120;  // the frame's boxes line up with the column
    for (int i = 0; i < 4; ++i) {
        const int top = 300 + i * kRowStep;
        // Frame row i pairs Label1[10 + i] with Text1[8 + i]. Both are children of Frame1, so
        // their tops count from the frame: 300, 720, 1140 and 1560 twips.
        Label1[static_cast<size_t>(10 + i)] =
            NewLabel(Frame1, QStringLiteral("Label1_%1").arg(10 + i), top);
        Text1[static_cast<size_t>(8 + i)] = NewBox(Frame1, 8 + i, frameBoxLeft, top);
    }

    const int buttonTop = frameTop + 4 * kRowStep + 420 + 240;
    CommandClose = new QPushButton(this);
    CommandClose->setObjectName(QStringLiteral("CommandClose"));
    // The right edge of the button meets the right edge of the value column, at 2400 + 3900 = 6300
    // twips.
    CommandClose->setGeometry(Px(kBoxLeft + kBoxWidth - 1215), Px(buttonTop), Px(1215), Px(375));
    CommandHelp = new QPushButton(this);
    CommandHelp->setObjectName(QStringLiteral("CommandHelp"));
    CommandHelp->setGeometry(Px(kBoxLeft + kBoxWidth - 2 * 1215 - 120), Px(buttonTop), Px(1215),
                             Px(375));
    // The button is never shown here, but it exists so that the layout code can treat it like the
    // other one.
    CommandHelp->setVisible(false);
    setFixedSize(Px(kBoxLeft + kBoxWidth + 240), Px(buttonTop + 375 + 240));

    connect(CommandClose, &QPushButton::clicked, this, &FrmEMG::CommandClose_Click);

    // Load: the band list, the captions, the values.
    for (int band = 0; band < kBandVariantCount; ++band) Combo1[1]->addItem(BandTextOf(band));
    // Must follow the filling of the band list, whose texts decide the width.
    WidenColumnToBandTexts();
    LoadShowByLanguage();
    ShowByData();
}

void FrmEMG::WidenColumnToBandTexts() {
    // The boxes of the main column and of the dealer frame keep one width: all grow with the
    // band list when a band text is wider than the column, and the page with them.
    const int grow = WidenListToItems(Combo1[1]);
    if (grow == 0) return;
    for (QWidget* box : findChildren<QWidget*>()) {
        // The band list's own width is the business of WidenListToItems. Child windows, such as a
        // list's popup, are not part of the column.
        if (box == Combo1[1] || box->isWindow()) continue;
        if (qobject_cast<QLineEdit*>(box) || qobject_cast<QComboBox*>(box) ||
            qobject_cast<QPlainTextEdit*>(box) || box == Frame1) {
            // findChildren searches at every depth, so this test limits the resizing to controls
            // placed directly on the page or in the frame.
            if (box->parentWidget() == this || box->parentWidget() == Frame1) {
                box->resize(box->width() + grow, box->height());
            }
        }
    }
    // The buttons move instead of growing, which keeps them in line with the column's new right
    // edge.
    for (QPushButton* button : {CommandClose, CommandHelp})
        button->move(button->x() + grow, button->y());
    // The page has a fixed size, so it has to grow by the same amount or the wider column would be
    // cut off.
    WidenFixedWindow(this, grow);
}

// Sets all captions first and places the labels afterwards, because a label's width is computed
// from its text.
void FrmEMG::LoadShowByLanguage() {
    setWindowTitle(CaptionText(kFormCaption));
    Label2->setText(CaptionText(kLabel2Caption));
    for (size_t i = 0; i < Label1.size(); ++i) Label1[i]->setText(CaptionText(kLabel1Captions[i]));
    Frame1->setTitle(CaptionText(kFrameCaption));

    PlaceLabel(Label2, Text1[0]->x());
    // Labels 0 to 9 lie on the page and 10 to 13 in the frame. Each group is aligned to a box with
    // the same parent, since x() is relative to the parent.
    for (int i = 0; i <= 9; ++i) PlaceLabel(Label1[static_cast<size_t>(i)], Text1[0]->x());
    for (int i = 10; i <= 13; ++i) PlaceLabel(Label1[static_cast<size_t>(i)], Text1[8]->x());

    QPalette palette = Text1[5]->palette();
    // Gives the version box the window's background. Without a colour group, setColor changes all
    // groups, including the disabled one this box is drawn with.
    palette.setColor(QPalette::Base, this->palette().color(QPalette::Window));
    Text1[5]->setPalette(palette);

    SetCloseHelpCaptions(this);
}

void FrmEMG::ShowByData() {
    // Cleared first so that a repeated call still leaves exactly one model entry.
    Combo1[0]->clear();
    Combo1[0]->addItem(ModelDisplayName);
    Combo1[0]->setCurrentIndex(0);

    const int band = RadioInfo.BandCode;
    // A band code outside the list shows the first band; RadioInfo itself keeps its code.
    Combo1[1]->setCurrentIndex(band >= 0 && band < Combo1[1]->count() ? band : 0);

    // The texts are the radio's bytes, read in the code page of the program's language.
    Text1[0]->setText(TrimFixed(AnsiText(RadioInfo.AreaCode.toLatin1())));
    Text1[1]->setText(InfoText(RadioInfo.Serial));
    Text1[2]->setText(InfoText(RadioInfo.ProducedDate));
    Text1[3]->setText(InfoText(RadioInfo.MaintainedDate));
    Text1_4->setPlainText(InfoText(RadioInfo.Description));
    // Version is shown as it stands, without the code page conversion and trimming that InfoText
    // applies to the other fields.
    Text1[5]->setText(RadioInfo.Version);
    Text1[6]->setText(InfoText(RadioInfo.ManufactureCode));
    Text1[7]->setText(InfoText(RadioInfo.UserCode));
    Text1[8]->setText(InfoText(RadioInfo.DealerCode));
    Text1[9]->setText(InfoText(RadioInfo.StockDate));
    Text1[10]->setText(InfoText(RadioInfo.SellDate));
    Text1[11]->setText(InfoText(RadioInfo.Seller));
}

QString FrmEMG::Text(int index) const {
    // Has to come before the array access: Text1[4] is a null pointer, because the description
    // lives in Text1_4.
    if (index == 4) return Text1_4->toPlainText();
    if (index < 0 || index >= static_cast<int>(Text1.size())) return {};
    return Text1[static_cast<size_t>(index)]->text();
}

// The page edits nothing, so closing it is its only result and there is no cancel path.
void FrmEMG::CommandClose_Click() { accept(); }

}  // namespace meridant
