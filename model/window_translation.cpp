#include "model/window_translation.h"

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

#include "model/language.h"
#include "platform/numbers.h"

namespace meridant {

namespace {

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

}  // namespace meridant
