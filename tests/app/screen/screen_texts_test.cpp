// Every text of every window is whole: for the main window and each page and dialog of the
// program, in English and in Chinese, on a configuration that shows the most (model VIROVI,
// every list full, every text at its longest in the widest characters), no caption, list item,
// tab, grid header or grid cell is wider than the room its control gives it.
#include <gtest/gtest.h>

#include <QDialog>
#include <QPushButton>
#include <QTabWidget>
#include <functional>
#include <memory>

#include "app/program_pages.h"
#include "app/screen/full_configuration.h"
#include "app/screen/text_room.h"
#include "channels/batch_dialog.h"
#include "channels/batch_items.h"
#include "fivetone/fivetone_page.h"
#include "link/dialogs/progress_window.h"
#include "link/exchange/radio_exchange.h"
#include "mainwin/about_dialog.h"
#include "mainwin/main_window.h"
#include "mainwin/page_service.h"
#include "model/band_checks.h"
#include "model/language.h"
#include "model/message_tables.h"
#include "model/model_band.h"
#include "model/program_settings.h"
#include "model/records.h"
#include "platform/flex_grid.h"
#include "platform/modal_service.h"
#include "report/print_texts.h"
#include "signalling/dtmf_page.h"
#include "signalling/msk_page.h"
#include "signalling/two_tone_page.h"
#include "support/grid_input.h"
#include "support/message_box_script.h"
#include "support/temp_program_folder.h"
#include "support/widget_input.h"

namespace meridant::test {
namespace {

struct ScreenCase {
    int lang;
    const char* window;
};

class ScreenTextsTest : public ::testing::TestWithParam<ScreenCase> {
protected:
    void SetUp() override {
        SetLanguage(GetParam().lang);
        InitMessageTexts();
        InitButtonCaptions();
        InitPrintText();
        BandIndex = 0;
        BandText = BandTextOf(0);
        ParseBandLimits();
        FillFullConfiguration();
        // Every batch item is offered (start-up reads the item file; these are its defaults).
        SetBatchFunDefaults();
        SetModalHook([this](QDialog* dialog) {
            CheckDialog(dialog);
            return int(QDialog::Rejected);
        });
        main_ = std::make_unique<frmMain>();
        main_->resize(1400, 900);
        main_->show();
        Settle();
    }

    void TearDown() override {
        main_.reset();
        SetModalHook({});
        SetLanguage(1);
    }

    // Looks at `window` as it is shown now; `state` names what it shows.
    void Check(QWidget* window, const QString& state) {
        window->show();
        Settle();
        for (const CutText& cut : FindCutTexts(window)) {
            cuts_ << QStringLiteral("%1 (%2): %3").arg(window->objectName(), state, Describe(cut));
        }
        ++checked_;
    }

    // A dialog opened modally: checked in each of the states it can show, and the dialogs it
    // opens itself with it.
    void CheckDialog(QDialog* dialog) {
        const QString name = dialog->objectName();
        Check(dialog, QStringLiteral("as opened"));
        CheckGridEditors(dialog, QStringLiteral("grid"));
        if (auto* batch = qobject_cast<FrmCHBatch*>(dialog)) {
            batch->CommandFun->click();
            Check(dialog, QStringLiteral("item panel"));
        } else if (auto* page = qobject_cast<Frm5Tone*>(dialog)) {
            page->Command4->click();
            for (int row : {1, 2, 3, 4}) {
                page->MSHFlexGrid1->SetCurrentCell(row, 2);
                page->Command1->click();
            }
            page->Command2->click();
            page->Command3->click();
        } else if (auto* dtmf = qobject_cast<FrmDTMF*>(dialog)) {
            dtmf->CommandSpecial->click();
        } else if (auto* twoTone = qobject_cast<Frm2Tone*>(dialog)) {
            CheckTabs(dialog, twoTone->SSTab1);
        } else if (auto* msk = qobject_cast<FrmMSK*>(dialog)) {
            CheckTabs(dialog, msk->SSTab1);
        }
        dialog->hide();
    }

    // Each editor that the grids of `window` float over their cells, opened by a click and by
    // a double click on a cell of every column the user can enter.
    void CheckGridEditors(QWidget* window, const QString& state) {
        for (FlexGrid* grid : window->findChildren<FlexGrid*>()) {
            if (!grid->isVisibleTo(window)) continue;
            for (int col = grid->FixedCols(); col < grid->Cols(); ++col) {
                if (grid->ColWidth(col) == 0) continue;
                ClickCell(grid, 1, col);
                Check(window, QStringLiteral("%1, column %2 clicked").arg(state).arg(col));
                DoubleClickCell(grid, 1, col);
                Check(window, QStringLiteral("%1, column %2 double-clicked").arg(state).arg(col));
                KeyClick(grid, Qt::Key_Escape);
            }
        }
    }

    void CheckTabs(QDialog* dialog, QTabWidget* tabs) {
        for (int i = 0; i < tabs->count(); ++i) {
            tabs->setCurrentIndex(i);
            Check(dialog, QStringLiteral("tab %1").arg(i));
            CheckGridEditors(dialog, QStringLiteral("tab %1").arg(i));
        }
    }

    QString Report() const {
        return QStringLiteral("%1 cut texts:\n").arg(cuts_.size()) + cuts_.join(QLatin1Char('\n'));
    }

    TempProgramFolder folder_{true};
    MsgBoxScript boxes_;
    std::unique_ptr<frmMain> main_;
    QStringList cuts_;
    int checked_ = 0;
};

TEST_P(ScreenTextsTest, EveryTextOfTheWindowIsWhole) {
    const QString window = QString::fromLatin1(GetParam().window);
    if (window == QLatin1String("frmMain")) {
        Check(main_.get(), QStringLiteral("channel grid"));
        CheckGridEditors(main_.get(), QStringLiteral("channel grid"));
        main_->ShowGridType(2);
        Check(main_.get(), QStringLiteral("FM grid"));
        CheckGridEditors(main_.get(), QStringLiteral("FM grid"));
        main_->ShowGridType(3);
        Check(main_.get(), QStringLiteral("AM grid"));
        CheckGridEditors(main_.get(), QStringLiteral("AM grid"));
        main_->ShowGridType(0);
        // The language command translates the open window again.
        SetLanguage(GetParam().lang == 1 ? 2 : 1);
        main_->Form_ReLoad();
        SetLanguage(GetParam().lang);
        main_->Form_ReLoad();
        Check(main_.get(), QStringLiteral("after switching the language there and back"));
    } else if (window == QLatin1String("frmAbout")) {
        frmAbout about(main_.get());
        CheckDialog(&about);
    } else if (window == QLatin1String("FrmProgress")) {
        FrmProgress progress(main_.get());
        progress.setWindowTitle(MsgTables.TransferTitle[1][LangSlot()]);
        progress.Form_Load();
        progress.SetProgressValue(100);
        Check(&progress, QStringLiteral("at 100%"));
    } else if (window == QLatin1String("FrmCHEdit")) {
        // Channel 1 shows the decode DCS list with its inverted box, the encode CTCSS list and
        // the 2-tone code list; channel 2 the other lists of each stack.
        for (int channel : {1, 2, 3, 4}) {
            CurChannelNo = static_cast<int16_t>(channel);
            ASSERT_EQ(OpenPage(window), int(QDialog::Rejected));
        }
    } else {
        ASSERT_TRUE(IsPageRegistered(window));
        ASSERT_EQ(OpenPage(window), int(QDialog::Rejected));
    }
    EXPECT_GT(checked_, 0);
    EXPECT_TRUE(cuts_.isEmpty()) << Report().toStdString();
}

// The windows that are no page of the page table, then every page of the table.
std::vector<ScreenCase> AllCases() {
    std::vector<const char*> windows = {"frmMain", "frmAbout", "FrmProgress"};
    for (const ProgramPage& page : ProgramPageTable()) windows.push_back(page.name);
    std::vector<ScreenCase> cases;
    for (int lang : {1, 2}) {
        for (const char* window : windows) cases.push_back({lang, window});
    }
    return cases;
}

INSTANTIATE_TEST_SUITE_P(AllWindows, ScreenTextsTest, ::testing::ValuesIn(AllCases()),
                         [](const ::testing::TestParamInfo<ScreenCase>& info) {
                             return std::string(info.param.lang == 1 ? "English_" : "Chinese_") +
                                    info.param.window;
                         });

}  // namespace
}  // namespace meridant::test
