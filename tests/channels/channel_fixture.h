#pragma once
// A configuration for the channel editors' tests: a new document of the first band variant
// (UHF 400..480 MHz, VHF 136..174 MHz) in a temporary program folder with the real language
// files, a recording main window and a message-box script that fails on any box not expected.
#include <gtest/gtest.h>

#include <QComboBox>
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
#include "support/widget_input.h"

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

}  // namespace meridant::test
