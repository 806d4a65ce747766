// The channel dialog opens from the page service, as the channel grid opens it.
#include <QDialog>
#include <QLineEdit>

#include "channel_fixture.h"
#include "channels/channel_dialog.h"
#include "mainwin/page_service.h"
#include "platform/modal_service.h"

namespace meridant::test {
namespace {

class ChannelPagesTest : public ChannelEditorTest {
protected:
    void TearDown() override {
        SetModalHook({});
        ClearPages();
        ChannelEditorTest::TearDown();
    }
};

TEST_F(ChannelPagesTest, TheChannelGridOpensTheDialogThroughThePageService) {
    ClearPages();
    RegisterProgramPages();
    ASSERT_TRUE(IsPageRegistered(kFrmCHEdit));

    CurChannelNo = 9;
    SetModalHook([](QDialog* dialog) {
        auto* edit = dynamic_cast<FrmCHEdit*>(dialog);
        if (edit == nullptr) return -1;
        edit->Text1[0]->setText("145.5");
        edit->Text1[10]->setText("145.5");
        edit->CommandOK_Click();
        return dialog->result();
    });
    EXPECT_EQ(OpenPage(kFrmCHEdit), QDialog::Accepted);
    ASSERT_NE(Channel(9), nullptr);
    EXPECT_EQ(Channel(9)->RxFreq.Text(), "014550000");
    EXPECT_EQ(main_->CallTexts(), QStringList{"ReShowGrid(0,9)"});
}

}  // namespace
}  // namespace meridant::test
