#include "platform/file_dialogs.h"

#include <QFileDialog>
#include <QStringList>

#include "platform/modal_service.h"

namespace meridant {

namespace {

FileDialogHook& Hook() {
    static FileDialogHook hook;
    return hook;
}

QString RunDialog(const FileDialogRequest& request) {
    if (Hook()) {
        const FileDialogHook hook = Hook();
        return hook(request);
    }
    QFileDialog dialog(ModalParent());
    // Qt's own dialog, which speaks the program's language; a desktop's dialog would speak the
    // desktop's.
    dialog.setOption(QFileDialog::DontUseNativeDialog, true);
    dialog.setAcceptMode(request.save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    if (request.save) {
        dialog.setFileMode(QFileDialog::AnyFile);
        dialog.setOption(QFileDialog::DontConfirmOverwrite, true);
    } else {
        dialog.setFileMode(request.mustExist ? QFileDialog::ExistingFile : QFileDialog::AnyFile);
    }
    const QString filter = DialogFilterText(request.filter);
    if (!filter.isEmpty()) dialog.setNameFilters(filter.split(QStringLiteral(";;")));
    if (!request.fileName.isEmpty()) {
        QString proposed = request.fileName;
        proposed.replace(u'\\', u'/');
        dialog.selectFile(proposed);
    }
    if (dialog.exec() != QDialog::Accepted) return QString();
    const QStringList chosen = dialog.selectedFiles();
    return chosen.isEmpty() ? QString() : chosen.front();
}

}  // namespace

QString DialogFilterText(const QString& filter) {
    const QStringList parts = filter.split(u'|');
    QStringList entries;
    for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
        const QString description = parts[i].trimmed();
        QStringList patterns = parts[i + 1].split(u';', Qt::SkipEmptyParts);
        for (QString& pattern : patterns) pattern = pattern.trimmed();
        const QString bracketed = u'(' + patterns.join(u' ') + u')';
        if (description.endsWith(bracketed)) {
            entries << description;
        } else if (description.isEmpty()) {
            entries << bracketed;
        } else {
            entries << description + u' ' + bracketed;
        }
    }
    return entries.join(QStringLiteral(";;"));
}

QString ShowOpenDialog(const QString& filter, const QString& fileName, bool mustExist) {
    FileDialogRequest request;
    request.save = false;
    request.filter = filter;
    request.fileName = fileName;
    request.mustExist = mustExist;
    return RunDialog(request);
}

QString ShowSaveDialog(const QString& filter, const QString& fileName) {
    FileDialogRequest request;
    request.save = true;
    request.filter = filter;
    request.fileName = fileName;
    request.mustExist = false;
    return RunDialog(request);
}

void SetFileDialogHook(FileDialogHook hook) { Hook() = std::move(hook); }

}  // namespace meridant
