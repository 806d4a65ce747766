#include "settings/key_page.h"

#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QPainter>
#include <QPixmap>
#include <QPushButton>
#include <algorithm>
#include <cmath>
#include <vector>

#include "model/language.h"
#include "model/list_helpers.h"
#include "platform/controls.h"
#include "platform/numbers.h"

namespace meridant {

namespace {

constexpr int kFunctionCount = 26;      // function codes 0..25, texts 2530..2555
constexpr int kPowerOnCount = 10;       // entries of a power-on list
constexpr int kLongPressOnlyCode = 18;  // offered on long presses only
constexpr int kUnofferedCode = 15;      // offered on no key
constexpr int kLabelGap = 100;

// The word of the key record each of Combo1(0)..Combo1(16) edits.
constexpr int16_t KeyRec::*kComboWord[17] = {
    &KeyRec::KeyAShort,    &KeyRec::KeyALong,      &KeyRec::KeyBShort,  &KeyRec::KeyBLong,
    &KeyRec::KeyCShort,    &KeyRec::KeyCLong,      &KeyRec::KeyDShort,  &KeyRec::KeyDLong,
    &KeyRec::Pf1Short,     &KeyRec::LongPressTime, &KeyRec::Pf1Long,    &KeyRec::Pf1PowerOn,
    &KeyRec::Pf2Short,     &KeyRec::Pf2Long,       &KeyRec::Pf2PowerOn, &KeyRec::PttPowerOn,
    &KeyRec::AlarmPowerOn,
};

constexpr int kShortLists[] = {0, 2, 4, 6, 8, 12};
constexpr int kLongLists[] = {1, 3, 5, 7, 10, 13};
constexpr int kPowerOnLists[] = {11, 14, 15, 16};
// Texts of the power-on lists, index 0..9.
constexpr int kPowerOnTexts[kPowerOnCount] = {2530, 2543, 2533, 2539, 2542,
                                              2546, 2580, 2581, 2582, 2583};

// Layout in twips.
constexpr int kRowHeight = 315;
constexpr int kRowStep = 360;
constexpr int kFrameLeft = 240;
constexpr int kFrameWidth = 4200;
constexpr int kFrameListLeft = 2000;  // inside a frame
constexpr int kListWidth = 2000;
constexpr int kFrameTopPad = 270;
constexpr int kFrameGap = 60;
constexpr int kPictureLeft = kFrameLeft + kFrameWidth + 240;
constexpr int kPictureWidth = 2400;
constexpr int kButtonWidth = 1215;
constexpr int kButtonHeight = 375;

bool IsShortList(int j) {
    return std::find(std::begin(kShortLists), std::end(kShortLists), j) != std::end(kShortLists);
}
bool IsPowerOnList(int j) {
    return std::find(std::begin(kPowerOnLists), std::end(kPowerOnLists), j) !=
           std::end(kPowerOnLists);
}

// A hand-held radio seen from the front, with PTT, PF1 and PF2 on its side and the keys A to D
// below the display.
QPixmap DrawRadioPicture(const QSize& size) {
    QPixmap picture(size);
    picture.fill(Qt::white);
    QPainter p(&picture);
    p.setRenderHint(QPainter::Antialiasing);
    const qreal w = size.width();
    const qreal h = size.height();
    const QRectF body(w * 0.30, h * 0.14, w * 0.50, h * 0.80);
    p.setPen(QPen(Qt::black, 2));
    p.setBrush(QColor(60, 60, 60));
    p.drawRect(QRectF(body.left() + body.width() * 0.15, h * 0.02, body.width() * 0.14, h * 0.13));
    p.drawRoundedRect(body, 10, 10);
    // Display.
    const QRectF display(body.left() + body.width() * 0.12, body.top() + body.height() * 0.10,
                         body.width() * 0.76, body.height() * 0.18);
    p.setBrush(QColor(190, 220, 190));
    p.drawRect(display);
    // Keys A..D in a row below the display, then a keypad.
    QFont font = p.font();
    font.setPixelSize(std::max(9, static_cast<int>(h * 0.025)));
    font.setBold(true);
    p.setFont(font);
    const qreal keyW = display.width() / 4.0;
    const char* names[4] = {"A", "B", "C", "D"};
    for (int k = 0; k < 4; ++k) {
        const QRectF key(display.left() + k * keyW + 2, display.bottom() + h * 0.02, keyW - 4,
                         h * 0.04);
        p.setBrush(QColor(255, 200, 60));
        p.setPen(QPen(Qt::black, 1));
        p.drawRoundedRect(key, 3, 3);
        p.drawText(key, Qt::AlignCenter, QString::fromLatin1(names[k]));
    }
    p.setBrush(QColor(120, 120, 120));
    for (int row = 0; row < 4; ++row) {
        for (int col = 0; col < 3; ++col) {
            p.drawRoundedRect(QRectF(display.left() + col * display.width() / 3 + 3,
                                     display.bottom() + h * 0.09 + row * h * 0.06,
                                     display.width() / 3 - 6, h * 0.045),
                              3, 3);
        }
    }
    // Side keys on the left edge, each named beside it.
    struct SideKey {
        const char* name;
        qreal top;
        qreal height;
    };
    const SideKey side[3] = {{"PTT", 0.30, 0.12}, {"PF1", 0.45, 0.05}, {"PF2", 0.53, 0.05}};
    for (const SideKey& key : side) {
        const QRectF rect(body.left() - w * 0.05, h * key.top, w * 0.05, h * key.height);
        p.setBrush(QColor(255, 200, 60));
        p.drawRect(rect);
        p.drawText(QRectF(0, rect.top(), body.left() - w * 0.07, rect.height()),
                   Qt::AlignRight | Qt::AlignVCenter, QString::fromLatin1(key.name));
    }
    return picture;
}

}  // namespace

FrmKey::FrmKey(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("FrmKey"));
    CreateControls();
    // Load: captions, lists, the copy of the key record, its display.
    LoadShowByLanguage();
    LoadComboList();
    KeyEdit = CurData.Keys;
    ShowKeyByData();
}

void FrmKey::CreateControls() {
    Combo2 = NewDropDown(this, QStringLiteral("Combo2"));
    Combo2->setVisible(false);
    for (int i = 0; i < 17; ++i) {
        Combo1[i] = NewDropDown(this, QStringLiteral("Combo1_%1").arg(i));
        Label1[i] = NewCaptionLabel(this, QStringLiteral("Label1_%1").arg(i));
        OnEnterKey(Combo1[i], [this, i] { FocusNextControl(Combo1[i]); });
    }

    // The long-press time at the top.
    int top = 240;
    Combo1[9]->setGeometry(TwipsRect(kFrameLeft + kFrameListLeft, top, kListWidth, kRowHeight));
    top += kRowStep + 120;

    // The frames in one column, each holding its lists from top to bottom.
    struct FrameRows {
        QGroupBox** frame;
        const char* caption;
        std::vector<int> lists;
    };
    const FrameRows frames[7] = {
        {&Frame1[0], "A", {0, 1}}, {&Frame2, "B", {2, 3}},        {&Frame3, "C", {4, 5}},
        {&Frame4, "D", {6, 7}},    {&Frame5, "PF1", {8, 10, 11}}, {&Frame6, "PF2", {12, 13, 14}},
        {&Frame1[1], "PTT", {15}},
    };
    const char* frameNames[7] = {"Frame1_0", "Frame2", "Frame3",  "Frame4",
                                 "Frame5",   "Frame6", "Frame1_1"};
    for (int f = 0; f < 7; ++f) {
        const FrameRows& rows = frames[f];
        auto* frame = new QGroupBox(QString::fromLatin1(rows.caption), this);
        frame->setObjectName(QString::fromLatin1(frameNames[f]));
        *rows.frame = frame;
        const int height = kFrameTopPad + static_cast<int>(rows.lists.size()) * kRowStep + 45;
        frame->setGeometry(TwipsRect(kFrameLeft, top, kFrameWidth, height));
        for (size_t r = 0; r < rows.lists.size(); ++r) {
            const int j = rows.lists[r];
            Combo1[j]->setParent(frame);
            Label1[j]->setParent(frame);
            Combo1[j]->setGeometry(TwipsRect(kFrameListLeft,
                                             kFrameTopPad + static_cast<int>(r) * kRowStep,
                                             kListWidth, kRowHeight));
        }
        top += height + kFrameGap;
    }
    // The Alarm power-on list lies below the visible part of the PTT frame and is never shown.
    Combo1[16]->setParent(Frame1[1]);
    Label1[16]->setParent(Frame1[1]);
    Combo1[16]->setGeometry(
        TwipsRect(kFrameListLeft, kFrameTopPad + 3 * kRowStep, kListWidth, kRowHeight));
    Combo1[16]->setVisible(false);
    Label1[16]->setVisible(false);
    for (int i = 0; i < 17; ++i) {
        Label1[i]->setGeometry(0, Combo1[i]->y(), 10, Combo1[i]->height());
    }

    const int columnBottom = top - kFrameGap;
    Image1 = new QLabel(this);
    Image1->setObjectName(QStringLiteral("Image1"));
    Image1->setGeometry(TwipsRect(kPictureLeft, 240, kPictureWidth, columnBottom - 240));
    Image1->setPixmap(DrawRadioPicture(Image1->size()));

    const int buttonTop = columnBottom + 240;
    NewOkCancelButtons(
        this, CommandOK, CommandCancel, OkCancelEnter::kNeither,
        TwipsRect(kFrameLeft, buttonTop, kButtonWidth, kButtonHeight),
        TwipsRect(kFrameLeft + kButtonWidth + 240, buttonTop, kButtonWidth, kButtonHeight));

    // Tab and Enter run down the page as it reads: the long-press time, then the frames from A
    // to PTT, each from its top list to its bottom one, then OK and Cancel.
    std::vector<QWidget*> order{Combo1[9]};
    for (const int j : {0, 1, 2, 3, 4, 5, 6, 7, 8, 10, 11, 12, 13, 14, 15, 16})
        order.push_back(Combo1[j]);
    order.push_back(CommandOK);
    order.push_back(CommandCancel);
    for (size_t k = 1; k < order.size(); ++k) setTabOrder(order[k - 1], order[k]);

    connect(CommandOK, &QPushButton::clicked, this, &FrmKey::CommandOK_Click);
    connect(CommandCancel, &QPushButton::clicked, this, &FrmKey::CommandCancel_Click);

    setFixedSize(Px(kPictureLeft + kPictureWidth + 240), Px(buttonTop + kButtonHeight + 240));
}

void FrmKey::LoadShowByLanguage() {
    setWindowTitle(LangText(2500));
    for (const int j : kShortLists) Label1[j]->setText(LangText(2503));
    for (const int j : kLongLists) Label1[j]->setText(LangText(2502));
    Label1[11]->setText(LangText(2504));
    Label1[14]->setText(LangText(2504));
    Label1[9]->setText(LangText(2505));
    Label1[15]->setText(QStringLiteral("PTT ") + LangText(2504));
    Label1[16]->setText(QStringLiteral("Alarm ") + LangText(2504));
    for (int i = 0; i < 17; ++i) PlaceLabelBefore(Label1[i], Combo1[i], kLabelGap);
    SetOkCancelCaptions(this);
}

void FrmKey::LoadComboList() {
    // Every entry of a function list carries its function code, so that what is stored never
    // depends on the names being distinct.
    Combo2->clear();
    for (int n = 0; n < kFunctionCount; ++n) Combo2->addItem(LangText(2530 + n), n);

    for (int j = 0; j < 17; ++j) {
        if (j == 9 || IsPowerOnList(j)) continue;
        Combo1[j]->clear();
        for (int k = 0; k < kFunctionCount; ++k) {
            if (k == kUnofferedCode) continue;
            if (k == kLongPressOnlyCode && IsShortList(j)) continue;
            Combo1[j]->addItem(LangText(2530 + k), k);
        }
    }
    for (const int j : kPowerOnLists) {
        Combo1[j]->clear();
        for (const int text : kPowerOnTexts) Combo1[j]->addItem(LangText(text));
    }
    Combo1[9]->clear();
    for (int m = 0; m <= 20; m += 5) {
        Combo1[9]->addItem(FormatNumber(0.5 + 0.1 * m, QStringLiteral("#0.0")));
    }
}

void FrmKey::ShowKeyByData() {
    for (int j = 0; j < 17; ++j) {
        if (j == 9) continue;
        const int value = KeyEdit.*kComboWord[j];
        QComboBox* list = Combo1[j];
        if (IsPowerOnList(j)) {
            SelectIndexOr(list, value);
            continue;
        }
        // A code outside the master list shows the first function. A known function that this
        // key's list does not offer is shown under its name as an extra entry, so that the key
        // keeps it unless the user picks another.
        const int code = value >= 0 && value < kFunctionCount ? value : 0;
        int found = list->findData(code);
        if (found < 0) {
            list->addItem(ComboItemAt(Combo2, code), code);
            found = list->count() - 1;
        }
        list->setCurrentIndex(found);
    }
    // Long-press time: the nearest of the five steps, else the first.
    const long step = std::lround(KeyEdit.LongPressTime / 5.0);
    SelectIndexOr(Combo1[9], step >= 0 && step < Combo1[9]->count() ? static_cast<int>(step) : 0);
}

int16_t FrmKey::GetKeyFunctionIndex(QComboBox* master, QComboBox* keyList) {
    const QVariant code = keyList->currentData();
    if (!code.isValid()) return 0;
    master->setCurrentIndex(master->findData(code));
    return static_cast<int16_t>(std::max(master->currentIndex(), 0));
}

void FrmKey::CommandOK_Click() {
    for (int j = 0; j < 17; ++j) {
        if (j == 9) continue;
        if (IsPowerOnList(j)) {
            KeyEdit.*kComboWord[j] = static_cast<int16_t>(std::max(Combo1[j]->currentIndex(), 0));
        } else {
            KeyEdit.*kComboWord[j] = GetKeyFunctionIndex(Combo2, Combo1[j]);
        }
    }
    // 0.5 s .. 2.5 s are stored as 0, 5, 10, 15, 20.
    KeyEdit.LongPressTime = static_cast<int16_t>(std::max(Combo1[9]->currentIndex(), 0) * 5);
    CurData.Keys = KeyEdit;
    accept();
}

void FrmKey::CommandCancel_Click() { reject(); }

}  // namespace meridant
