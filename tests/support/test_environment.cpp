#include "support/test_environment.h"

#include <QDir>
#include <QTemporaryDir>
#include <QtGlobal>

namespace meridant::test {

void PrepareTestEnvironment() {
    static QTemporaryDir configHome;
    qputenv("XDG_CONFIG_HOME", QDir(configHome.path()).absolutePath().toLocal8Bit());
    if (qEnvironmentVariableIsEmpty("XDG_RUNTIME_DIR")) {
        static QTemporaryDir runtimeDir;
        qputenv("XDG_RUNTIME_DIR", runtimeDir.path().toLocal8Bit());
    }
}

}  // namespace meridant::test
