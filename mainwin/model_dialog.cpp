/*
 * Builds a two-row form, model and band variant, and writes the choice into the program-wide
 * settings ModelName, ModelDisplayName, BandText and BandIndex. The constructor creates the
 * controls first and then runs Form_Load, which fills them from those same settings. Nothing is
 * written back until CommandOK_Click, which handles the model first and the band second. The main
 * window is reached through MainWindow() and the new document through NewDataAndRefresh.
 */
#include "mainwin/model_dialog.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>

#include "model/band_checks.h"
#include "model/language.h"
#include "model/list_helpers.h"
#include "model/message_tables.h"
#include "model/model_band.h"
#include "model/program_settings.h"
#include "platform/controls.h"
#include "platform/main_window_api.h"
#include "platform/message_box.h"

namespace meridant {

namespace {

// A message box titled with `title` instead of the program's title.
MsgResult MsgBoxTitled(const QString& text, MsgButtons buttons, MsgIcon icon,
                       const QString& title) {
    // The title is program-wide state, so the old one is kept in a copy and put back once the box
    // has closed; otherwise later message boxes would carry this title too.
    const QString programTitle = ProgramTitle();
    SetProgramTitle(title);
    const MsgResult result = MsgBox(text, buttons, icon);
    SetProgramTitle(programTitle);
    return result;
}

}  // namespace

FrmModel::FrmModel(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("FrmModel"));
    auto* layout = new QGridLayout(this);
    for (int i = 0; i < 2; ++i) {
        Label1[i] = new QLabel(this);
        Label1[i]->setObjectName(QStringLiteral("Label1_%1").arg(i));
        Label1[i]->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        Combo1[i] = new QComboBox(this);
        Combo1[i]->setObjectName(QStringLiteral("Combo1_%1").arg(i));
        Combo1[i]->setEditable(false);
        Label1[i]->setBuddy(Combo1[i]);
        layout->addWidget(Label1[i], i, 0);
        layout->addWidget(Combo1[i], i, 1);
    }
    // The label stands 50 twips (about 3 pixels) to the left of its box.
    layout->setHorizontalSpacing(50 / 15);

    // CommandOK and CommandCancel are null until this call fills them, so it has to come before
    // the layout and the connections that use them.
    NewOkCancelButtons(this, CommandOK, CommandCancel, OkCancelEnter::kOk);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(CommandOK);
    buttons->addWidget(CommandCancel);
    layout->addLayout(buttons, 2, 0, 1, 2);

    connect(CommandOK, &QPushButton::clicked, this, &FrmModel::CommandOK_Click);
    connect(CommandCancel, &QPushButton::clicked, this, &FrmModel::CommandCancel_Click);

    Form_Load();
}

// The lists must be filled before they are widened to their items and before a band row can be
// selected.
void FrmModel::Form_Load() {
    SetCaptions();
    FillLists();
    // The band list shows its longest band text whole.
    for (QComboBox* list : Combo1) WidenListToItems(list);
    ShowCurrentBand();
}

void FrmModel::SetCaptions() {
    setWindowTitle(LangText(2300));
    Label1[0]->setText(LangText(2301));
    Label1[1]->setText(LangText(2302));
    SetOkCancelCaptions(this);
}

void FrmModel::FillLists() {
    Combo1[0]->clear();
    Combo1[0]->addItem(ModelDisplayNameOf(QStringLiteral("RIDANT")));
    SelectComboText(Combo1[0], ModelDisplayNameOf(ModelName));
    Combo1[1]->clear();
    // The rows are added in variant order, so a row's position is its band index; CommandOK_Click
    // relies on this when it stores the row as BandIndex.
    for (int i = 0; i < kBandVariantCount; ++i) Combo1[1]->addItem(BandTextOf(i));
}

void FrmModel::ShowCurrentBand() {
    // An index outside the list, such as -1, selects row 0 but leaves BandIndex itself as it was.
    Combo1[1]->setCurrentIndex(BandIndex >= 0 && BandIndex < kBandVariantCount ? BandIndex : 0);
}

// The two parts are independent: a new model takes effect without a question and stays even if the
// band question is then cancelled.
void FrmModel::CommandOK_Click() {
    const QString chosenModel = ModelCodeFromDisplay(Combo1[0]->currentText());
    if (chosenModel != ModelName) {
        ModelName = chosenModel;
        ModelDisplayName = ModelDisplayNameOf(ModelName);
        if (MainWindowApi* window = MainWindow()) {
            window->LoadShowByModel();
            window->ReShowListByData();
            window->ReShowRadioListByData();
            window->ReShowAMListByData();
        }
    }

    const int chosenBand = Combo1[1]->currentIndex();
    // Row -1 means that nothing is selected. The band is compared by its text, not its index, so
    // choosing the text already in use asks nothing and keeps the data.
    if (chosenBand >= 0 && Combo1[1]->currentText() != BandText) {
        const MsgResult answer =
            MsgBoxTitled(CurrentMsg(MsgTables.FreqDataClearedText), MsgButtons::OKCancel,
                         MsgIcon::Exclamation, CurrentMsg(MsgTables.WarningText));
        if (answer == MsgResult::OK) {
            // The text, the index and the parsed limits are all switched before the new document
            // is made, because that document is meant for the new band.
            BandText = Combo1[1]->currentText();
            BandIndex = chosenBand;
            ParseBandLimits();
            NewDataAndRefresh();
        }
    }
    // Reached on every path, also after Cancel in the band question, so an accepted dialog does
    // not prove that anything changed.
    accept();
}

void FrmModel::CommandCancel_Click() { reject(); }

}  // namespace meridant
