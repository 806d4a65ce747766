#pragma once
// A configuration for the channel editors' tests: a new document of the first band variant
// (UHF 400..480 MHz, VHF 136..174 MHz) in a temporary program folder with the real language
// files, a recording main window and a message-box script that fails on any box not expected.
#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QStringList>
#include <memory>

#include "model/band_checks.h"
#include "model/language.h"
#include "model/model_band.h"
#include "model/new_document.h"
#include "model/program_settings.h"
#include "model/records.h"
#include "model/value_texts.h"
#include "support/fake_main_window.h"
#include "support/message_box_script.h"
#include "support/temp_program_folder.h"

inline void PrintTo(const QString& text, std::ostream* os) {
    *os << '"' << text.toStdString() << '"';
}

namespace meridant::test {

class ChannelEditorTest : public ::testing::Test {
protected:
    void SetUp() override {
        folder_ = std::make_unique<TempProgramFolder>(true);
        SetLanguage(1);
        NoFactoryFile = true;
        ModelName = QStringLiteral("RIDANT");
        BandIndex = 0;
        BandText = BandTextOf(0);
        ParseBandLimits();
        NewData();
        CurChannelNo = 0;
        main_ = std::make_unique<FakeMainWindow>();
        boxes_ = std::make_unique<MsgBoxScript>();
    }

    void TearDown() override {
        boxes_.reset();
        main_.reset();
        ModelName = QStringLiteral("RIDANT");
        SetLanguage(1);
        folder_.reset();
    }

    // The channel numbered `number`, or nullptr.
    static ChannelRec* Channel(int number) {
        for (int i = 0; i < ChannelCount; ++i) {
            if (Channels[static_cast<size_t>(i)].Number == number)
                return &Channels[static_cast<size_t>(i)];
        }
        return nullptr;
    }

    // Replaces the table by the given channels, each stored with its receive frequency (MHz).
    static void SetChannels(const std::vector<std::pair<int, QString>>& channels) {
        Channels = ChannelTable{};
        ChannelCount = 0;
        for (const auto& [number, freq] : channels) {
            ChannelRec rec = NewChannelRecFor(number);
            rec.Stored = 1;
            rec.RxFreq = FreqTextToStored(freq);
            Channels[static_cast<size_t>(ChannelCount++)] = rec;
        }
    }

    static ChannelRec NewChannelRecFor(int number) {
        ChannelRec rec;
        rec.Number = static_cast<int16_t>(number);
        rec.RxFreq = "FFFFFFFFF";
        rec.TxOffset = "000000000";
        rec.Name = "      ";
        rec.PttIdCode = "00000";
        rec.CustomCtcss = 1511;
        return rec;
    }

    static QStringList Items(const QComboBox* list) {
        QStringList items;
        for (int i = 0; i < list->count(); ++i) items << list->itemText(i);
        return items;
    }

    std::unique_ptr<TempProgramFolder> folder_;
    std::unique_ptr<FakeMainWindow> main_;
    std::unique_ptr<MsgBoxScript> boxes_;
};

// Lets the event loop run for a moment.
inline void Settle(int ms = 20) {
    QElapsedTimer timer;
    timer.start();
    do {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    } while (timer.elapsed() < ms);
}

// Shows a window and makes it the active window, so that focus and key events reach it.
inline void ShowActive(QWidget* window) {
    window->show();
    QApplication::setActiveWindow(window);
    window->activateWindow();
    Settle(30);
}

// A key pressed and released on `target`, with the text it types.
inline void KeyClick(QWidget* target, int key, Qt::KeyboardModifiers mods = Qt::NoModifier,
                     const QString& text = QString()) {
    QKeyEvent press(QEvent::KeyPress, key, mods, text);
    QCoreApplication::sendEvent(target, &press);
    QKeyEvent release(QEvent::KeyRelease, key, mods, text);
    QCoreApplication::sendEvent(target, &release);
}

// Types `text` character by character into the control that has the focus when the text
// moves it on, or into `target` otherwise.
inline void TypeText(QWidget* target, const QString& text) {
    for (const QChar c : text) {
        const int key = c.unicode() < 128 ? int(c.toUpper().unicode()) : int(Qt::Key_unknown);
        KeyClick(target, key, Qt::NoModifier, QString(c));
    }
}

inline void PressEnter(QWidget* target) {
    KeyClick(target, Qt::Key_Return, {}, QStringLiteral("\r"));
}

inline void PressCtrl(QWidget* target, int letterKey) {
    KeyClick(target, letterKey, Qt::ControlModifier);
}

}  // namespace meridant::test
