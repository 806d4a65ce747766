/*
 * Checks the helpers that read, fill and select combo box entries, the OK and Cancel captions, and
 * the hook that suppresses a text box's context menu. The combo helpers share one concern: an
 * index or text that is not in the list must give a defined result, be it an empty string, the
 * first item or a caller's fallback. The hook is tested through real Qt events, because its effect
 * shows in what a box does when a menu is requested.
 */
#include "model/list_helpers.h"

#include <gtest/gtest.h>

#include <QComboBox>
#include <QContextMenuEvent>
#include <QCoreApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QStringList>

#include "model/language.h"
#include "model/program_settings.h"
#include "support/temp_program_folder.h"

namespace meridant {
namespace {

QStringList Items(const QComboBox& combo) {
    QStringList items;
    for (int i = 0; i < combo.count(); ++i) items << combo.itemText(i);
    return items;
}

void Fill(QComboBox& combo, const QStringList& items) {
    combo.clear();
    combo.addItems(items);
}

const QStringList kAbc = {QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c")};

TEST(ListSemantics, SettingAnItemAppendsAtTheCountAndReplacesBelowIt) {
    QComboBox combo;
    // Index k equals the current count at each step, so the three calls append to an empty box.
    for (int k = 0; k < 3; ++k) SetComboList(&combo, k, kAbc.at(k));
    EXPECT_EQ(Items(combo), kAbc);

    SetComboList(&combo, 1, QStringLiteral("B"));  // below the count: replaced
    SetComboList(&combo, 5, QStringLiteral("x"));  // past the end: nothing
    SetComboList(&combo, -1, QStringLiteral("x"));
    EXPECT_EQ(Items(combo), (QStringList{"a", "B", "c"}));

    struct Case {
        int index;
        QString expected;
    };
    // The last index in range is 2; 3 and the negative ones give an empty text instead of the
    // first item that ComboItemAt returns.
    for (const Case& c : {Case{0, "a"}, Case{2, "c"}, Case{3, ""}, Case{-1, ""}, Case{-40, ""}}) {
        EXPECT_EQ(ComboList(&combo, c.index), c.expected) << c.index;
    }
    QComboBox empty;
    EXPECT_EQ(ComboList(&empty, 0), QString());
}

TEST(ListLookups, FallBackToTheFirstItemOrTheDefault) {
    QComboBox combo;
    Fill(combo, kAbc);
    QComboBox empty;

    EXPECT_EQ(FindComboItem(&combo, QStringLiteral("b")), QStringLiteral("b"));
    EXPECT_EQ(FindComboItem(&combo, QStringLiteral("d")), QStringLiteral("a"));
    EXPECT_EQ(FindComboItem(&combo, QStringLiteral("B")), QStringLiteral("a"));  // case counts
    EXPECT_EQ(FindComboItem(&empty, QStringLiteral("a")), QString());

    struct AtCase {
        int index;
        QString expected;
    };
    for (const AtCase& c : {AtCase{1, "b"}, AtCase{3, "a"}, AtCase{-1, "a"}}) {
        EXPECT_EQ(ComboItemAt(&combo, c.index), c.expected) << c.index;
    }
    EXPECT_EQ(ComboItemAt(&empty, 0), QString());

    // The third argument is the result for an empty text or an empty list. A text that is merely
    // missing from a filled list gives 0 instead, so "d" yields 0 and not 7.
    EXPECT_EQ(ComboIndexOf(&combo, QStringLiteral("c"), 7), 2);
    EXPECT_EQ(ComboIndexOf(&combo, QStringLiteral("d"), 7), 0);
    EXPECT_EQ(ComboIndexOf(&combo, QString(), 7), 7);
    EXPECT_EQ(ComboIndexOf(&empty, QStringLiteral("a"), 7), 7);
}

TEST(ListLookups, ComboItemOrDefaultFallsBackOutsideTheList) {
    QComboBox list;
    list.addItems({"a", "b", "c"});
    EXPECT_EQ(ComboItemOrDefault(1, &list, 0), QStringLiteral("b"));
    // The last argument is itself an index: 3 is past the end, so item 2, "c", is returned. When
    // the fallback is outside too, as 9 is below, the result is empty.
    EXPECT_EQ(ComboItemOrDefault(3, &list, 2), QStringLiteral("c"));
    EXPECT_EQ(ComboItemOrDefault(-1, &list, 0), QStringLiteral("a"));
    EXPECT_EQ(ComboItemOrDefault(-1, &list, 9), QString());
}

TEST(ListLookups, SelectComboTextSelectsByPosition) {
    QComboBox combo;
    // The duplicate "a" and the start at index 2 tell a selection by position from one by text:
    // the current entry already reads "a", yet selecting "a" later has to land on 0.
    Fill(combo, {"a", "b", "a"});
    combo.setCurrentIndex(2);
    SelectComboText(&combo, QStringLiteral("d"));  // not in the list: the first entry
    EXPECT_EQ(combo.currentIndex(), 0);
    SelectComboText(&combo, QStringLiteral("b"));
    EXPECT_EQ(combo.currentIndex(), 1);
    SelectComboText(&combo, QStringLiteral("a"));  // the first equal entry
    EXPECT_EQ(combo.currentIndex(), 0);

    QComboBox empty;
    SelectComboText(&empty, QStringLiteral("a"));
    EXPECT_EQ(empty.currentIndex(), -1);
}

TEST(ListLookups, SelectIndexOrAndSelectTextOrFirstFallBackByPosition) {
    QComboBox combo;
    Fill(combo, {"a", "", "b"});
    const struct {
        int index;
        int fallback;
        int selected;
    } byIndex[] = {{2, 0, 2}, {3, 0, 0}, {-1, 1, 1}, {5, 7, -1}, {-4, -1, -1}};
    for (const auto& c : byIndex) {
        // Starting from 0 makes the rows independent and turns a cleared selection into a visible
        // change.
        combo.setCurrentIndex(0);
        SelectIndexOr(&combo, c.index, c.fallback);
        EXPECT_EQ(combo.currentIndex(), c.selected) << c.index << " " << c.fallback;
    }
    SelectTextOrFirst(&combo, QStringLiteral("b"));
    EXPECT_EQ(combo.currentIndex(), 2);
    SelectTextOrFirst(&combo, QString());  // an empty item is an item like any other
    EXPECT_EQ(combo.currentIndex(), 1);
    SelectTextOrFirst(&combo, QStringLiteral("B"));  // exact comparison: the first item
    EXPECT_EQ(combo.currentIndex(), 0);

    QComboBox empty;
    SelectIndexOr(&empty, 0);
    EXPECT_EQ(empty.currentIndex(), -1);
    SelectTextOrFirst(&empty, QStringLiteral("a"));
    EXPECT_EQ(empty.currentIndex(), -1);
}

TEST(ListLookups, AddComboItemOnceKeepsItemsUnique) {
    QComboBox combo;
    AddComboItemOnce(&combo, QStringLiteral("a"));
    AddComboItemOnce(&combo, QStringLiteral("b"));
    AddComboItemOnce(&combo, QStringLiteral("a"));
    // The comparison is case-sensitive, so "A" is a new item beside "a".
    AddComboItemOnce(&combo, QStringLiteral("A"));
    EXPECT_EQ(Items(combo), (QStringList{"a", "b", "A"}));
}

TEST(DialogCaptions, OkAndCancelTakeTexts101And102) {
    TempProgramFolder folder;
    // The language file has to be in place before the captions are looked up.
    folder.WriteText(QStringLiteral("language/english.ini"),
                     QStringLiteral("[OTHER]\n101=OK\n102=Cancel\n"));
    // The language is global, so it is put back at the end for the tests that follow.
    const int savedLang = LangIndex;
    SetLanguage(1);
    QWidget window;
    auto* ok = new QPushButton(&window);
    ok->setObjectName(QStringLiteral("CommandOK"));
    auto* cancel = new QPushButton(&window);
    cancel->setObjectName(QStringLiteral("CommandCancel"));
    SetOkCancelCaptions(&window);
    EXPECT_EQ(ok->text(), QStringLiteral("OK"));
    EXPECT_EQ(cancel->text(), QStringLiteral("Cancel"));
    SetLanguage(savedLang);
}

// A text box that counts the context menus it would open.
class CountingLineEdit : public QLineEdit {
public:
    int menus = 0;

protected:
    // Qt calls this under the default menu policy. Counting without calling the base class keeps a
    // real popup from opening during the test.
    void contextMenuEvent(QContextMenuEvent* event) override {
        ++menus;
        event->accept();
    }
};

// Requests a menu once by mouse and once by keyboard and returns how many reached the box, so an
// unhooked box gives 2. sendEvent delivers at once, and no event loop is needed.
int RequestMenu(CountingLineEdit& box) {
    const int before = box.menus;
    QContextMenuEvent mouse(QContextMenuEvent::Mouse, QPoint(2, 2), QPoint(2, 2));
    QCoreApplication::sendEvent(&box, &mouse);
    QContextMenuEvent keyboard(QContextMenuEvent::Keyboard, QPoint(2, 2), QPoint(2, 2));
    QCoreApplication::sendEvent(&box, &keyboard);
    return box.menus - before;
}

TEST(TextMenuHook, SuppressesTheMenuUntilUnhookedAndRestoresEachBoxsOwnSetting) {
    CountingLineEdit plain;
    CountingLineEdit custom;
    custom.setContextMenuPolicy(Qt::CustomContextMenu);
    int customRequests = 0;
    // Under the custom policy Qt emits this signal instead of calling contextMenuEvent, so the
    // counter in the box would miss those requests.
    QObject::connect(&custom, &QWidget::customContextMenuRequested, [&] { ++customRequests; });

    ASSERT_EQ(RequestMenu(plain), 2);
    EXPECT_EQ(HookTextMenu(&plain), 0);
    EXPECT_EQ(HookTextMenu(&custom), 0);
    HookTextMenu(&plain);  // a second hook keeps the box's first setting
    EXPECT_EQ(RequestMenu(plain), 0);
    EXPECT_EQ(RequestMenu(custom), 0);
    EXPECT_EQ(customRequests, 0);

    // One unhook undoes both hooks of this box: hooks are not counted, and the policy restored is
    // the one from before the first.
    EXPECT_EQ(UnhookTextMenu(&plain), 0);
    EXPECT_EQ(UnhookTextMenu(&custom), 0);
    EXPECT_EQ(plain.contextMenuPolicy(), Qt::DefaultContextMenu);
    EXPECT_EQ(custom.contextMenuPolicy(), Qt::CustomContextMenu);
    EXPECT_EQ(RequestMenu(plain), 2);
    RequestMenu(custom);
    EXPECT_EQ(customRequests, 2);

    UnhookTextMenu(&plain);  // unhooking a box that is not hooked changes nothing
    EXPECT_EQ(plain.contextMenuPolicy(), Qt::DefaultContextMenu);
}

}  // namespace
}  // namespace meridant
