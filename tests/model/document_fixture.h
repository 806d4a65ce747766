#pragma once
// A fresh document in a temporary program folder: band variant 0 (or the one given), the
// model "RIDANT", English messages, no factory file, no test-data mode, and a message-box
// script that fails the test on any box it was not told to expect.
#include <gtest/gtest.h>

#include <memory>

#include "model/band_checks.h"
#include "model/data_files.h"
#include "model/factory_test_file.h"
#include "model/message_tables.h"
#include "model/model_band.h"
#include "model/new_document.h"
#include "model/program_settings.h"
#include "model/records.h"
#include "support/message_box_script.h"
#include "support/temp_program_folder.h"

namespace meridant::test {

inline void SelectBandVariant(int band) {
    BandIndex = band;
    BandText = BandTextOf(band);
    ParseBandLimits();
}

class DocumentTest : public ::testing::Test {
protected:
    void SetUp() override {
        folder = std::make_unique<TempProgramFolder>();
        LangIndex = 1;
        InitMessageTexts();
        ModelName = QStringLiteral("RIDANT");
        ModelDisplayName = ModelDisplayNameOf(ModelName);
        NoFactoryFile = false;
        TestModeOn = false;
        TestData.fill(0);
        FileTestData.fill(0);
        TestDataOwned = false;
        TestDataPath.clear();
        SelectBandVariant(0);
        NewData();
        boxes = std::make_unique<MsgBoxScript>();
    }

    // Leaves the start-up state behind for the tests that follow.
    void TearDown() override {
        boxes.reset();
        TestModeOn = false;
        TestDataOwned = false;
        TestDataPath.clear();
        ModelName = QStringLiteral("RIDANT");
        ModelDisplayName = ModelDisplayNameOf(ModelName);
        SelectBandVariant(0);
        NewData();
        folder.reset();
    }

    QString Path(const QString& relative) const { return folder->File(relative); }

    std::unique_ptr<TempProgramFolder> folder;
    std::unique_ptr<MsgBoxScript> boxes;
};

}  // namespace meridant::test
