// The two language files that lie beside the program: every text the program looks up must be
// there, in both languages, and must not be empty.
#include <gtest/gtest.h>

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFontDatabase>
#include <QRegularExpression>
#include <QSet>
#include <QStringList>
#include <filesystem>
#include <vector>

#include "model/language.h"
#include "model/program_settings.h"
#include "platform/numbers.h"
#include "support/temp_program_folder.h"

namespace meridant {
namespace {

struct Range {
    int first;
    int last;
};

// Section "OTHER": every text number the windows, pages, messages and the report use.
const Range kOtherTexts[] = {
    {20, 21},                                  // font name and size of translated windows
    {101, 102},                                // OK, Cancel
    {1000, 1006},                              // File menu
    {1010, 1011}, {1020, 1033}, {1036, 1036},  // Edit, View and Settings menus, About
    {1040, 1043}, {1050, 1052}, {1060, 1061},  // Program, Help and Model menus
    {1101, 1114}, {1116, 1117}, {1140, 1140},  // channel grid and channel dialog
    {1202, 1207}, {1210, 1220}, {1300, 1301},  // list entries, channel dialog
    {1401, 1402},                              // serial port dialog
    {1501, 1503},                              // language dialog
    {1602, 1612}, {1650, 1651}, {1653, 1653},  // DTMF page
    {1701, 1746},                              // function options page labels and switches
    {1750, 1770}, {1780, 1780}, {1782, 1782}, {1784, 1788}, {1794, 1797},  // list entries
    {1800, 1804},                                                          // communication book
    {2001, 2008}, {2012, 2012},                // messages, window caption
    {2100, 2101}, {2200, 2200},                // About dialog
    {2300, 2302},                              // model dialog
    {2400, 2413}, {2430, 2439},                // scan page
    {2500, 2505}, {2530, 2555}, {2580, 2583},  // programmable keys page
    {2600, 2616}, {2630, 2636},                // emergency alarm page
    {3001, 3007}, {3009, 3009},                // DTMF refusal, page labels, report headings
    {3100, 3101},                              // programming password dialog
    {3103, 3104},                              // user-defined 5-tone standard
    {3400, 3401},                              // AM list
    {4000, 4008}, {4010, 4031}, {4040, 4046}, {4050, 4060},  // batch channel editor
    {4070, 4072}, {4074, 4085}, {4099, 4099},                // batch editor list entries
    {5021, 5021}, {5023, 5025}, {5028, 5028}, {5052, 5052}, {5804, 5804},  // page tree
    {7500, 7503}, {7510, 7516}, {7520, 7527}, {7540, 7549},                // MSK page
    {8000, 8001}, {8100, 8104},  // test data; function options list entries
};

// Section "OPTION": the keys of the DTMF, 2-tone and 5-tone pages and their dialogs.
const Range kOptionKeys[] = {
    {60024, 60025}, {60043, 60059}, {60061, 60064}, {60069, 60082}, {60084, 60088},
    {60093, 60093}, {60095, 60100}, {60300, 60316}, {60318, 60318}, {60350, 60350},
};

// Section "MSG": the save offer of New, Initialise and Read; the 5-tone ID length message.
const QStringList kMsgKeys = {QStringLiteral("9001"), QStringLiteral("900C")};

const QString kLanguageNames[3] = {QString(), QStringLiteral("English"), QStringLiteral("Chinese")};

std::vector<int> Expand(const Range* begin, const Range* end) {
    std::vector<int> numbers;
    for (const Range* r = begin; r != end; ++r) {
        for (int n = r->first; n <= r->last; ++n) numbers.push_back(n);
    }
    return numbers;
}

// The program's source folders (the root of the tree that holds this file).
QString SourceRoot() {
    const std::filesystem::path file(__FILE__);
    return QString::fromStdString(file.parent_path().parent_path().parent_path().string());
}

// Text numbers and keys that the program's sources look up with a literal: LangText(n),
// OptionText(n), MsgText("k"), and the numbers that controls carry in their Tag properties.
struct SourceLookups {
    QSet<int> other;
    QSet<int> option;
    QSet<QString> msg;
    int filesRead = 0;
};

SourceLookups ScanSources() {
    static const QRegularExpression langText(QStringLiteral(R"(\bLangText\(\s*(\d+)\s*\))"));
    static const QRegularExpression tagged(
        QStringLiteral(R"(\bk(?:ToolTip)?TagProperty\s*,\s*(\d+)\s*\))"));
    static const QRegularExpression optionText(
        QStringLiteral(R"(\bOptionText\(\s*(?:QStringLiteral\(\s*")?(\d+))"));
    static const QRegularExpression msgText(
        QStringLiteral(R"(\bMsgText\(\s*QStringLiteral\(\s*"([0-9A-Za-z]+)\")"));

    SourceLookups found;
    const QStringList folders = {"platform", "model",      "link",     "mainwin", "channels",
                                 "fivetone", "signalling", "settings", "report",  "app"};
    for (const QString& folder : folders) {
        QDirIterator it(SourceRoot() + u'/' + folder, {QStringLiteral("*.cpp"), "*.h"}, QDir::Files,
                        QDirIterator::Subdirectories);
        while (it.hasNext()) {
            QFile file(it.next());
            if (!file.open(QIODevice::ReadOnly)) continue;
            const QString text = QString::fromUtf8(file.readAll());
            ++found.filesRead;
            for (const QRegularExpression* re : {&langText, &tagged}) {
                for (auto m = re->globalMatch(text); m.hasNext();) {
                    found.other.insert(m.next().captured(1).toInt());
                }
            }
            for (auto m = optionText.globalMatch(text); m.hasNext();) {
                found.option.insert(m.next().captured(1).toInt());
            }
            for (auto m = msgText.globalMatch(text); m.hasNext();) {
                found.msg.insert(m.next().captured(1));
            }
        }
    }
    return found;
}

// The program folder with the build's language files; the language is switched per check.
class LanguageFilesTest : public ::testing::Test {
protected:
    void TearDown() override { SetLanguage(1); }
    TempProgramFolder folder_{true};
};

TEST_F(LanguageFilesTest, EveryNamedTextExistsInBothLanguages) {
    const std::vector<int> other = Expand(std::begin(kOtherTexts), std::end(kOtherTexts));
    const std::vector<int> options = Expand(std::begin(kOptionKeys), std::end(kOptionKeys));
    for (int lang : {1, 2}) {
        SetLanguage(lang);
        for (int n : other)
            EXPECT_FALSE(LangText(n).isEmpty())
                << kLanguageNames[lang].toStdString() << " text " << n;
        for (int key : options) {
            EXPECT_FALSE(OptionText(key).isEmpty())
                << kLanguageNames[lang].toStdString() << " OPTION " << key;
        }
        for (const QString& key : kMsgKeys) {
            EXPECT_FALSE(MsgText(key, 511).isEmpty())
                << kLanguageNames[lang].toStdString() << " MSG " << key.toStdString();
        }
    }
}

TEST_F(LanguageFilesTest, EveryTextTheSourcesLookUpExistsInBothLanguages) {
    const SourceLookups found = ScanSources();
    ASSERT_GT(found.filesRead, 0) << "no sources below " << SourceRoot().toStdString();
    ASSERT_TRUE(found.other.contains(2001));  // the scan sees the band checks' warning
    for (int lang : {1, 2}) {
        SetLanguage(lang);
        for (int n : found.other) {
            EXPECT_FALSE(LangText(n).isEmpty())
                << kLanguageNames[lang].toStdString() << " text " << n;
        }
        for (int key : found.option) {
            EXPECT_FALSE(OptionText(key).isEmpty())
                << kLanguageNames[lang].toStdString() << " OPTION " << key;
        }
        for (const QString& key : found.msg) {
            EXPECT_FALSE(MsgText(key, 511).isEmpty())
                << kLanguageNames[lang].toStdString() << " MSG " << key.toStdString();
        }
    }
}

// Lists whose entries are found again by their text, and entries that must not read as numbers.
TEST_F(LanguageFilesTest, ListTextsStayDistinctAndCustomEntriesAreNoNumbers) {
    std::vector<int> keyFunctions;  // found again by name when the keys page stores a key
    for (int n = 2530; n <= 2555; ++n) keyFunctions.push_back(n);
    const std::vector<std::vector<int>> otherLists = {
        {1784, 1785, 1786, 1787, 1788},  // squelch modes, selected by text in the channel dialog
        keyFunctions,
    };
    const std::vector<std::vector<int>> optionLists = {
        {60098, 60075, 60074, 60069, 60093, 60082, 60099, 60100},  // information-code functions
        {60057, 60058, 60059},                                     // decode responses
    };
    for (int lang : {1, 2}) {
        SetLanguage(lang);
        const std::string language = kLanguageNames[lang].toStdString();
        for (const auto& list : otherLists) {
            QSet<QString> seen;
            for (int n : list) {
                EXPECT_FALSE(seen.contains(LangText(n))) << language << " text " << n;
                seen.insert(LangText(n));
            }
        }
        for (const auto& list : optionLists) {
            QSet<QString> seen;
            for (int key : list) {
                EXPECT_FALSE(seen.contains(OptionText(key))) << language << " OPTION " << key;
                seen.insert(OptionText(key));
            }
        }
        // The custom CTCSS entries follow the 51 tones and are told apart from them by not
        // being numbers; the off entry stands before numbers in the 5-tone lists.
        for (int n : {4030, 4031, 1755}) {
            EXPECT_FALSE(IsNumeric(LangText(n))) << language << " text " << n;
        }
    }
}

TEST_F(LanguageFilesTest, FontTextsNameAnInstalledFontThatShowsChinese) {
    const QStringList families = QFontDatabase::families();
    if (families.isEmpty()) GTEST_SKIP() << "no fonts known to the platform";
    for (int lang : {1, 2}) {
        SetLanguage(lang);
        const QString family = LangText(20);
        EXPECT_TRUE(families.contains(family))
            << kLanguageNames[lang].toStdString() << ": font " << family.toStdString()
            << " is not installed (fonts-wqy-microhei)";
        EXPECT_TRUE(
            QFontDatabase::writingSystems(family).contains(QFontDatabase::SimplifiedChinese))
            << family.toStdString();
        const auto size = ToInteger(LangText(21), 1, 72);
        EXPECT_TRUE(size.has_value()) << LangText(21).toStdString();
    }
}

}  // namespace
}  // namespace meridant
