/*
 * Reads, fills and selects combo box items by position or text, sets dialog button captions, and
 * switches a text box's context menu off and back on. The functions check for a null widget and
 * keep no state of their own; what a hooked text box needs for its restoration is stored on that
 * box as a dynamic property. Selection ends in a position, with -1 meaning no selection.
 */
#include "model/list_helpers.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QVariant>
#include <QWidget>

#include "model/language.h"

namespace meridant {

namespace {

// Where a hooked text box keeps its own former context-menu setting.
constexpr const char* kSavedMenuPolicy = "SavedContextMenuPolicy";

// The button is searched by object name through all nested children of the window; without a match
// nothing changes.
void SetButtonCaption(QWidget* window, const char* name, const QString& caption) {
    if (window == nullptr) return;
    if (auto* button = window->findChild<QAbstractButton*>(QString::fromLatin1(name))) {
        button->setText(caption);
    }
}

}  // namespace

QString ComboList(const QComboBox* combo, int index) {
    if (combo == nullptr || index < 0 || index >= combo->count()) return QString();
    return combo->itemText(index);
}

void SetComboList(QComboBox* combo, int index, const QString& text) {
    if (combo == nullptr || index < 0) return;
    // Filling must go upward without gaps: on an empty list, setting 0, 2, 3 stores only the
    // first, because 2 and then 3 lie past the count of 1.
    if (index == combo->count()) {
        combo->addItem(text);
    } else if (index < combo->count()) {
        combo->setItemText(index, text);
    }
}

QString FindComboItem(const QComboBox* combo, const QString& text) {
    if (combo == nullptr || combo->count() == 0) return QString();
    for (int i = 0; i < combo->count(); ++i) {
        if (combo->itemText(i) == text) return combo->itemText(i);
    }
    return combo->itemText(0);
}

void SelectComboText(QComboBox* combo, const QString& text) {
    if (combo == nullptr) return;
    const QString found = FindComboItem(combo, text);
    // An empty result also arises when the matching item, or the first item used as fallback, is
    // itself blank, so a blank item is never selected here.
    if (found.isEmpty()) {
        combo->setCurrentIndex(-1);
        return;
    }
    // Select by position: a drop-down list ignores a text it does not hold.
    for (int i = 0; i < combo->count(); ++i) {
        if (combo->itemText(i) == found) {
            combo->setCurrentIndex(i);
            return;
        }
    }
}

QString ComboItemAt(const QComboBox* combo, int index) {
    if (combo == nullptr || combo->count() == 0) return QString();
    if (index < 0 || index >= combo->count()) return combo->itemText(0);
    return combo->itemText(index);
}

QString ComboItemOrDefault(int index, const QComboBox* list, int fallback) {
    if (list == nullptr) return QString();
    if (index >= 0 && index < list->count()) return list->itemText(index);
    if (fallback >= 0 && fallback < list->count()) return list->itemText(fallback);
    return QString();
}

int ComboIndexOf(const QComboBox* combo, const QString& text, int defaultIndex) {
    if (combo == nullptr || combo->count() == 0 || text.isEmpty()) return defaultIndex;
    for (int i = 0; i < combo->count(); ++i) {
        if (combo->itemText(i) == text) return i;
    }
    // A result of 0 therefore does not prove a match: in a list of "A", "B", both "A" and "C" give
    // 0.
    return 0;
}

void AddComboItemOnce(QComboBox* combo, const QString& text) {
    if (combo == nullptr) return;
    for (int i = 0; i < combo->count(); ++i) {
        if (combo->itemText(i) == text) return;
    }
    combo->addItem(text);
}

void SelectIndexOr(QComboBox* combo, int index, int fallback) {
    if (combo == nullptr) return;
    if (index >= 0 && index < combo->count()) {
        combo->setCurrentIndex(index);
    } else if (fallback >= 0 && fallback < combo->count()) {
        combo->setCurrentIndex(fallback);
    } else {
        combo->setCurrentIndex(-1);
    }
}

void SelectTextOrFirst(QComboBox* combo, const QString& text) {
    if (combo == nullptr) return;
    // Unlike SelectComboText, this can select a blank item. On an empty list the 0 passed on fails
    // both range checks, which leaves -1.
    const int found = combo->findText(text, Qt::MatchExactly | Qt::MatchCaseSensitive);
    SelectIndexOr(combo, found >= 0 ? found : 0);
}

void SetOkCancelCaptions(QWidget* window) {
    SetButtonCaption(window, "CommandOK", LangText(101));
    SetButtonCaption(window, "CommandCancel", LangText(102));
}

int HookTextMenu(QWidget* textBox) {
    if (textBox == nullptr) return 0;
    // A second hook would otherwise save PreventContextMenu as the former setting, and unhooking
    // could no longer bring the menu back.
    if (!textBox->property(kSavedMenuPolicy).isValid()) {
        textBox->setProperty(kSavedMenuPolicy, static_cast<int>(textBox->contextMenuPolicy()));
    }
    // Unlike NoContextMenu, this does not hand the request on to the parent window either.
    textBox->setContextMenuPolicy(Qt::PreventContextMenu);
    return 0;
}

int UnhookTextMenu(QWidget* textBox) {
    if (textBox == nullptr) return 0;
    const QVariant saved = textBox->property(kSavedMenuPolicy);
    if (!saved.isValid()) return 0;
    textBox->setContextMenuPolicy(static_cast<Qt::ContextMenuPolicy>(saved.toInt()));
    // An invalid QVariant removes the dynamic property, so the next hook saves the policy in force
    // then, and a repeated unhook changes nothing.
    textBox->setProperty(kSavedMenuPolicy, QVariant());
    return 0;
}

}  // namespace meridant
