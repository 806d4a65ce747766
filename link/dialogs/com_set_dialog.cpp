/*
 * Lets the user choose a serial port and keeps the choice provisional until OK. The constructor
 * builds and connects the controls, then Form_Load fills the list and selects the entry for
 * ComPort. From then on PortID follows the selection, and the timer uses it to find the same port
 * again after the list has changed. ComPort and the settings file are touched in CommandOK_Click
 * alone, so Cancel leaves both as they were.
 */
#include "link/dialogs/com_set_dialog.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QTimer>

#include "link/dialogs/port_combo.h"
#include "link/transport/port_list.h"
#include "model/language.h"
#include "model/list_helpers.h"
#include "model/program_settings.h"
#include "platform/app_paths.h"
#include "platform/controls.h"
#include "platform/ini_file.h"
#include "platform/numbers.h"

namespace meridant {

FrmComSet::FrmComSet(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("FrmComSet"));

    Label1 = new QLabel(this);
    Label1->setObjectName(QStringLiteral("Label1"));
    Combo1 = new QComboBox(this);
    Combo1->setObjectName(QStringLiteral("Combo1"));
    Combo1->setEditable(false);
    Combo1->setMinimumContentsLength(8);
    // Entries carry the device path and the adapter: the list grows to show them whole.
    Combo1->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    NewOkCancelButtons(this, CommandOK, CommandCancel, OkCancelEnter::kOk);
    ReShowComPortTimer = new QTimer(this);
    ReShowComPortTimer->setObjectName(QStringLiteral("ReShowComPortTimer"));
    ReShowComPortTimer->setInterval(1000);

    auto* row = new QHBoxLayout;
    row->addWidget(Label1);
    row->addWidget(Combo1, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(CommandOK);
    buttons->addWidget(CommandCancel);
    auto* layout = new QGridLayout(this);
    layout->addLayout(row, 0, 0);
    layout->addLayout(buttons, 1, 0);

    // Qt emits activated for a choice by the user, not for setCurrentIndex, so code that changes
    // the selection must update PortID itself.
    connect(Combo1, &QComboBox::activated, this, [this](int) { Combo1_Click(); });
    connect(CommandOK, &QPushButton::clicked, this, &FrmComSet::CommandOK_Click);
    connect(CommandCancel, &QPushButton::clicked, this, &FrmComSet::CommandCancel_Click);
    connect(ReShowComPortTimer, &QTimer::timeout, this, &FrmComSet::ReShowComPortTimer_Timer);

    // Must come last, since it uses the label, the list, the buttons and the timer.
    Form_Load();
}

FrmComSet::~FrmComSet() { ReShowComPortTimer->stop(); }

void FrmComSet::Form_Load() {
    setWindowTitle(LangText(1401));
    Label1->setText(LangText(1402));
    SetOkCancelCaptions(this);

    bool present = false;
    if (IsOsVersion60) {
        Combo1->clear();
        // This branch offers fixed names instead of asking the system, with the port number as
        // item data for findData. Such a list cannot change, so the timer is not started for it.
        for (int n = 1; n <= 255; ++n) Combo1->addItem(QStringLiteral("COM") + IntText(n), n);
        present = true;
    } else {
        present = ListComPorts(Combo1) >= 1;
    }
    if (!present) {
        PortID = 0;
        Combo1->setCurrentIndex(-1);
    } else {
        SelectPort(ComPort);
    }
    if (!IsOsVersion60) ReShowComPortTimer->start();
}

void FrmComSet::SelectPort(int port) {
    const int index = Combo1->findData(port);
    // findData gives -1 for a port that is not listed; the first entry is then selected and PortID
    // takes its number.
    SelectIndexOr(Combo1, index < 0 ? 0 : index);
    SelectedPortToPortID();
}

void FrmComSet::SelectedPortToPortID() {
    const int number = PortNumberAt(Combo1, Combo1->currentIndex());
    PortID = number < 0 ? 0 : number;
}

void FrmComSet::ReShowComPortTimer_Timer() {
    // Only the entries that changed are touched, so that a list the user has opened stays open
    // and usable while an adapter is plugged in or pulled out.
    const int first = UpdateComPorts(Combo1, SerialDeviceMap());
    if (first < 1) {
        PortID = 0;
        Combo1->setCurrentIndex(-1);
        return;
    }
    // Searches by number because positions shift when ports come and go. Using PortID rather than
    // ComPort keeps a choice not yet confirmed.
    SelectPort(PortID);
}

void FrmComSet::Combo1_Click() { SelectedPortToPortID(); }

void FrmComSet::CommandOK_Click() {
    // Without a selection ComPort becomes 0 for this run, but the number saved in the file stays.
    if (Combo1->currentIndex() < 0) {
        ComPort = 0;
    } else {
        const int number = PortNumberAt(Combo1, Combo1->currentIndex());
        if (number >= 0) {
            ComPort = number;
            WritePrivateProfileString(QStringLiteral("language"), QStringLiteral("comPort"),
                                      IntText(ComPort),
                                      AppFile(QStringLiteral("\\language\\mysetup.ini")));
        }
    }
    accept();
}

void FrmComSet::CommandCancel_Click() { reject(); }

void FrmComSet::done(int result) {
    // QDialog's accept and reject both end in done, so the refresh stops whichever way the dialog
    // is closed.
    ReShowComPortTimer->stop();
    QDialog::done(result);
}

}  // namespace meridant
