/*
 * Keeps one process-wide pointer to the main window, which it does not own.
 */
#include "platform/main_window_api.h"

namespace meridant {

namespace {
MainWindowApi* registeredWindow = nullptr;
}

MainWindowApi* MainWindow() { return registeredWindow; }

void SetMainWindow(MainWindowApi* window) { registeredWindow = window; }

}  // namespace meridant
