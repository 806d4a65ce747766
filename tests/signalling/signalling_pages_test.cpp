// The registration of the signalling pages.
#include "signalling/signalling_pages.h"

#include <map>

#include "signalling/comm_book_page.h"
#include "signalling/dtmf_page.h"
#include "signalling/msk_page.h"
#include "signalling/two_tone_page.h"
#include "signalling_fixture.h"

namespace meridant::test {
namespace {

using SignallingPagesTest = SignallingTest;

// Registers into a map, then builds each page through its factory and checks its class, parent and
// object name.
TEST_F(SignallingPagesTest, EveryPageIsRegisteredWithItsFactory) {
    std::map<QString, SignallingPageFactory> registered;
    RegisterSignallingPages([&](const QString& name, SignallingPageFactory factory) {
        // A name registered twice would overwrite its first factory and leave the size below four.
        registered[name] = std::move(factory);
    });
    ASSERT_EQ(registered.size(), 4u);
    QWidget parent;
    auto check = [&](const char* name, auto* typed) {
        // A failed ASSERT leaves only the lambda, so the remaining pages are still checked.
        ASSERT_TRUE(registered.count(QString::fromLatin1(name))) << name;
        // The page is destroyed at the end of each check, before `parent`, which therefore has no
        // child left to delete.
        std::unique_ptr<QDialog> page(registered[QString::fromLatin1(name)](&parent));
        EXPECT_NE(dynamic_cast<decltype(typed)>(page.get()), nullptr) << name;
        EXPECT_EQ(page->parentWidget(), &parent);
        EXPECT_EQ(page->objectName(), QString::fromLatin1(name));
    };
    check("FrmDTMF", static_cast<FrmDTMF*>(nullptr));
    check("Frm2Tone", static_cast<Frm2Tone*>(nullptr));
    check("FrmMSK", static_cast<FrmMSK*>(nullptr));
    check("FrmCommuBook", static_cast<FrmCommuBook*>(nullptr));
}

}  // namespace
}  // namespace meridant::test
