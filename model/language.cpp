#include "model/language.h"

#include <QAbstractButton>
#include <QAction>
#include <QFont>
#include <QGroupBox>
#include <QLabel>
#include <QMenu>
#include <QSet>
#include <QTabWidget>
#include <QToolButton>
#include <QVariant>
#include <QWidget>
#include <optional>

#include "model/program_settings.h"
#include "platform/app_paths.h"
#include "platform/ini_file.h"
#include "platform/numbers.h"
#include "platform/qt_translations.h"

namespace meridant {

QString CaptionClose[3];
QString CaptionHelp[3];
QString AppHelpFile;

namespace {

// A language text is read through a buffer of 255 characters, the last taken by the end
// mark, so that at most 254 characters arrive.
constexpr int kLangBufferSize = 255;

// The text without the blanks (spaces) on either side; other white space, such as the
// full-width space a Chinese text may start with, is part of the text.
QString TrimSpaces(const QString& text) {
    qsizetype start = 0;
    qsizetype end = text.size();
    while (start < end && text.at(start) == QLatin1Char(' ')) ++start;
    while (end > start && text.at(end - 1) == QLatin1Char(' ')) --end;
    return text.mid(start, end - start);
}

QString ReadLanguageKey(const QString& section, const QString& key, int bufferSize) {
    return TrimSpaces(
        GetPrivateProfileString(section, key, QString(), LangFileFullName(), bufferSize));
}

// A whole text read as a 16-bit number (halves to even); nullopt when it is no number.
std::optional<int> WholeNumber(const QString& text) {
    if (!IsNumeric(text)) return std::nullopt;
    return ToInteger(text);
}

// The leading number of a text as a 16-bit number, 0 when there is none or it does not fit.
int LeadingNumber(const QString& text) {
    const double value = Val(text);
    if (value < -32768.0 || value > 32767.0) return 0;
    return static_cast<int>(RoundHalfEven(value));
}

QString PropertyText(const QObject* object, const char* name) {
    const QVariant value = object->property(name);
    return value.isValid() ? value.toString() : QString();
}

// Caption of a menu or a menu command: from its Tag when that is a number, otherwise from its
// design text when that is a number, which is then kept in the Tag for later passes.
std::optional<QString> MenuCaption(QObject* menu, const QString& currentText) {
    if (const auto tag = WholeNumber(PropertyText(menu, kTagProperty))) return LangText(*tag);
    if (const auto number = WholeNumber(currentText)) {
        menu->setProperty(kTagProperty, *number);
        return LangText(*number);
    }
    return std::nullopt;
}

// The tool-tip number of a control: kept in ToolTipTag; a design tool tip that is a number is
// moved there on the first pass.
int ToolTipNumber(QObject* control, const QString& designTip) {
    const int kept = LeadingNumber(PropertyText(control, kToolTipTagProperty));
    if (kept > 0) return kept;
    const int design = LeadingNumber(designTip);
    if (design > 0) control->setProperty(kToolTipTagProperty, design);
    return design;
}

void TranslateTabs(QTabWidget* tabs, QSet<QObject*>& tabPages) {
    for (int i = 0; i < tabs->count(); ++i) {
        QWidget* page = tabs->widget(i);
        if (page == nullptr) continue;
        tabPages.insert(page);
        if (const auto tag = WholeNumber(PropertyText(page, kTagProperty))) {
            tabs->setTabText(i, LangText(*tag));
        }
        const int tip = ToolTipNumber(page, tabs->tabToolTip(i));
        if (tip > 0) tabs->setTabToolTip(i, LangText(tip));
    }
}

void TranslateAction(QAction* action) {
    // The action of a menu is translated with its menu.
    if (action->menu() != nullptr) return;
    if (const auto caption = MenuCaption(action, action->text())) action->setText(*caption);
    const int tip = LeadingNumber(PropertyText(action, kToolTipTagProperty));
    if (tip > 0) action->setToolTip(LangText(tip));
}

void TranslateWidget(QWidget* widget, const QFont& font, const QSet<QObject*>& tabPages) {
    widget->setFont(font);

    if (auto* label = qobject_cast<QLabel*>(widget)) {
        if (const auto tag = WholeNumber(PropertyText(label, kTagProperty))) {
            label->setText(LangText(*tag));
        }
        return;
    }
    if (auto* menu = qobject_cast<QMenu*>(widget)) {
        if (const auto caption = MenuCaption(menu, menu->title())) menu->setTitle(*caption);
        return;
    }
    // A tab control's tabs were translated when the walk reached it.
    if (qobject_cast<QTabWidget*>(widget) != nullptr) return;
    if (tabPages.contains(widget)) return;
    // A tool button that shows an action takes its texts from the action.
    if (auto* tool = qobject_cast<QToolButton*>(widget); tool && tool->defaultAction()) return;

    const int captionNumber = LeadingNumber(PropertyText(widget, kTagProperty));
    if (captionNumber > 0) {
        if (auto* button = qobject_cast<QAbstractButton*>(widget)) {
            button->setText(LangText(captionNumber));
        } else if (auto* frame = qobject_cast<QGroupBox*>(widget)) {
            frame->setTitle(LangText(captionNumber));
        }
    }
    const int tip = ToolTipNumber(widget, widget->toolTip());
    if (tip > 0) widget->setToolTip(LangText(tip));
}

// Walks the window's controls in their order (each control before its own children), leaving
// out other windows such as open dialogs; menus are popup windows but belong to the window.
void WalkControls(QObject* parent, const QFont& font, QSet<QObject*>& tabPages) {
    for (QObject* child : parent->children()) {
        if (auto* widget = qobject_cast<QWidget*>(child)) {
            if (widget->isWindow() && qobject_cast<QMenu*>(widget) == nullptr) continue;
            if (auto* tabs = qobject_cast<QTabWidget*>(widget)) TranslateTabs(tabs, tabPages);
            TranslateWidget(widget, font, tabPages);
        } else if (auto* action = qobject_cast<QAction*>(child)) {
            TranslateAction(action);
        }
        WalkControls(child, font, tabPages);
    }
}

QAbstractButton* NamedButton(QWidget* window, const char* name) {
    if (window == nullptr) return nullptr;
    return window->findChild<QAbstractButton*>(QString::fromLatin1(name));
}

}  // namespace

QString LangFileFullName() { return AppFile(LangPath); }

QString LangText(int number) {
    return ReadLanguageKey(QStringLiteral("OTHER"), IntText(number), kLangBufferSize);
}

QString OptionText(int key) { return OptionText(IntText(key)); }

QString OptionText(const QString& key) {
    return ReadLanguageKey(QStringLiteral("OPTION"), key, kLangBufferSize);
}

QString MsgText(const QString& key, int maxLength) {
    return ReadLanguageKey(QStringLiteral("MSG"), key, maxLength < 0 ? 1 : maxLength + 1);
}

void TranslateForm(QWidget* window) {
    if (window == nullptr) return;

    if (const auto tag = WholeNumber(PropertyText(window, kTagProperty))) {
        window->setWindowTitle(LangText(*tag));
    }

    QFont font = window->font();
    const QString fontName = LangText(20);
    if (!fontName.isEmpty()) font.setFamily(fontName);
    if (const auto size = ParseNumber(LangText(21)); size && *size > 0.0 && *size < 1000.0) {
        font.setPointSizeF(*size);
    }
    window->setFont(font);

    QSet<QObject*> tabPages;
    WalkControls(window, font, tabPages);
}

void InitButtonCaptions() {
    CaptionClose[1] = QStringLiteral("&Close");
    CaptionClose[2] = QStringLiteral("关闭(&C)");
    CaptionHelp[1] = QStringLiteral("&Help");
    CaptionHelp[2] = QStringLiteral("帮助(&H)");
}

void SetCloseCaption(QWidget* window) {
    if (QAbstractButton* button = NamedButton(window, "CommandClose")) {
        button->setText(CaptionClose[LangSlot()]);
    }
}

void SetHelpCaption(QWidget* window) {
    if (QAbstractButton* button = NamedButton(window, "CommandHelp")) {
        button->setText(CaptionHelp[LangSlot()]);
    }
}

void SetCloseHelpCaptions(QWidget* window) {
    SetCloseCaption(window);
    SetHelpCaption(window);
}

int LangSlot() { return LangIndex == 2 ? 2 : 1; }

AnsiCodePage ProgramCodePage() {
    return LangIndex == 2 ? AnsiCodePage::Gbk : AnsiCodePage::Windows1252;
}

QString AnsiText(const QByteArray& bytes) { return AnsiToText(bytes, ProgramCodePage()); }

void SetLanguage(int langIndex) {
    LangIndex = langIndex == 2 ? 2 : 1;
    LangFileName = LangIndex == 2 ? QStringLiteral("chinese.ini") : QStringLiteral("english.ini");
    LangPath = QStringLiteral("\\language\\") + LangFileName;
    // Qt's own windows and buttons follow.
    UseQtLanguage(LangIndex == 2 ? QLocale::Chinese : QLocale::English);
    if (HelpFileOn) {
        AppHelpFile = AppFile(LangIndex == 2 ? QStringLiteral("\\DOZAZUDEZ.ada")
                                             : QStringLiteral("\\ZODEZIZOD.odo"));
    }
}

}  // namespace meridant
