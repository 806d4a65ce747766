#pragma once
// A fresh document in a temporary program folder with the build's language files, English,
// band variant 0, a recording main window, and a message-box script that fails the test on any
// box it was not told to expect; plus helpers that drive controls as a user does.
#include <gtest/gtest.h>

#include <QApplication>
#include <QTableWidget>
#include <memory>

#include "model/band_checks.h"
#include "model/language.h"
#include "model/message_tables.h"
#include "model/model_band.h"
#include "model/new_document.h"
#include "model/program_settings.h"
#include "model/records.h"
#include "platform/app_services.h"
#include "platform/file_dialogs.h"
#include "platform/flex_grid.h"
#include "platform/modal_service.h"
#include "support/fake_main_window.h"
#include "support/grid_input.h"
#include "support/message_box_script.h"
#include "support/temp_program_folder.h"
#include "support/widget_input.h"

namespace meridant::test {

inline void SelectBand(int band) {
    BandIndex = band;
    BandText = BandTextOf(band);
    ParseBandLimits();
}

class SignallingTest : public ::testing::Test {
protected:
    void SetUp() override {
        folder = std::make_unique<TempProgramFolder>(true);
        SetLanguage(1);
        InitMessageTexts();
        InitButtonCaptions();
        ModelName = QStringLiteral("RIDANT");
        ModelDisplayName = ModelDisplayNameOf(ModelName);
        SelectBand(0);
        NewData();
        window = std::make_unique<FakeMainWindow>();
        boxes = std::make_unique<MsgBoxScript>();
    }

    void TearDown() override {
        boxes.reset();
        window.reset();
        SetFileDialogHook({});
        SetModalHook({});
        SetLanguage(1);
        SelectBand(0);
        NewData();
        folder.reset();
    }

    std::unique_ptr<TempProgramFolder> folder;
    std::unique_ptr<FakeMainWindow> window;
    std::unique_ptr<MsgBoxScript> boxes;
};

// Shows a page on the offscreen screen so that its grid is laid out.
inline void ShowPage(QWidget* page) {
    page->show();
    QApplication::processEvents();
}

}  // namespace meridant::test
