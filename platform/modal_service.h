#pragma once
// Modal pages: every page and dialog below the main window is shown through RunModal, so that
// it takes the main window as parent (a parentless modal window can fall behind the main
// window) and so that tests can fill and close it without an event loop.
#include <functional>

class QDialog;
class QWidget;

namespace meridant {

// The window that modal pages and message boxes take as parent (the main window), or nullptr.
void SetModalParent(QWidget* parent);
QWidget* ModalParent();

// Shows `dialog` modally and returns its result (QDialog::Accepted or QDialog::Rejected, or
// the value given to done()). When a modal parent is registered and the dialog has no parent
// yet, the dialog is re-parented to it first.
int RunModal(QDialog* dialog);

// A hook that runs in place of the modal loop (tests): it receives the dialog, may fill and
// accept or reject it, and returns the result RunModal gives back. An empty hook restores the
// real modal loop.
using ModalHook = std::function<int(QDialog* dialog)>;
void SetModalHook(ModalHook hook);

}  // namespace meridant
