/*
 * Exercises the platform services: modal dialogs, file dialogs, the program and help launchers,
 * the settings store and the program folder. Dialogs and launchers can be replaced by a hook,
 * which here records the request and supplies the answer. Hooks, modal parent and program folder
 * are shared by the whole process, so each test that sets them resets them at its end. Where real
 * windows are shown, WhenShown registers the handler that closes them before the blocking call is
 * made.
 */
#include <gtest/gtest.h>

#include <QDialog>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QLineEdit>
#include <QTemporaryDir>
#include <memory>

#include "platform/app_paths.h"
#include "platform/app_services.h"
#include "platform/file_dialogs.h"
#include "platform/modal_service.h"
#include "support/odd_files.h"
#include "widget_driver.h"

namespace meridant {
namespace {

TEST(ModalService, HookFillsAndAcceptsThePageWhichTakesTheMainWindowAsParent) {
    QWidget mainWindow;
    SetModalParent(&mainWindow);
    QDialog* seen = nullptr;
    // The hook takes the place of the modal loop, and RunModal returns whatever it returns. The
    // line edit is found by type alone, so the page must have been filled before RunModal is
    // called.
    SetModalHook([&seen](QDialog* dialog) {
        seen = dialog;
        dialog->findChild<QLineEdit*>()->setText("typed");
        static_cast<QDialog*>(dialog)->accept();
        return dialog->result();
    });

    auto* page = new QDialog;  // owned by the main window once shown
    auto* edit = new QLineEdit(page);
    page->setWindowTitle("page");
    EXPECT_EQ(RunModal(page), QDialog::Accepted);
    EXPECT_EQ(seen, page);
    // Accepting hides the page but does not delete it, so its line edit can still be read.
    EXPECT_EQ(edit->text(), "typed");
    EXPECT_EQ(page->parentWidget(), &mainWindow);
    // A widget given a parent without window flags becomes an embedded child; the page must remain
    // a window of its own.
    EXPECT_TRUE(page->isWindow());

    // A dialog with a parent of its own keeps it.
    QWidget owner;
    // Declared after its owner, so it is destroyed first and the owner does not try to delete an
    // object on the stack.
    QDialog owned(&owner);
    SetModalHook([](QDialog*) { return static_cast<int>(QDialog::Rejected); });
    EXPECT_EQ(RunModal(&owned), QDialog::Rejected);
    EXPECT_EQ(owned.parentWidget(), &owner);
    EXPECT_EQ(RunModal(nullptr), QDialog::Rejected);

    SetModalHook({});
    // Cleared while mainWindow still exists, so that later dialogs are not given a destroyed
    // parent.
    SetModalParent(nullptr);
}

TEST(ModalService, RealModalLoopReturnsTheDialogsResult) {
    QDialog page;
    WhenShown<QDialog>([](QDialog* dialog) { dialog->done(QDialog::Accepted); });
    EXPECT_EQ(RunModal(&page), QDialog::Accepted);
    // With no modal parent set, the dialog is left without one.
    EXPECT_EQ(ModalParent(), nullptr);
    EXPECT_EQ(page.parentWidget(), nullptr);
}

TEST(FileDialogs, FilterTextInTheDialogsForm) {
    // The filter alternates descriptions and patterns, divided by "|". "Pictures|*.png;*.bmp"
    // becomes "Pictures (*.png *.bmp)", and pairs are joined by ";;". A description that already
    // names its pattern does not get it twice, and an empty one leaves just the brackets.
    const std::pair<const char*, const char*> cases[] = {
        {"Data File (*.dat)|*.dat", "Data File (*.dat)"},
        {"Data File|*.dat", "Data File (*.dat)"},
        {"Pictures|*.png;*.bmp|All|*.*", "Pictures (*.png *.bmp);;All (*.*)"},
        {"|*.cb", "(*.cb)"},
        {"", ""},
    };
    for (const auto& [filter, expected] : cases) {
        EXPECT_EQ(DialogFilterText(QString::fromUtf8(filter)), QString::fromUtf8(expected))
            << filter;
    }
}

TEST(FileDialogs, HookReceivesTheRequestAndCancelGivesAnEmptyPath) {
    FileDialogRequest seen;
    SetFileDialogHook([&seen](const FileDialogRequest& request) {
        seen = request;
        // An empty path is how a cancelled dialog is reported, so the save request below counts as
        // cancelled.
        return request.save ? QString() : QStringLiteral("/tmp/chosen.dat");
    });
    EXPECT_EQ(ShowOpenDialog("Data File (*.dat)|*.dat"), "/tmp/chosen.dat");
    EXPECT_FALSE(seen.save);
    // ShowOpenDialog was called without its last argument, so this is the default.
    EXPECT_TRUE(seen.mustExist);
    EXPECT_EQ(seen.filter, "Data File (*.dat)|*.dat");

    EXPECT_EQ(ShowSaveDialog("Data File (*.dat)|*.dat", "D:\\radio\\a.dat"), QString());
    EXPECT_TRUE(seen.save);
    EXPECT_EQ(seen.fileName, "D:\\radio\\a.dat");
    SetFileDialogHook({});
}

TEST(FileDialogs, RealDialogsReturnTheChosenPathOrNothing) {
    QTemporaryDir dir;
    const QString existing = dir.filePath("a.dat");
    {
        QFile file(existing);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    }

    QStringList filters;
    WhenShown<QFileDialog>([&filters](QFileDialog* dialog) {
        filters = dialog->nameFilters();
        // accept is protected in QFileDialog but public in QDialog. The call through the base
        // class is allowed and, being virtual, still runs the file dialog's version.
        static_cast<QDialog*>(dialog)->accept();
    });
    EXPECT_EQ(ShowOpenDialog("Data File (*.dat)|*.dat", existing), existing);
    EXPECT_EQ(filters, QStringList{"Data File (*.dat)"});

    // The save dialog asks nothing before an existing file is chosen.
    WhenShown<QFileDialog>([](QFileDialog* dialog) { static_cast<QDialog*>(dialog)->accept(); });
    EXPECT_EQ(ShowSaveDialog("Data File (*.dat)|*.dat", existing), existing);

    WhenShown<QFileDialog>([](QFileDialog* dialog) { dialog->reject(); });
    EXPECT_EQ(ShowSaveDialog("Data File (*.dat)|*.dat", existing), QString());
}

TEST(AppServices, HelpAndSystemInformationLaunchers) {
    // Nothing starts from an empty or missing path.
    EXPECT_FALSE(StartProgram(QString()));
    EXPECT_FALSE(StartProgram("/nonexistent/folder/MSINFO32.EXE"));

    // Both hooks write to one list, where the "help:" prefix shows which was called. They return
    // opposite values, so the checks prove that each caller passes on its own hook's answer.
    QStringList started;
    SetStartProgramHook([&started](const QString& path) {
        started << path;
        return true;
    });
    SetHelpFileHook([&started](const QString& path) {
        started << "help:" + path;
        return false;
    });
    EXPECT_TRUE(StartProgram("/opt/sysinfo"));
    EXPECT_FALSE(OpenHelpFile("/prog/ZODEZIZOD.odo"));
    // The outer brackets are needed because the macro would otherwise split the list at its comma.
    EXPECT_EQ(started, (QStringList{"/opt/sysinfo", "help:/prog/ZODEZIZOD.odo"}));
    SetStartProgramHook({});
    SetHelpFileHook({});
}

// Redirects the settings store to a temporary folder through XDG_CONFIG_HOME, so that the user's
// own settings are neither read nor changed.
class SettingsStoreTest : public ::testing::Test {
protected:
    void SetUp() override {
        saved_ = qgetenv("XDG_CONFIG_HOME");
        // Kept apart from the value because qgetenv gives an empty result both for an unset and
        // for an empty variable; TearDown must restore the right one.
        hadSaved_ = qEnvironmentVariableIsSet("XDG_CONFIG_HOME");
        qputenv("XDG_CONFIG_HOME", dir_.path().toUtf8());
    }
    void TearDown() override {
        if (hadSaved_) {
            qputenv("XDG_CONFIG_HOME", saved_);
        } else {
            qunsetenv("XDG_CONFIG_HOME");
        }
    }

    QTemporaryDir dir_;
    QByteArray saved_;
    bool hadSaved_ = false;
};

TEST_F(SettingsStoreTest, WindowPlacementRoundTripsUnderTheApplicationAndSection) {
    // Nothing is stored yet: the caller's default comes back, or an empty text if none is given.
    EXPECT_EQ(GetSetting("MERIDANT", "Settings", "MainLeft", "0"), "0");
    EXPECT_EQ(GetSetting("MERIDANT", "Settings", "MainWidth"), QString());

    ASSERT_TRUE(SaveSetting("MERIDANT", "Settings", "MainLeft", "1230"));
    ASSERT_TRUE(SaveSetting("MERIDANT", "Settings", "MainWidth", "14400"));
    // The same key in another section must not disturb the first one. The comma and backslash have
    // to survive the round trip unchanged.
    ASSERT_TRUE(SaveSetting("MERIDANT", "Other", "MainLeft", "a,b\\c"));
    EXPECT_EQ(GetSetting("MERIDANT", "Settings", "MainLeft", "0"), "1230");
    EXPECT_EQ(GetSetting("MERIDANT", "Settings", "MainWidth", "0"), "14400");
    EXPECT_EQ(GetSetting("MERIDANT", "Other", "MainLeft"), "a,b\\c");
    EXPECT_EQ(GetSetting("OtherApp", "Settings", "MainLeft", "7"), "7");

    EXPECT_TRUE(SettingsFilePath("MERIDANT").startsWith(dir_.path() + "/"));
    EXPECT_TRUE(QFile::exists(SettingsFilePath("MERIDANT")));
}

// A store file, or its lock file, that is a pipe, a device, a folder or far too large for a
// settings file is neither read nor written: the values are absent, a save fails, and
// nothing waits on the pipe.
TEST_F(SettingsStoreTest, AnOddStoreFileGivesTheDefaultsAndIsNotWritten) {
    const QString store = SettingsFilePath("MERIDANT");
    // The store's folder has to exist before an odd file can be placed in it.
    ASSERT_TRUE(QDir().mkpath(QFileInfo(store).absolutePath()));
    for (const QString& path : {store, store + ".lock"}) {
        for (const test::OddFileCase& odd : test::kOddFiles) {
            // A missing file is the ordinary first start, where saving works, so it does not
            // belong here.
            if (odd.kind == test::OddFile::Missing) continue;
            SCOPED_TRACE(path.toStdString() + ", " + odd.name);
            {
                test::MadeOddFile file(path, odd.kind);
                ASSERT_TRUE(file.Made());
                EXPECT_EQ(GetSetting("MERIDANT", "Settings", "MainLeft", "0"), "0");
                EXPECT_FALSE(SaveSetting("MERIDANT", "Settings", "MainLeft", "1230"));
                EXPECT_FALSE(file.Opened());
                EXPECT_TRUE(file.Unchanged());
            }
            // The odd file may be a folder or a single entry, so both ways of removal are tried to
            // clear the path for the next case.
            QDir(path).removeRecursively();
            QFile::remove(path);
            // In the rounds with an odd lock file this also shows that the failed save created no
            // store.
            EXPECT_FALSE(QFile::exists(store));
        }
    }
}

TEST(AppPaths, ProgramFolderAndFilesInIt) {
    const QString executableFolder = QCoreApplication::applicationDirPath();
    SetAppPath(QString());
    EXPECT_EQ(AppPath(), executableFolder);

    QTemporaryDir dir;
    ASSERT_TRUE(QDir(dir.path()).mkpath("language"));
    {
        QFile file(dir.filePath("language/mysetup.ini"));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    }
    // The trailing slash is dropped, so that joining a file name does not double it.
    SetAppPath(dir.path() + "/");
    EXPECT_EQ(AppPath(), dir.path());
    // Backslashes become slashes and a leading one is optional: both spellings lead to the same
    // file.
    EXPECT_EQ(AppFile("\\language\\mysetup.ini"), dir.path() + "/language/mysetup.ini");
    EXPECT_EQ(AppFile("language/mysetup.ini"), dir.path() + "/language/mysetup.ini");
    EXPECT_TRUE(FileExists(AppFile("\\language\\mysetup.ini")));
    EXPECT_FALSE(FileExists(AppFile("\\language")));  // a folder is not a file
    EXPECT_FALSE(FileExists(AppFile("\\Init\\RIDANT_3.dat")));
    EXPECT_FALSE(FileExists(QString()));

    // Back to the executable's folder, as the temporary one disappears with dir.
    SetAppPath(QString());
    EXPECT_EQ(AppPath(), executableFolder);
}

}  // namespace
}  // namespace meridant
