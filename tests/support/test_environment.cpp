#include "support/test_environment.h"

#include <QDir>
#include <QTemporaryDir>
#include <QtGlobal>

#include "app/program_pages.h"
#include "platform/message_box_window.h"

namespace meridant::test {

void PrepareTestEnvironment() {
    // The program's pages, as start-up installs them; the main window registers them.
    SetProgramPages(ProgramPageTable());
    InstallMessageBoxWindow();
    static QTemporaryDir configHome;
    qputenv("XDG_CONFIG_HOME", QDir(configHome.path()).absolutePath().toLocal8Bit());
    if (qEnvironmentVariableIsEmpty("XDG_RUNTIME_DIR")) {
        static QTemporaryDir runtimeDir;
        qputenv("XDG_RUNTIME_DIR", runtimeDir.path().toLocal8Bit());
    }
}

}  // namespace meridant::test
