#pragma once
// Registration of the signalling pages with the main window's page registry. The main window
// links after this library, so it hands its registration function in.
#include <QString>
#include <functional>

class QDialog;
class QWidget;

namespace meridant {

using SignallingPageFactory = std::function<QDialog*(QWidget* parent)>;
using SignallingPageRegistrar =
    std::function<void(const QString& name, SignallingPageFactory factory)>;

// Registers "FrmDTMF", "Frm2Tone", "FrmMSK" and "FrmCommuBook" through `registerPage`.
void RegisterSignallingPages(const SignallingPageRegistrar& registerPage);

}  // namespace meridant
