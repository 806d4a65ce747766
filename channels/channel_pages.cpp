/*
 * Gives the main window's page service one factory per channel editor, so a dialog is built only
 * when its factory is called; an empty registrar registers nothing.
 */
#include "channels/channel_pages.h"

#include "channels/batch_dialog.h"
#include "channels/channel_dialog.h"

namespace meridant {

void RegisterChannelPages(const ChannelPageRegistrar& registerPage) {
    if (!registerPage) return;
    registerPage(QStringLiteral("FrmCHEdit"),
                 [](QWidget* parent) -> QDialog* { return new FrmCHEdit(parent); });
    registerPage(QStringLiteral("FrmCHBatch"),
                 [](QWidget* parent) -> QDialog* { return new FrmCHBatch(parent); });
}

}  // namespace meridant
