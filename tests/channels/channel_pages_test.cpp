// The channel editors are registered with the page service under their names and open from it.
#include "channels/channel_pages.h"

#include <QDialog>
#include <QLineEdit>
#include <QMap>
#include <memory>

#include "channel_fixture.h"
#include "channels/batch_dialog.h"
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

TEST_F(ChannelPagesTest, BothEditorsAreBuiltUnshownWithTheirParent) {
    QMap<QString, ChannelPageFactory> pages;
    RegisterChannelPages(
        [&pages](const QString& name, ChannelPageFactory factory) { pages[name] = factory; });
    EXPECT_EQ(pages.keys(), (QStringList{"FrmCHBatch", "FrmCHEdit"}));

    QWidget parent;
    CurChannelNo = 1;
    std::unique_ptr<QDialog> edit(pages["FrmCHEdit"](&parent));
    EXPECT_NE(dynamic_cast<FrmCHEdit*>(edit.get()), nullptr);
    EXPECT_EQ(edit->parentWidget(), &parent);
    EXPECT_FALSE(edit->isVisible());
    std::unique_ptr<QDialog> batch(pages["FrmCHBatch"](&parent));
    EXPECT_NE(dynamic_cast<FrmCHBatch*>(batch.get()), nullptr);
    EXPECT_EQ(batch->parentWidget(), &parent);
}

TEST_F(ChannelPagesTest, TheChannelGridOpensTheDialogThroughThePageService) {
    ClearPages();
    RegisterChannelPages(RegisterPage);
    ASSERT_TRUE(IsPageRegistered("FrmCHEdit"));
    ASSERT_TRUE(IsPageRegistered("FrmCHBatch"));

    CurChannelNo = 9;
    SetModalHook([](QDialog* dialog) {
        auto* edit = dynamic_cast<FrmCHEdit*>(dialog);
        if (edit == nullptr) return -1;
        edit->Text1[0]->setText("145.5");
        edit->Text1[10]->setText("145.5");
        edit->CommandOK_Click();
        return dialog->result();
    });
    EXPECT_EQ(OpenPage("FrmCHEdit"), QDialog::Accepted);
    ASSERT_NE(Channel(9), nullptr);
    EXPECT_EQ(Channel(9)->RxFreq.Text(), "014550000");
    EXPECT_EQ(main_->CallTexts(), QStringList{"ReShowGrid(0,9)"});
}

}  // namespace
}  // namespace meridant::test
