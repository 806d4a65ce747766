// The program: start-up builds the first document and shows the main window; the program runs
// until the main window is closed.
#include <QApplication>
#include <memory>

#include "app/startup.h"
#include "mainwin/about_dialog.h"

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("MERIDANT"));
    QApplication::setApplicationVersion(meridant::ProgramVersionText());
    QApplication::setWindowIcon(meridant::ProgramIcon());

    std::unique_ptr<QWidget> window(meridant::Main(meridant::NewProgramWindow));
    if (!window) return 1;
    return QApplication::exec();
}
