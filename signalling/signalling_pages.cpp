/*
 * Hands the caller's registrar a name and a factory for each of the four signalling dialogs; no
 * page is built until a factory is called.
 */
#include "signalling/signalling_pages.h"

#include "signalling/comm_book_page.h"
#include "signalling/dtmf_page.h"
#include "signalling/msk_page.h"
#include "signalling/two_tone_page.h"

namespace meridant {

void RegisterSignallingPages(const SignallingPageRegistrar& registerPage) {
    // Calling an empty std::function would throw std::bad_function_call.
    if (!registerPage) return;
    registerPage(QStringLiteral("FrmDTMF"), [](QWidget* parent) { return new FrmDTMF(parent); });
    registerPage(QStringLiteral("Frm2Tone"), [](QWidget* parent) { return new Frm2Tone(parent); });
    registerPage(QStringLiteral("FrmMSK"), [](QWidget* parent) { return new FrmMSK(parent); });
    registerPage(QStringLiteral("FrmCommuBook"),
                 [](QWidget* parent) { return new FrmCommuBook(parent); });
}

}  // namespace meridant
