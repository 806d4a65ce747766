#pragma once
// A new document on a small language file of its own, in which every text shows its number
// ("E3104", "Eo60052", "E-900C"), so that tests see which text went where; and helpers that
// drive the pages as a user does.
#include <gtest/gtest.h>

#include <QComboBox>
#include <QMouseEvent>
#include <QWindow>
#include <memory>
#include <set>
#include <vector>

#include "fivetone/fivetone_page.h"
#include "model/band_checks.h"
#include "model/language.h"
#include "model/new_document.h"
#include "model/program_settings.h"
#include "model/records.h"
#include "platform/flex_grid.h"
#include "platform/modal_service.h"
#include "support/fake_main_window.h"
#include "support/grid_input.h"
#include "support/message_box_script.h"
#include "support/temp_program_folder.h"
#include "support/widget_input.h"

namespace meridant::test {

// Every OPTION key the 5-tone page and its dialogs read.
inline std::vector<int> FiveToneOptionKeys() {
    return {60024, 60025, 60052, 60053, 60057, 60058, 60059, 60061, 60062, 60063, 60064,
            60069, 60070, 60071, 60072, 60073, 60074, 60075, 60076, 60077, 60078, 60079,
            60080, 60081, 60082, 60084, 60085, 60086, 60087, 60088, 60093, 60095, 60096,
            60097, 60098, 60099, 60100, 60300, 60301, 60302, 60303, 60305, 60306, 60307,
            60308, 60309, 60310, 60311, 60312, 60313, 60314, 60315, 60316, 60318, 60350};
}

// The language file: OTHER number n reads "<prefix>n", OPTION key k "<prefix>ok", MSG "900C"
// "<prefix>-900C". Keys in `missing` are left out.
inline QString FiveToneLanguageFile(const QString& prefix, const std::set<int>& missing = {}) {
    QString text = QStringLiteral("[OTHER]\n");
    for (int n : {101, 102, 1755, 3004, 3005, 3103, 3104, 9130, 9131, 9132})
        text +=
            QString::number(n) + QLatin1Char('=') + prefix + QString::number(n) + QLatin1Char('\n');
    text += QStringLiteral("[OPTION]\n");
    for (int key : FiveToneOptionKeys()) {
        if (!missing.count(key))
            text += QString::number(key) + QLatin1Char('=') + prefix + QLatin1Char('o') +
                    QString::number(key) + QLatin1Char('\n');
    }
    text += QStringLiteral("[MSG]\n900C=%1-900C\n").arg(prefix);
    return text;
}

// A click on a button as the window system delivers it: press and release go to the button's
// window, which hands them to the button; the press moves the focus to the button as a user's
// does, the release clicks it. With `eventsBetween` the event loop runs between them (a slow
// click); either way it runs after the release.
inline void ClickThroughWindow(QWidget* button, bool eventsBetween) {
    QWidget* top = button->window();
    QWindow* window = top->windowHandle();
    ASSERT_NE(window, nullptr) << "the window is not shown";
    const QPoint inButton = button->rect().center();
    const QPointF at(button->mapTo(top, inButton));
    const QPointF global(button->mapToGlobal(inButton));
    QMouseEvent press(QEvent::MouseButtonPress, at, global, Qt::LeftButton, Qt::LeftButton,
                      Qt::NoModifier);
    QCoreApplication::sendEvent(window, &press);
    if (eventsBetween) Settle();
    QMouseEvent release(QEvent::MouseButtonRelease, at, global, Qt::LeftButton, Qt::NoButton,
                        Qt::NoModifier);
    QCoreApplication::sendEvent(window, &release);
    Settle();
}

class FiveToneTest : public ::testing::Test {
protected:
    void SetUp() override {
        folder_ = std::make_unique<TempProgramFolder>(false);
        WriteLanguageFiles();
        SetLanguage(1);
        NoFactoryFile = true;
        ModelName = QStringLiteral("RIDANT");
        BandIndex = 0;
        BandText = QStringLiteral("UHF(400 - 480 MHz) VHF(136 - 174 MHz)");
        ParseBandLimits();
        NewData();
        SetOwnId(QStringLiteral("12345"));
    }
    void TearDown() override {
        SetModalHook({});
        SetLanguage(1);
    }

    void WriteLanguageFiles(const std::set<int>& missing = {}) {
        ASSERT_TRUE(folder_->WriteText(QStringLiteral("language/english.ini"),
                                       FiveToneLanguageFile(QStringLiteral("E"), missing)));
        ASSERT_TRUE(folder_->WriteText(QStringLiteral("language/chinese.ini"),
                                       FiveToneLanguageFile(QStringLiteral("C"), missing)));
    }

    static FiveToneBlock& Five() { return CurData.SettingsData.FiveTone; }
    static FiveToneBlock& Work() { return SettingsWork.FiveTone; }

    static void SetOwnId(const QString& id) {
        Five().OwnId = id;
        Five().OwnIdLen = static_cast<uint8_t>(id.size());
    }

    // Puts a code into list entry `index` (0..99) of the configuration, in use.
    static void SetEntry(int index, const QString& code, int standard = 0, int duration = 70,
                         const QString& name = QString()) {
        FiveToneEntry& e = Five().Entries[static_cast<size_t>(index)];
        e.Empty = 0;
        e.Code = code;
        e.CodeLen = static_cast<uint8_t>(code.size());
        e.Standard = static_cast<uint8_t>(standard);
        e.Duration = static_cast<uint8_t>(duration);
        e.Name = name;
    }

    static void SetSpecial(int number, int function, const QString& code, int response = 0) {
        FiveToneSpecial& s = Five().Special[static_cast<size_t>(number - 1)];
        s.Function = static_cast<uint8_t>(function);
        s.Response = static_cast<uint8_t>(response);
        s.Code = code;
        s.CodeLen = static_cast<uint8_t>(code.size());
    }

    std::unique_ptr<TempProgramFolder> folder_;
    FakeMainWindow mainWindow_;
};

}  // namespace meridant::test
