// Times the program's start: from the start of a new process to the main window shown, as a
// user who starts the program waits for it. Each round starts this executable again as a child
// that runs the program's start-up and reports when the main window has been painted for the
// first time; the parent measures from just before it starts the child. The child also reports
// the part from its own main() on (start-up and the window), the rest being process creation,
// loading of the libraries and the platform's set-up.
//
//   QT_QPA_PLATFORM=offscreen bin/bench_startup [rounds]
//   xvfb-run -a bin/bench_startup [rounds]          (on a real X display)
//
// The child reads the language files beside the executable, as the program does, and keeps its
// window placement in a temporary settings folder, so no user setting is touched.
#include <QApplication>
#include <QElapsedTimer>
#include <QEvent>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>
#include <QTimer>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <optional>
#include <vector>

#include "app/startup.h"
#include "mainwin/about_dialog.h"
#include "mainwin/main_window.h"
#include "platform/app_services.h"

namespace {

const char* const kChildSwitch = "--startup-child";
const char* const kShownLine = "shown";

// Reports the first paint of the main window on standard output and ends the child.
class FirstPaint : public QObject {
public:
    explicit FirstPaint(const QElapsedTimer& sinceMain) : sinceMain_(sinceMain) {}

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (!done_ && event->type() == QEvent::Paint) {
            done_ = true;
            std::printf("%s %.3f\n", kShownLine,
                        static_cast<double>(sinceMain_.nsecsElapsed()) / 1e6);
            std::fflush(stdout);
            QTimer::singleShot(0, qApp, [] { QCoreApplication::exit(0); });
        }
        return QObject::eventFilter(watched, event);
    }

private:
    const QElapsedTimer& sinceMain_;
    bool done_ = false;
};

// The program as app/main.cpp starts it, up to the main window shown.
int RunChild(int argc, char** argv) {
    QElapsedTimer sinceMain;
    sinceMain.start();
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("MERIDANT"));
    QApplication::setApplicationVersion(meridant::ProgramVersionText());
    QApplication::setWindowIcon(meridant::ProgramIcon());

    FirstPaint watcher(sinceMain);
    std::unique_ptr<QWidget> window(meridant::Main([&watcher] {
        auto* main = new meridant::frmMain();
        main->installEventFilter(&watcher);
        return main;
    }));
    if (!window) return 2;
    const int result = QApplication::exec();
    window.reset();
    return result;
}

struct Round {
    double total = 0;      // process start to the window painted, ms
    double inProgram = 0;  // main() to the window painted, ms
};

std::optional<Round> RunRound(const QString& executable, const QProcessEnvironment& environment) {
    QProcess child;
    child.setProcessEnvironment(environment);
    QElapsedTimer timer;
    timer.start();
    child.start(executable, {QString::fromLatin1(kChildSwitch)});
    QByteArray output;
    while (!output.contains('\n')) {
        if (!child.waitForReadyRead(30000)) break;
        output += child.readAllStandardOutput();
    }
    const double total = static_cast<double>(timer.nsecsElapsed()) / 1e6;
    if (!child.waitForFinished(30000)) child.kill();
    const QList<QByteArray> words = output.trimmed().split(' ');
    if (words.size() != 2 || words[0] != kShownLine) {
        // Only a failed round shows what the program wrote to its error output.
        std::fprintf(stderr, "%s", child.readAllStandardError().constData());
        return std::nullopt;
    }
    bool ok = false;
    const double inProgram = words[1].toDouble(&ok);
    if (!ok) return std::nullopt;
    return Round{total, inProgram};
}

void Print(const char* what, std::vector<double> ms) {
    std::sort(ms.begin(), ms.end());
    double mean = 0;
    for (const double v : ms) mean += v;
    mean /= static_cast<double>(ms.size());
    std::printf("%-32s %9.1f / %9.1f / %9.1f / %9.1f\n", what, mean, ms[ms.size() / 2], ms.front(),
                ms.back());
}

}  // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") && qEnvironmentVariableIsEmpty("DISPLAY")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    if (argc > 1 && qstrcmp(argv[1], kChildSwitch) == 0) return RunChild(argc, argv);

    QCoreApplication app(argc, argv);
    const int rounds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 10;

    QTemporaryDir settings;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("XDG_CONFIG_HOME"), settings.path());

    // One round unmeasured, so that every measured one finds the files in the system's cache.
    std::vector<double> total;
    std::vector<double> inProgram;
    for (int i = 0; i <= rounds; ++i) {
        const std::optional<Round> round =
            RunRound(QCoreApplication::applicationFilePath(), environment);
        if (!round) {
            std::fprintf(stderr, "the program did not show its main window\n");
            return 1;
        }
        if (i == 0) continue;
        total.push_back(round->total);
        inProgram.push_back(round->inProgram);
    }

    std::printf(
        "platform: %s, rounds: %d (times in ms: mean / median / best / worst)\n",
        qgetenv("QT_QPA_PLATFORM").isEmpty() ? "default" : qgetenv("QT_QPA_PLATFORM").constData(),
        rounds);
    Print("process start to window shown:", total);
    Print("  of which main() to shown:", inProgram);
    return 0;
}
