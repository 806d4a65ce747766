/*
 * Runs the real main window with its surroundings replaced by recorders. SetUp writes two small
 * language files, makes a new document and installs hooks that answer file dialogs, modal dialogs
 * and pages; Window() then builds the window on first use and swaps its command services for
 * functions that mostly log their calls. A test sets the flags and queues dialog answers, triggers
 * a command and reads the logs. Anything the window reads while it is built has to be prepared
 * before the first call of Window().
 */
#pragma once
// A main window on a small language file of its own, with its commands' calls into the
// configuration and the radio link recorded instead of carried out.
#include <gtest/gtest.h>

#include <QDialog>
#include <QStringList>
#include <deque>
#include <memory>

#include "mainwin/main_window.h"
#include "mainwin/page_service.h"
#include "model/language.h"
#include "model/message_tables.h"
#include "model/new_document.h"
#include "model/program_settings.h"
#include "platform/file_dialogs.h"
#include "platform/modal_service.h"
#include "support/temp_program_folder.h"
#include "support/widget_input.h"

namespace meridant::test {

// Language texts the tests look for: every number shows as "E<number>" or "C<number>".
inline QString LanguageFile(const char* prefix) {
    // The numbers added below all belong to [OTHER], so the [MSG] entry has to be written first.
    // With prefix E, number 2012 gives the line "2012=E2012", and a test can tell from the letter
    // which file a text came from.
    QString text = QStringLiteral("[MSG]\n9001=  %1-SAVE-OFFER\n[OTHER]\n").arg(prefix);
    const int numbers[] = {20,   21,   101,  1000, 1001, 1002, 1003, 1004, 1005, 1006, 1010,
                           1011, 1020, 1021, 1022, 1023, 1024, 1025, 1026, 1027, 1028, 1029,
                           1030, 1031, 1032, 1033, 1036, 1040, 1041, 1042, 1043, 1050, 1051,
                           1052, 1060, 1061, 1206, 1804, 2012, 2100, 2101, 2200, 2400, 2401,
                           2500, 2501, 2600, 2601, 3400, 3401, 5021, 5023, 5024, 5025, 5028,
                           5052, 5804, 7500, 7501, 8000, 8001};
    for (int number : numbers) {
        if (number == 20 || number == 21) continue;  // keep the standard font
        const QString key = QString::number(number);
        text += key + QLatin1Char('=') + QLatin1String(prefix) + key + QLatin1Char('\n');
    }
    return text;
}

class MainWindowTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The folder has to exist before the language files are written and loaded. A failed write
        // ends SetUp with a fatal failure, and the test body is then not run.
        folder_ = std::make_unique<TempProgramFolder>(false);
        ASSERT_TRUE(folder_->WriteText(QStringLiteral("language/english.ini"), LanguageFile("E")));
        ASSERT_TRUE(folder_->WriteText(QStringLiteral("language/chinese.ini"), LanguageFile("C")));
        SetLanguage(1);
        InitMessageTexts();
        NoFactoryFile = true;
        ModelName = QStringLiteral("RIDANT");
        ModelDisplayName = QStringLiteral("MERI-DANT");
        NewData();
        SetFileDialogHook([this](const FileDialogRequest& request) {
            dialogs_ << (request.save ? QStringLiteral("save:") : QStringLiteral("open:")) +
                            request.fileName;
            filters_ << request.filter;
            // A dialog without a queued answer fails the test but still returns an empty text, so
            // the command runs on instead of waiting for a user.
            if (dialogAnswers_.empty()) {
                ADD_FAILURE() << "Unexpected file dialog";
                return QString();
            }
            const QString answer = dialogAnswers_.front();
            dialogAnswers_.pop_front();
            return answer;
        });
        SetModalHook([this](QDialog* dialog) {
            modals_ << dialog->objectName();
            return 0;
        });
        SetPageOpenHook([this](const QString& name) {
            pages_ << name;
            return 0;
        });
    }

    void TearDown() override {
        // The window is destroyed while the hooks still stand, so calls made during its closing
        // are caught; the hooks hold this fixture and are cleared before it goes.
        window_.reset();
        SetFileDialogHook({});
        SetModalHook({});
        SetPageOpenHook({});
        folder_.reset();
        SetLanguage(1);
    }

    // The window, built on first use, with its commands' calls recorded.
    frmMain& Window() {
        if (!window_) {
            window_ = std::make_unique<frmMain>();
            RecordServices();
        }
        return *window_;
    }

    void RecordServices() {
        // The functions read the flags when they are called, so a test may change a flag after the
        // window is built. It may also replace one of these services, as long as it does so after
        // Window().
        CommandServices& s = window_->Services();
        s.IsDataModified = [this] { return modified_; };
        s.SaveDataFile = [this](const QString& path) {
            calls_ << QStringLiteral("Save(%1)").arg(path);
            // Only a successful save takes over the path and clears the modified flag; with
            // saveSucceeds_ false the document state stays as it was.
            if (saveSucceeds_) {
                DataFileName = path;
                IsUntitled = false;
                modified_ = false;
            }
            return saveSucceeds_;
        };
        s.OpenDataFile = [this](const QString& path) {
            calls_ << QStringLiteral("Open(%1)").arg(path);
            if (openSucceeds_) {
                DataFileName = path;
                IsUntitled = false;
                modified_ = false;
            }
            return openSucceeds_;
        };
        s.NewDataAndRefresh = [this] { calls_ << QStringLiteral("New"); };
        s.BeginCommOperation = [this](int op, ExchangeQuestions&) {
            calls_ << QStringLiteral("Begin(%1)").arg(op);
            return !linkBusy_;
        };
        s.InitComm = [this] {
            calls_ << QStringLiteral("InitComm");
            return portOpens_;
        };
        s.AbandonComm = [this] { calls_ << QStringLiteral("Abandon"); };
        s.PrepareExchange = [this] {
            calls_ << QStringLiteral("Prepare");
            return packs_;
        };
        s.RunExchange = [this] { calls_ << QStringLiteral("Run"); };
        s.AbortExchange = [this] { calls_ << QStringLiteral("Abort"); };
        s.OpenHelp = [this](const QString& path) {
            calls_ << QStringLiteral("Help(%1)").arg(path);
            return true;
        };
    }

    std::unique_ptr<TempProgramFolder> folder_;
    std::unique_ptr<frmMain> window_;
    // Inputs of the recorded services.
    bool modified_ = false;
    bool saveSucceeds_ = true;
    bool openSucceeds_ = true;
    bool portOpens_ = true;
    bool packs_ = true;
    bool linkBusy_ = false;
    // One answer is taken from the front for each file dialog, in the order the dialogs come.
    std::deque<QString> dialogAnswers_;
    // What the window did.
    QStringList calls_;
    QStringList dialogs_;
    QStringList filters_;
    QStringList modals_;
    QStringList pages_;
};

}  // namespace meridant::test
