/*
 * Checks the two test helpers that stand in for program-wide state: the main window that
 * MainWindow() returns and the program folder that AppPath() returns. Each helper takes effect
 * when constructed and is undone when its scope ends, so the tests use an inner block and look at
 * the global state again after it. The last test reads and writes settings through the INI
 * functions to compare a copied language file with the build's own.
 */
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>

#include "platform/app_paths.h"
#include "platform/ini_file.h"
#include "support/fake_main_window.h"
#include "support/temp_program_folder.h"

namespace meridant {
namespace {

TEST(FakeMainWindow, RecordsCallsWhileRegistered) {
    ASSERT_EQ(MainWindow(), nullptr);
    {
        FakeMainWindow window;
        ASSERT_EQ(MainWindow(), &window);
        MainWindow()->LoadShowByModel();
        MainWindow()->ReShowGrid(0, 5);
        MainWindow()->LoadShowTree();
        MainWindow()->ReShowGrid(3, 0);
        // Arguments are joined by a comma without a space, and a call without arguments is its
        // bare name, so ReShowGrid(0, 5) reads "ReShowGrid(0,5)".
        EXPECT_EQ(window.CallTexts(), (QStringList{"LoadShowByModel", "ReShowGrid(0,5)",
                                                   "LoadShowTree", "ReShowGrid(3,0)"}));
        EXPECT_EQ(window.Count("ReShowGrid"), 2);
        EXPECT_TRUE(window.Called("LoadShowTree"));
        EXPECT_FALSE(window.Called("Form_ReLoad"));
        EXPECT_EQ(window.Calls()[1], (FakeMainWindow::Call{"ReShowGrid", {0, 5}}));
        window.Clear();
        EXPECT_TRUE(window.Calls().empty());
    }
    EXPECT_EQ(MainWindow(), nullptr);
}

TEST(TempProgramFolder, PointsTheProgramFolderAtATemporaryFolderAndRestoresIt) {
    const QString buildFolder = QCoreApplication::applicationDirPath();
    // Declared outside the block because the path is still needed once the folder object is gone.
    QString tempPath;
    {
        TempProgramFolder folder;
        tempPath = folder.Path();
        EXPECT_EQ(AppPath(), tempPath);
        EXPECT_NE(tempPath, buildFolder);
        EXPECT_EQ(TempProgramFolder::BuildProgramFolder(), buildFolder);

        // Written with a leading backslash and read back below as "Init/RIDANT_0.dat": both
        // spellings must reach the same file.
        ASSERT_TRUE(folder.WriteText("\\Init\\RIDANT_0.dat", "abc"));
        EXPECT_TRUE(FileExists(AppFile("\\Init\\RIDANT_0.dat")));
        EXPECT_EQ(folder.ReadFile("Init/RIDANT_0.dat"), QByteArray("abc"));
        EXPECT_TRUE(folder.Remove("Init/RIDANT_0.dat"));
        EXPECT_FALSE(folder.Exists("Init/RIDANT_0.dat"));
        EXPECT_EQ(folder.ReadFile("missing"), std::nullopt);
    }
    EXPECT_EQ(AppPath(), buildFolder);
    EXPECT_FALSE(QDir(tempPath).exists());
}

TEST(TempProgramFolder, CopiesTheBuildsLanguageFiles) {
    const QString buildSettings = TempProgramFolder::BuildProgramFolder() + "/language/mysetup.ini";
    const QString buildPort =
        GetPrivateProfileString("language", "comPort", "", buildSettings, 512);
    // A missing key reads as the empty default, so without this check two failed reads would
    // compare equal below.
    ASSERT_FALSE(buildPort.isEmpty());

    TempProgramFolder folder(true);
    const QString settings = AppFile("\\language\\mysetup.ini");
    ASSERT_TRUE(FileExists(settings));
    EXPECT_EQ(GetPrivateProfileString("language", "comPort", "", settings, 512), buildPort);
    // The copy is writable and separate from the build's file.
    ASSERT_TRUE(WritePrivateProfileString("language", "comPort", "77", settings));
    EXPECT_EQ(GetPrivateProfileString("language", "comPort", "", settings, 512), "77");
    EXPECT_EQ(GetPrivateProfileString("language", "comPort", "", buildSettings, 512), buildPort);
}

}  // namespace
}  // namespace meridant
