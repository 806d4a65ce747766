// Registration of the function settings pages with the main window's page registry: each name
// builds its own page, loaded, with the given parent.
#include "settings/settings_pages.h"

#include <QWidget>
#include <map>

#include "settings/alarm_page.h"
#include "settings/key_page.h"
#include "settings/option_page.h"
#include "settings/scan_page.h"
#include "settings_page_fixture.h"

namespace meridant::test {
namespace {

using SettingsPagesTest = SettingsPageTest;

TEST_F(SettingsPagesTest, EachNameBuildsItsPageWithTheGivenParent) {
    std::map<QString, std::function<QDialog*(QWidget*)>> pages;
    // Stands in for the main window's registry. Assigning to the map would silently replace an
    // earlier page of the same name, so a name given twice is caught before it is stored.
    RegisterSettingsPages([&pages](const QString& name, std::function<QDialog*(QWidget*)> f) {
        EXPECT_EQ(pages.count(name), 0u) << name.toStdString();
        pages[name] = std::move(f);
    });
    ASSERT_EQ(pages.size(), 4u);

    QWidget parent;
    struct Expected {
        const char* name;
        // qobject_cast gives null for any other class, so a page registered under the wrong name
        // fails here even though it is a valid dialog.
        std::function<bool(QDialog*)> isRightPage;
    };
    const Expected expected[] = {
        {"FrmOption", [](QDialog* d) { return qobject_cast<FrmOption*>(d) != nullptr; }},
        {"FrmKey", [](QDialog* d) { return qobject_cast<FrmKey*>(d) != nullptr; }},
        {"FrmScan", [](QDialog* d) { return qobject_cast<FrmScan*>(d) != nullptr; }},
        {"FrmAlert", [](QDialog* d) { return qobject_cast<FrmAlert*>(d) != nullptr; }},
    };
    for (const Expected& e : expected) {
        const auto found = pages.find(QString::fromLatin1(e.name));
        ASSERT_NE(found, pages.end()) << e.name;
        // The test owns the page although it has a parent. It is deleted at the end of each round,
        // while the parent still lives, and a deleted child leaves its parent's list, so nothing
        // is deleted twice.
        std::unique_ptr<QDialog> page(found->second(&parent));
        ASSERT_NE(page, nullptr);
        EXPECT_TRUE(e.isRightPage(page.get())) << e.name;
        EXPECT_EQ(page->parentWidget(), &parent) << e.name;
        EXPECT_EQ(page->objectName(), e.name);
        EXPECT_FALSE(page->windowTitle().isEmpty()) << e.name;  // loaded, not shown
        EXPECT_FALSE(page->isVisible());
    }
}

}  // namespace
}  // namespace meridant::test
