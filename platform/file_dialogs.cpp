/*
 * Turns a request for a file name into one path, or an empty text. Both public Show functions fill
 * a request and pass it to one shared routine, which hands it to the installed hook if there is
 * one and otherwise builds, runs and reads a Qt dialog. That dialog gets its filter entries from
 * the text conversion here, and its file list through a proxy model that rewrites sizes and dates.
 * The hook is one value for the whole process, so it answers every later request until it is
 * replaced.
 */
#include "platform/file_dialogs.h"

#include <QFileDialog>
#include <QFileSystemModel>
#include <QHeaderView>
#include <QIdentityProxyModel>
#include <QLocale>
#include <QStringList>
#include <QTreeView>

#include "platform/modal_service.h"

namespace meridant {

namespace {

FileDialogHook& Hook() {
    static FileDialogHook hook;
    return hook;
}

// Columns of the file list.
constexpr int kNameColumn = 0;
constexpr int kSizeColumn = 1;
constexpr int kTypeColumn = 2;
constexpr int kDateColumn = 3;

// The file list with its sizes and dates in the default locale, which follows the program's
// language; the file model itself writes them in the system's locale.
class DefaultLocaleFileList : public QIdentityProxyModel {
public:
    using QIdentityProxyModel::QIdentityProxyModel;

    // Only the displayed text of two columns is replaced; every other role, column or source model
    // falls through to the base class. QLocale() is built anew on each call, so it follows a
    // changed default locale.
    QVariant data(const QModelIndex& index, int role) const override {
        const auto* files = qobject_cast<const QFileSystemModel*>(sourceModel());
        if (role == Qt::DisplayRole && files != nullptr) {
            // The file model understands only its own indexes, so the proxy's index is translated
            // first.
            const QModelIndex source = mapToSource(index);
            if (index.column() == kDateColumn) {
                return QLocale().toString(files->lastModified(source), QLocale::ShortFormat);
            }
            if (index.column() == kSizeColumn && !files->isDir(source)) {
                return QLocale().formattedDataSize(files->size(source));
            }
        }
        return QIdentityProxyModel::data(index, role);
    }
};

QString RunDialog(const FileDialogRequest& request) {
    if (Hook()) {
        // Calls a copy, so a hook that installs another one while it runs does not destroy itself.
        const FileDialogHook hook = Hook();
        return hook(request);
    }
    QFileDialog dialog(ModalParent());
    // Qt's own dialog, which speaks the program's language; a desktop's dialog would speak the
    // desktop's.
    dialog.setOption(QFileDialog::DontUseNativeDialog, true);
    // Comes after the native dialog is switched off, because the proxy and the tree view belong to
    // Qt's own widgets.
    FitFileDialogToLanguage(dialog);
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

void FitFileDialogToLanguage(QFileDialog& dialog) {
    // The dialog owns the proxy and deletes it.
    dialog.setProxyModel(new DefaultLocaleFileList(&dialog));
    auto* view = dialog.findChild<QTreeView*>(QStringLiteral("treeView"));
    if (view == nullptr) return;
    // The name takes the room left; the other columns are as wide as their texts.
    QHeaderView* header = view->header();
    // A stretched last section would override the resize mode set for the date column below.
    header->setStretchLastSection(false);
    header->setSectionResizeMode(kNameColumn, QHeaderView::Stretch);
    for (const int column : {kSizeColumn, kTypeColumn, kDateColumn}) {
        header->setSectionResizeMode(column, QHeaderView::ResizeToContents);
    }
}

QString DialogFilterText(const QString& filter) {
    const QStringList parts = filter.split(u'|');
    QStringList entries;
    // Takes parts in pairs: "A|*.a|B" yields only "A (*.a)", and an empty filter yields no entry.
    for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
        const QString description = parts[i].trimmed();
        QStringList patterns = parts[i + 1].split(u';', Qt::SkipEmptyParts);
        for (QString& pattern : patterns) pattern = pattern.trimmed();
        // Patterns are rejoined with spaces: "Images|*.png; *.jpg" becomes "Images (*.png *.jpg)".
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
    // Matters only to a hook, since the real save dialog does not read it.
    request.mustExist = false;
    return RunDialog(request);
}

void SetFileDialogHook(FileDialogHook hook) { Hook() = std::move(hook); }

}  // namespace meridant
