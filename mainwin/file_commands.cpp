// The main window's commands on the document and on the radio: New, Initialise, Open, Save,
// Save As, Exit, Read, Write, the radio-information read and Help.
#include "link/dialogs/exchange_start.h"
#include "link/dialogs/progress_window.h"
#include "link/exchange/exchange_prepare.h"
#include "link/exchange/radio_exchange.h"
#include "link/exchange/serial_frames.h"
#include "link/exchange/transfer_plan.h"
#include "link/image/radio_image.h"
#include "mainwin/main_window.h"
#include "model/code_texts.h"
#include "model/data_files.h"
#include "model/language.h"
#include "model/message_tables.h"
#include "model/model_band.h"
#include "model/new_document.h"
#include "model/program_settings.h"
#include "platform/app_paths.h"
#include "platform/app_services.h"
#include "platform/file_dialogs.h"
#include "platform/message_box.h"

namespace meridant {

CommandServices DefaultCommandServices() {
    CommandServices s;
    s.IsDataModified = [] { return IsDataModified(); };
    s.SaveDataFile = [](const QString& path) { return SaveDataFile(path); };
    s.OpenDataFile = [](const QString& path) { return OpenDataFile(path); };
    s.NewDataAndRefresh = [] { NewDataAndRefresh(); };
    s.BeginCommOperation = [](int op, ExchangeQuestions& questions) {
        // The main window stays usable during a radio-information read: a command that starts
        // an exchange meanwhile restarts the link for itself, which ends that read first.
        if (CommOperation() == kCommInfo) AbandonComm();
        return BeginCommOperation(op, questions);
    };
    s.InitComm = [] { return InitComm(); };
    s.AbandonComm = [] { AbandonComm(); };
    s.PrepareExchange = [] { return PrepareExchange(); };
    s.RunExchange = [] { RunExchange(); };
    s.AbortExchange = [] {
        if (CommBusy()) AbandonComm();
    };
    s.OpenHelp = [](const QString& path) { return OpenHelpFile(path); };
    return s;
}

void frmMain::ShowCaption() {
    setWindowTitle(QStringLiteral("MERIDANT[") + ModelDisplayName + QLatin1Char(':') + BandText +
                   QStringLiteral("][") + LangText(2012) + QLatin1Char(':') + DataFileName +
                   QLatin1Char(']'));
}

bool frmMain::OfferSaveBeforeCommand() {
    // The offer's text is read afresh every time, so that it follows the language file.
    const QString offer = MsgText(QStringLiteral("9001"), 511);
    if (!services_.IsDataModified()) return true;
    const MsgResult answer = MsgBox(offer, MsgButtons::YesNoCancel, MsgIcon::Exclamation);
    if (answer == MsgResult::Cancel) return false;
    if (answer == MsgResult::Yes) {
        mnuFileSave_Click();
        // A save the user cancelled or that failed must not let the document be replaced.
        return lastSaveDone_;
    }
    return true;
}

void frmMain::mnuFileNew_Click() {
    if (!OfferSaveBeforeCommand()) return;
    if (!InitOnNew) {
        const MsgResult answer = MsgBox(CurrentMsg(MsgTables.DataClearedText), MsgButtons::OKCancel,
                                        MsgIcon::Exclamation);
        if (answer != MsgResult::OK) return;
    }
    services_.NewDataAndRefresh();
}

void frmMain::MnuSetInit_Click() {
    InitOnNew = true;
    mnuFileNew_Click();
    InitOnNew = false;
}

void frmMain::mnuFileOpen_Click() {
    if (services_.IsDataModified()) {
        const MsgResult answer = MsgBox(CurrentMsg(MsgTables.ModifiedText), MsgButtons::YesNoCancel,
                                        MsgIcon::Exclamation);
        if (answer == MsgResult::Cancel) return;
        // Whatever the save did, the open goes on: its own dialog can still be cancelled.
        if (answer == MsgResult::Yes) mnuFileSave_Click();
    }
    OpenFileByDialog();
}

void frmMain::OpenFileByDialog() {
    const QString path = ShowOpenDialog(dlgFilter_);
    if (path.isEmpty()) return;
    // A file that cannot be taken over has shown its message and left the document as it was.
    // An opened file names itself in the caption.
    if (services_.OpenDataFile(path)) ShowCaption();
}

void frmMain::mnuFileSave_Click() {
    lastSaveDone_ = false;
    if (IsUntitled) {
        mnuFileSaveAs_Click();
        return;
    }
    const QString question = QLatin1Char('"') + FileNameOfPath(DataFileName) + QLatin1Char('"') +
                             CurrentMsg(MsgTables.OverwriteText);
    if (MsgBox(question, MsgButtons::OKCancel, MsgIcon::Question) != MsgResult::OK) return;
    SaveFileNow(DataFileName);
}

void frmMain::mnuFileSaveAs_Click() {
    lastSaveDone_ = false;
    const QString chosen = ShowSaveDialog(dlgFilter_, DataFileName);
    if (chosen.isEmpty()) return;
    // A data file always ends with ".dat", so that the channel file named after it can never
    // be the data file itself. The saved name becomes DataFileName.
    SaveFileNow(DataFilePathFor(chosen));
}

void frmMain::SaveFileNow(const QString& path) {
    lastSaveDone_ = services_.SaveDataFile(path);
    // The caption names the file the configuration was saved as.
    if (lastSaveDone_) ShowCaption();
}

void frmMain::mnuFileExit_Click() { close(); }

ExchangeStartSteps frmMain::ExchangeSteps() const {
    return {services_.BeginCommOperation, services_.InitComm, services_.AbandonComm,
            services_.PrepareExchange, services_.RunExchange};
}

void frmMain::mnuProRead_Click() {
    if (!OfferSaveBeforeCommand()) return;
    StartExchange(
        kCommRead,
        [] {
            return MsgBox(CurrentMsg(MsgTables.ReadConfirmText), MsgButtons::OKCancel,
                          MsgIcon::Question) == MsgResult::OK;
        },
        ExchangeSteps());
}

void frmMain::MnuProWrite_Click() {
    StartExchange(
        kCommWrite,
        [] {
            return MsgBox(CurrentMsg(MsgTables.WriteConfirmText), MsgButtons::OKCancel,
                          MsgIcon::Question) == MsgResult::OK;
        },
        ExchangeSteps());
}

void frmMain::MnuEMg_Click() { ReadRMGDataFromRadio(); }

void frmMain::ReadRMGDataFromRadio() { StartExchange(kCommInfo, {}, ExchangeSteps()); }

void frmMain::MnuHelpContent_Click() {
    const QString helpFile =
        LangIndex == 2 ? QStringLiteral("DOZAZUDEZ.ada") : QStringLiteral("ZODEZIZOD.odo");
    services_.OpenHelp(AppFile(QStringLiteral("\\") + helpFile));
}

}  // namespace meridant
