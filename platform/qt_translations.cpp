#include "platform/qt_translations.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QTranslator>
#include <memory>

namespace meridant {

namespace {

struct QtLanguage {
    std::unique_ptr<QTranslator> translator;
    QLocale::Language language = QLocale::English;
    QString folder;
};

QtLanguage& Current() {
    static QtLanguage current;
    return current;
}

QString& FolderOverride() {
    static QString folder;
    return folder;
}

// The locale of the formats for `language`: the system's when it speaks English (or is the
// plain C locale) for the English program; otherwise the language's own (Chinese: zh_CN).
QLocale FormatLocale(QLocale::Language language) {
    const QLocale system = QLocale::system();
    if (language == QLocale::English || language == QLocale::C) {
        if (system.language() == QLocale::English || system.language() == QLocale::C) {
            return system;
        }
        return QLocale(QLocale::English);
    }
    return QLocale(language);
}

}  // namespace

QString QtTranslationsFolder() {
    if (!FolderOverride().isEmpty()) return FolderOverride();
    return QLibraryInfo::path(QLibraryInfo::TranslationsPath);
}

void SetQtTranslationsFolder(const QString& folder) { FolderOverride() = folder; }

bool UseQtLanguage(QLocale::Language language) {
    QLocale::setDefault(FormatLocale(language));
    if (QCoreApplication::instance() == nullptr) return false;
    QtLanguage& current = Current();
    const QString folder = QtTranslationsFolder();
    const bool english = language == QLocale::English || language == QLocale::C;
    // Installing or removing a translation retranslates every window: only on a real change.
    if (current.language == language && (english || current.translator) &&
        current.folder == folder) {
        return true;
    }
    if (current.translator) {
        QCoreApplication::removeTranslator(current.translator.get());
        current.translator.reset();
    }
    current.language = language;
    current.folder = folder;
    if (english) return true;  // Qt's texts are written in English

    auto translator = std::make_unique<QTranslator>();
    // "qtbase" holds the texts of the widgets, the dialogs and the printer dialog.
    if (!translator->load(QLocale(language), QStringLiteral("qtbase"), QStringLiteral("_"),
                          folder) ||
        !QCoreApplication::installTranslator(translator.get())) {
        return false;
    }
    current.translator = std::move(translator);
    return true;
}

}  // namespace meridant
