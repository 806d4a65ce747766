#pragma once
// A radio exchange against the radio simulator in the test process, in simulated time: the link
// and the simulated serial port keep the time of a fake clock, so an exchange runs exactly and
// at once, whatever loads the machine. A scripted message-box run, a fake main window, and modal
// dialogs answered by a hook (the progress window is loaded but never shown, so the test drives
// the exchange by running the clock until it ends). A fixture that puts the real serial port in
// place of the simulated one runs in real time (UseRealTime).
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDialog>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QLineEdit>
#include <QTimer>
#include <functional>
#include <memory>
#include <optional>

#include "link/dialogs/exchange_start.h"
#include "link/dialogs/password_dialog.h"
#include "link/dialogs/progress_window.h"
#include "link/exchange/exchange_end.h"
#include "link/exchange/exchange_prepare.h"
#include "link/exchange/identification.h"
#include "link/exchange/radio_exchange.h"
#include "link/exchange/radio_link.h"
#include "link/exchange/serial_frames.h"
#include "link/exchange/transfer_plan.h"
#include "link/image/radio_image.h"
#include "link/transport/serial_port.h"
#include "model/band_checks.h"
#include "model/language.h"
#include "model/message_tables.h"
#include "model/model_band.h"
#include "model/new_document.h"
#include "model/program_settings.h"
#include "platform/modal_service.h"
#include "support/exchange_document.h"
#include "support/fake_link_clock.h"
#include "support/fake_main_window.h"
#include "support/frame_text.h"
#include "support/message_box_script.h"
#include "support/radio_simulator.h"
#include "support/temp_program_folder.h"

namespace meridant::test {

// Runs the event loop in real time until `done` holds or `timeoutMs` has passed; true when it
// holds.
inline bool RunRealEventsUntil(const std::function<bool()>& done, int timeoutMs = 20000) {
    QElapsedTimer clock;
    clock.start();
    while (!done()) {
        if (clock.elapsed() > timeoutMs) return false;
        QEventLoop loop;
        QTimer::singleShot(2, &loop, &QEventLoop::quit);
        loop.exec();
    }
    return true;
}

// Runs the event loop for `ms` milliseconds of real time.
inline void RunRealEventsFor(int ms) {
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}

class ExchangeTest : public ::testing::Test {
protected:
    static constexpr int kTimeoutMs = kWaitTimerInterval;  // the response time-out
    static constexpr int64_t kMs = 1000000;

    void SetUp() override {
        PrepareExchangeDocument();
        ProgrammingPassword.clear();
        NewData();
        port = new SimulatedSerialPort(&radio);
        port->UseClock(&clock);
        // Frames and replies take their time on a 9600-baud line, as on the radio's cable.
        port->SetWireBaud(9600);
        link = std::make_unique<RadioLink>(port, nullptr, &clock);
        link->Serve(TheExchange());
        SetModalHook([this](QDialog* dialog) { return OnModal(dialog); });
        SetRadioInfoPageService([this] {
            ++infoPagesShown;
            operationWhileInfoPageShown = CommOperation();
        });
        LoadRadioWithConfiguration();
    }

    void TearDown() override {
        if (CommBusy()) {
            ADD_FAILURE() << "the exchange was still running";
            AbandonComm();
        }
        // Whatever a test did, the radio never suffered a write it must not get.
        EXPECT_TRUE(radio.Violations().isEmpty()) << radio.Violations().join('\n').toStdString();
        SetRadioInfoPageService({});
        SetModalHook({});
        link.reset();
        RunRealEventsFor(1);  // deferred deletions
        // A read takes the radio's model and band over: give the next test the defaults.
        ModelName = QStringLiteral("RIDANT");
        ModelDisplayName = ModelDisplayNameOf(ModelName);
        UseBand(0);
    }

    static void UseBand(int band) {
        BandIndex = band;
        BandText = BandTextOf(band);
        ParseBandLimits();
    }

    // The radio holds the packed default configuration, an information area and no password.
    void LoadRadioWithConfiguration() {
        InitCommData();
        PackOk = true;
        SetCommData();
        for (int a = 0; a < kSimMemorySize; ++a) radio.memory[a] = RadioImage[a];
        const QByteArray serial = "12345678";
        for (int i = 0; i < serial.size(); ++i) radio.memory[0x0020 + i] = serial.at(i);
        radio.SetPassword({});
    }

    int OnModal(QDialog* dialog) {
        if (qobject_cast<FrmProgress*>(dialog) != nullptr) {
            ++progressWindowsShown;
            return QDialog::Rejected;  // loaded, never shown: the test runs the events
        }
        if (auto* password = qobject_cast<FrmPassWord*>(dialog)) {
            ++passwordPrompts;
            // Bytes that arrive while the dialog is open must not advance the exchange.
            if (duringPrompt) duringPrompt();
            if (passwordToType) {
                password->Text1->setText(*passwordToType);
                password->CommandOK_Click();
            } else {
                password->CommandCancel_Click();
            }
            return dialog->result();
        }
        ++otherModals;
        return QDialog::Rejected;
    }

    // The commands of the main window, without the question.
    bool StartRead() { return StartExchange(kCommRead); }
    bool StartWrite() { return StartExchange(kCommWrite); }
    bool StartInfoRead() { return StartExchange(kCommInfo); }

    // The link runs on `realPort` (the real serial port when null) and the steady clock from
    // here on.
    void UseRealTime(SerialPort* realPort = nullptr) {
        realTime = true;
        link.reset();
        port = nullptr;
        link = std::make_unique<RadioLink>(realPort);
        link->Serve(TheExchange());
    }

    // Runs until `done` holds, for at most `timeoutMs` (simulated or real); true when it holds.
    bool RunEventsUntil(const std::function<bool()>& done, int timeoutMs = 600000) {
        if (realTime) return RunRealEventsUntil(done, timeoutMs);
        return clock.RunUntil(done, int64_t{timeoutMs} * kMs);
    }
    void RunEventsFor(int ms) {
        if (realTime)
            RunRealEventsFor(ms);
        else
            clock.RunFor(int64_t{ms} * kMs);
    }
    // The time of the link's clock, in ms.
    double NowMs() const { return static_cast<double>(link->Clock().NowNs()) / kMs; }

    // Runs the exchange to its end; false when it did not end in time.
    bool RunToEnd(int timeoutMs = 3600000) {
        return RunEventsUntil([] { return !CommBusy(); }, timeoutMs);
    }

    // The exchange ended cleanly: port closed, state at rest, no progress window.
    void ExpectAtRest() {
        EXPECT_EQ(CommOperation(), kCommNone);
        EXPECT_EQ(TheExchange().Step(), CommStep::Idle);
        EXPECT_FALSE(link->MSComm1()->PortOpen());
        EXPECT_EQ(LoadedProgressWindow(), nullptr);
        EXPECT_FALSE(link->WaitTimer()->IsActive());
    }

    // Message boxes answered in order, each with an action run while it is open (the
    // script of the fixture is replaced). A box beyond the list fails the test and is
    // cancelled.
    struct Box {
        Box(QString t, MsgResult a = MsgResult::OK, std::function<void()> action = {})
            : text(std::move(t)), answer(a), whileOpen(std::move(action)) {}
        QString text;  // a part of the expected text
        MsgResult answer;
        std::function<void()> whileOpen;
    };
    void AnswerBoxes(std::vector<Box> script) {
        scriptedBoxes = std::move(script);
        shownBoxes.clear();
        SetMsgBoxHook([this](const QString& text, MsgButtons, MsgIcon) {
            shownBoxes << text;
            const size_t i = static_cast<size_t>(shownBoxes.size() - 1);
            if (i >= scriptedBoxes.size()) {
                ADD_FAILURE() << "unexpected message box: " << text.toStdString();
                return MsgResult::Cancel;
            }
            EXPECT_TRUE(text.contains(scriptedBoxes[i].text))
                << "box " << i << ": \"" << text.toStdString() << "\" does not contain \""
                << scriptedBoxes[i].text.toStdString() << "\"";
            if (scriptedBoxes[i].whileOpen) scriptedBoxes[i].whileOpen();
            return scriptedBoxes[i].answer;
        });
    }
    void ExpectAllBoxesShown() {
        EXPECT_EQ(static_cast<size_t>(shownBoxes.size()), scriptedBoxes.size())
            << shownBoxes.join(" | ").toStdString();
    }
    std::vector<Box> scriptedBoxes;
    QStringList shownBoxes;

    // Number of frames of the transcript equal to `line`.
    int Count(const QString& line) const { return radio.Transcript().count(line); }

    TempProgramFolder folder{true};
    FakeLinkClock clock;
    bool realTime = false;
    FakeMainWindow mainWindow;
    MsgBoxScript boxes;
    RadioSimulator radio;
    SimulatedSerialPort* port = nullptr;  // owned by the link
    std::unique_ptr<RadioLink> link;

    int progressWindowsShown = 0;
    int passwordPrompts = 0;
    int otherModals = 0;
    int infoPagesShown = 0;
    int32_t operationWhileInfoPageShown = -1;
    std::optional<QString> passwordToType;
    std::function<void()> duringPrompt;
};

// A write whose packed image and plan are kept for the checks; the radio starts with other
// content, so that every byte written can be seen.
class PlannedWriteTest : public ExchangeTest {
protected:
    void SetUp() override {
        ExchangeTest::SetUp();
        radio.FillPattern(0x5C);  // what the write must replace
    }

    // Starts a write; the packed image and the plan are kept for the checks.
    bool StartPlannedWrite() {
        if (!StartWrite()) return false;
        packed = RadioImage;
        plan = TheExchange().Plan().PlannedBlocks(kWriteFirstBlock, kLastBlock);
        return !plan.empty() && plan.back() == kLastBlock;
    }

    // The blocks of the plan the radio does not hold as packed.
    QStringList DifferingBlocks() const {
        QStringList differing;
        for (const int32_t block : plan)
            for (int i = 0; i < 16; ++i)
                if (radio.memory[block + i] != packed[block + i]) {
                    differing << Hex4(block);
                    break;
                }
        return differing;
    }

    // The block `n` of the plan (negative: from its end).
    int32_t Block(int n) const {
        return n >= 0 ? plan[static_cast<size_t>(n)] : plan[plan.size() + n];
    }

    std::array<uint8_t, kRadioImageSize> packed{};
    std::vector<int32_t> plan;
};

}  // namespace meridant::test
