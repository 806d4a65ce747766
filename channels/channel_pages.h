#pragma once
// Registers the channel editors with the main window's page service: the channel dialog
// "FrmCHEdit" and the batch editor "FrmCHBatch".
#include <QString>
#include <functional>

class QDialog;
class QWidget;

namespace meridant {

// Builds a page, not yet shown, with the given parent window.
using ChannelPageFactory = std::function<QDialog*(QWidget* parent)>;
// The page service's registration (RegisterPage of the main window).
using ChannelPageRegistrar = std::function<void(const QString& name, ChannelPageFactory factory)>;

void RegisterChannelPages(const ChannelPageRegistrar& registerPage);

}  // namespace meridant
