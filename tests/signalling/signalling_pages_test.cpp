// The signalling pages' grid (cells and current-cell events) and the registration of the
// pages.
#include "signalling/signalling_pages.h"

#include <map>

#include "signalling/comm_book_page.h"
#include "signalling/dtmf_page.h"
#include "signalling/msk_page.h"
#include "signalling/two_tone_page.h"
#include "signalling_fixture.h"

namespace meridant::test {
namespace {

TEST(SignalGridTest, CellsAndTheCurrentCell) {
    SignalGrid grid(4, 3);
    int entered = 0;
    QObject::connect(&grid, &SignalGrid::EnterCell, [&entered] { ++entered; });
    EXPECT_EQ(grid.Row(), 1);
    EXPECT_EQ(grid.Col(), 1);
    grid.SetTextMatrix(0, 0, "corner");
    grid.SetTextMatrix(0, 2, "head");
    grid.SetTextMatrix(3, 0, "row");
    grid.SetTextMatrix(2, 1, "body");
    grid.SetTextMatrix(9, 9, "outside");
    EXPECT_EQ(grid.TextMatrix(0, 0), "corner");
    EXPECT_EQ(grid.TextArray(2), "head");
    EXPECT_EQ(grid.TextArray(9), "row");
    EXPECT_EQ(grid.TextArray(2 * 3 + 1), "body");
    EXPECT_EQ(grid.TextMatrix(9, 9), "");
    EXPECT_EQ(grid.TextArray(-1), "");

    grid.SetCol(2);
    grid.SetRow(3);
    grid.SetCurrentCell(3, 2);  // the cell it already is
    grid.SetCurrentCell(0, 1);  // fixed and outside cells are never current
    grid.SetCurrentCell(4, 1);
    EXPECT_EQ(entered, 2);
    EXPECT_EQ(grid.Row(), 3);
    EXPECT_EQ(grid.Col(), 2);
}

using SignallingPagesTest = SignallingTest;

TEST_F(SignallingPagesTest, EveryPageIsRegisteredWithItsFactory) {
    std::map<QString, SignallingPageFactory> registered;
    RegisterSignallingPages([&](const QString& name, SignallingPageFactory factory) {
        registered[name] = std::move(factory);
    });
    ASSERT_EQ(registered.size(), 4u);
    QWidget parent;
    auto check = [&](const char* name, auto* typed) {
        ASSERT_TRUE(registered.count(QString::fromLatin1(name))) << name;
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
