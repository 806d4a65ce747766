/*
 * Keeps three pieces of program-wide state, the page table, the registry of factories by name and
 * an optional hook, and opens pages from them. The table must be set before RegisterProgramPages
 * copies its factories into the registry. OpenPage then asks the hook first and the registry
 * second.
 */
#include "mainwin/page_service.h"

#include <QDialog>
#include <QHash>
#include <QPointer>

#include "platform/modal_service.h"

namespace meridant {

namespace {

// A static inside a function is built on first use, so pages can be registered from any start-up
// code regardless of initialisation order.
QHash<QString, PageFactory>& Registry() {
    static QHash<QString, PageFactory> registry;
    return registry;
}

PageOpenHook& Hook() {
    static PageOpenHook hook;
    return hook;
}

std::vector<ProgramPage>& Table() {
    static std::vector<ProgramPage> table;
    return table;
}

}  // namespace

void SetProgramPages(std::vector<ProgramPage> pages) { Table() = std::move(pages); }

const std::vector<ProgramPage>& ProgramPages() { return Table(); }

void RegisterProgramPages() {
    for (const ProgramPage& page : Table()) {
        RegisterPageIfMissing(QString::fromLatin1(page.name), page.factory);
    }
}

void RegisterPage(const QString& name, PageFactory factory) {
    Registry().insert(name, std::move(factory));
}

void RegisterPageIfMissing(const QString& name, PageFactory factory) {
    if (!IsPageRegistered(name)) RegisterPage(name, std::move(factory));
}

bool IsPageRegistered(const QString& name) {
    const auto it = Registry().constFind(name);
    // An entry holding an empty factory counts as missing, so RegisterPageIfMissing may still fill
    // it.
    return it != Registry().constEnd() && static_cast<bool>(it.value());
}

void ClearPages() { Registry().clear(); }

int OpenPage(const QString& name) {
    if (Hook()) {
        // Runs a copy, so the hook may replace or clear itself during the call.
        const PageOpenHook hook = Hook();
        return hook(name);
    }
    const auto it = Registry().constFind(name);
    if (it == Registry().constEnd() || !it.value()) return -1;
    // Copied because a page that registers or clears pages while it is open would invalidate the
    // iterator.
    const PageFactory factory = it.value();
    // A page that deletes itself when it closes leaves the guard empty.
    QPointer<QDialog> page = factory(ModalParent());
    if (page.isNull()) return -1;
    const int result = RunModal(page.data());
    // If the page has already deleted itself the guard yields null, and deleting null does
    // nothing.
    delete page.data();
    return result;
}

void SetPageOpenHook(PageOpenHook hook) { Hook() = std::move(hook); }

}  // namespace meridant
