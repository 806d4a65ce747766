// The channel editors are registered with the page service under their names.
#include "channels/channel_pages.h"

#include <QDialog>
#include <QMap>
#include <memory>

#include "channel_fixture.h"
#include "channels/batch_dialog.h"
#include "channels/channel_dialog.h"

namespace meridant::test {
namespace {

class ChannelPagesTest : public ChannelEditorTest {};

TEST_F(ChannelPagesTest, BothEditorsAreRegisteredByName) {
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

}  // namespace
}  // namespace meridant::test
