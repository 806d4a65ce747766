#pragma once
// Open and save file dialogs in the manner of the program's file dialog: a filter written as
// "description|patterns|description|patterns" (patterns separated by ";"), a proposed file
// name, and the chosen path as the result, empty when the user cancels. Tests install a hook.
#include <QString>
#include <functional>

class QFileDialog;

namespace meridant {

struct FileDialogRequest {
    bool save = false;      // save dialog (true) or open dialog (false)
    QString filter;         // "Data File (*.dat)|*.dat"; empty for all files
    QString fileName;       // proposed file name or path; may be empty
    bool mustExist = true;  // open dialog: only an existing file can be chosen
};

// Shows the open dialog; returns the chosen path, or an empty text when cancelled.
QString ShowOpenDialog(const QString& filter, const QString& fileName = QString(),
                       bool mustExist = true);
// Shows the save dialog; returns the chosen path, or an empty text when cancelled. Like the
// program's dialog it asks nothing before an existing file is chosen.
QString ShowSaveDialog(const QString& filter, const QString& fileName = QString());

// Qt's file dialog (not the desktop's) in the program's language: its sizes and dates in the
// default locale, which follows the language, and the columns of its file list as wide as their
// texts. The real dialogs are prepared so before they show.
void FitFileDialogToLanguage(QFileDialog& dialog);

// The filter in the file dialog's own form: "Data File (*.dat)|*.dat" gives
// "Data File (*.dat)"; a description without its patterns gets them appended in brackets.
QString DialogFilterText(const QString& filter);

// A hook that answers file dialogs in place of the real dialog (tests): it receives the
// request and returns the chosen path, or an empty text for a cancel. An empty hook restores
// the real dialog.
using FileDialogHook = std::function<QString(const FileDialogRequest& request)>;
void SetFileDialogHook(FileDialogHook hook);

}  // namespace meridant
