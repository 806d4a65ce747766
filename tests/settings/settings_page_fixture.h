#pragma once
// A new English document under model RIDANT for the function settings pages, a main window
// that records its calls, a message-box script that fails on any box (these pages show none),
// and the user's ways of working a page: picking a list entry, clicking, typing keys.
#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QRegularExpression>
#include <QStringList>
#include <initializer_list>
#include <memory>

#include "model/language.h"
#include "model/model_band.h"
#include "model/new_document.h"
#include "model/program_settings.h"
#include "model/records.h"
#include "model/value_texts.h"
#include "support/fake_main_window.h"
#include "support/message_box_script.h"
#include "support/temp_program_folder.h"

namespace meridant::test {

class SettingsPageTest : public ::testing::Test {
protected:
    void SetUp() override {
        SetLanguage(1);
        ModelName = QStringLiteral("RIDANT");
        ModelDisplayName = ModelDisplayNameOf(ModelName);
        NewData();
        boxes = std::make_unique<MsgBoxScript>();
        mainWindow = std::make_unique<FakeMainWindow>();
    }
    void TearDown() override {
        mainWindow.reset();
        boxes.reset();
        languageFolder.reset();
        SetLanguage(1);
        ModelName = QStringLiteral("RIDANT");
        ModelDisplayName = ModelDisplayNameOf(ModelName);
        NewData();
    }

    // Replaces the channel table by channels with these numbers, in this order.
    static void UseChannels(std::initializer_list<int> numbers) {
        Channels.fill(ChannelRec{});
        int16_t i = 0;
        for (const int number : numbers) Channels[i++].Number = static_cast<int16_t>(number);
        ChannelCount = i;
    }

    // A program folder whose English language file has the given texts replaced.
    void UseLanguageTexts(std::initializer_list<std::pair<int, QString>> texts) {
        languageFolder = std::make_unique<TempProgramFolder>(true);
        const QString file = QStringLiteral("language/english.ini");
        QString ini = QString::fromUtf8(languageFolder->ReadFile(file).value_or(QByteArray()));
        for (const auto& [number, text] : texts) {
            const QRegularExpression line(QStringLiteral("(^|\\n)%1=[^\\r\\n]*").arg(number));
            ASSERT_TRUE(ini.contains(line)) << number;
            ini.replace(line, QStringLiteral("\\1%1=%2").arg(number).arg(text));
        }
        ASSERT_TRUE(languageFolder->WriteText(file, ini));
    }

    std::unique_ptr<MsgBoxScript> boxes;
    std::unique_ptr<FakeMainWindow> mainWindow;
    std::unique_ptr<TempProgramFolder> languageFolder;
};

// The entries of a list, in order.
inline QStringList Items(const QComboBox* list) {
    QStringList items;
    for (int i = 0; i < list->count(); ++i) items << list->itemText(i);
    return items;
}

// "0", "1", ... as texts, from `first` to `last`.
inline QStringList Numbers(int first, int last) {
    QStringList items;
    for (int n = first; n <= last; ++n) items << QString::number(n);
    return items;
}

// The user picks entry `index` from the list's popup.
inline void Choose(QComboBox* list, int index) {
    ASSERT_TRUE(index >= 0 && index < list->count()) << index;
    list->setCurrentIndex(index);
    emit list->activated(index);
}

// The user picks the entry with this text.
inline void ChooseText(QComboBox* list, const QString& text) {
    const int index = list->findText(text, Qt::MatchExactly | Qt::MatchCaseSensitive);
    ASSERT_GE(index, 0) << text.toStdString();
    Choose(list, index);
}

// A key pressed and released on `target`, with the text it types.
inline void KeyClick(QWidget* target, int key, Qt::KeyboardModifiers mods = Qt::NoModifier,
                     const QString& text = QString()) {
    QKeyEvent shortcut(QEvent::ShortcutOverride, key, mods, text);
    QCoreApplication::sendEvent(target, &shortcut);
    QKeyEvent press(QEvent::KeyPress, key, mods, text);
    QCoreApplication::sendEvent(target, &press);
    QKeyEvent release(QEvent::KeyRelease, key, mods, text);
    QCoreApplication::sendEvent(target, &release);
}

// Types one character into the widget that has the focus.
inline void TypeChar(QChar c) {
    QWidget* target = QApplication::focusWidget();
    ASSERT_NE(target, nullptr);
    const int key = c.unicode() < 128 ? int(c.toUpper().unicode()) : int(Qt::Key_unknown);
    KeyClick(target, key, Qt::NoModifier, QString(c));
}

inline void PressEnter(QWidget* target) {
    KeyClick(target, Qt::Key_Return, Qt::NoModifier, QStringLiteral("\r"));
}

// Lets the event loop run for a moment.
inline void Settle(int ms = 20) {
    QElapsedTimer timer;
    timer.start();
    do {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    } while (timer.elapsed() < ms);
}

// Shows the page as the active window, so that the focus can be followed.
inline void ShowActive(QDialog& page) {
    page.show();
    QApplication::setActiveWindow(&page);
    page.activateWindow();
    Settle(30);
}

// The right edge of a label plus one, i.e. where its caption ends.
inline int LabelEnd(const QWidget* label) { return label->geometry().right() + 1; }

}  // namespace meridant::test
