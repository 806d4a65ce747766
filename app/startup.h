#pragma once
// The program's start-up: every program-wide setting gets its start value, the settings file
// is read, the saved serial port is checked, the first document is built, the built-in texts
// are filled, and the main window is created and shown.
#include <QString>
#include <functional>

class QWidget;

namespace meridant {

// Creates the main window (the caller owns it); may give nullptr while there is none.
using MainWindowFactory = std::function<QWidget*()>;

// The program's main window, its radio link serving the program's exchange: what the program's
// start-up shows.
QWidget* NewProgramWindow();

// Runs start-up with the language of the system locale and shows the window that
// `createMainWindow` gives. Returns that window (nullptr when there is none).
QWidget* Main(const MainWindowFactory& createMainWindow);
// The same with the system locale named `systemLocaleName` ("zh_CN" gives Chinese).
QWidget* Main(const MainWindowFactory& createMainWindow, const QString& systemLocaleName);

}  // namespace meridant
