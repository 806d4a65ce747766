#pragma once
// A new English document under model RIDANT for the function settings pages, a main window
// that records its calls, a message-box script that fails on any box (these pages show none),
// and the user's ways of working a page: picking a list entry, clicking, typing keys.
#include <gtest/gtest.h>

#include <QComboBox>
#include <QDialog>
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
#include "support/widget_input.h"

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

// The right edge of a label plus one, i.e. where its caption ends.
inline int LabelEnd(const QWidget* label) { return label->geometry().right() + 1; }

}  // namespace meridant::test
