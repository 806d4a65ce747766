/*
 * Switches the language of the user interface while the program runs. The constructor creates and
 * wires the controls, then runs Form_Load, which captions them in the current language. OK turns
 * the list position into a language slot and has the main window load its texts again; Cancel
 * leaves the language alone.
 */
#include "mainwin/language_dialog.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>

#include "model/language.h"
#include "model/list_helpers.h"
#include "model/program_settings.h"
#include "platform/controls.h"
#include "platform/main_window_api.h"

namespace meridant {

FrmLanguage::FrmLanguage(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("FrmLanguage"));

    Label1 = new QLabel(this);
    Label1->setObjectName(QStringLiteral("Label1"));
    Combo1 = new QComboBox(this);
    Combo1->setObjectName(QStringLiteral("Combo1"));
    Combo1->setEditable(false);
    NewOkCancelButtons(this, CommandOK, CommandCancel, OkCancelEnter::kOk);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(CommandOK);
    buttons->addWidget(CommandCancel);
    auto* layout = new QGridLayout(this);
    layout->addWidget(Label1, 0, 0);
    layout->addWidget(Combo1, 1, 0);
    layout->addLayout(buttons, 2, 0);

    connect(CommandOK, &QPushButton::clicked, this, &FrmLanguage::CommandOK_Click);
    connect(CommandCancel, &QPushButton::clicked, this, &FrmLanguage::CommandCancel_Click);

    // Comes last because it writes into the controls created above.
    Form_Load();
}

void FrmLanguage::Form_Load() {
    setWindowTitle(LangText(1503));
    Label1->setText(LangText(1503));
    SetOkCancelCaptions(this);
    Combo1->clear();
    Combo1->addItem(LangText(1501));
    Combo1->addItem(LangText(1502));
    // Slots count from 1 and list positions from 0, so slot 2 selects position 1. The entries must
    // be in the list before one can be selected.
    Combo1->setCurrentIndex(LangSlot() - 1);
}

void FrmLanguage::CommandOK_Click() {
    // The list holds English at position 0 and Chinese at position 1.
    SetLanguage(Combo1->currentIndex() + 1);
    // The language is set before this call, so that the reload picks up the new texts.
    if (MainWindowApi* window = MainWindow()) window->Form_ReLoad();
    accept();
}

void FrmLanguage::CommandCancel_Click() { reject(); }

}  // namespace meridant
