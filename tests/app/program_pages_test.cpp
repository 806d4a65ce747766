// The program's page table: every page it names is built by its factory as the window of that
// name, loaded and not shown, with the given parent; every page opens through the page service
// and is gone once it has closed; no name is in the table twice.
#include "app/program_pages.h"

#include <gtest/gtest.h>

#include <QDialog>
#include <QPointer>
#include <QSet>
#include <memory>

#include "model/document_fixture.h"
#include "model/language.h"
#include "model/message_tables.h"
#include "platform/modal_service.h"
#include "report/print_texts.h"

namespace meridant::test {
namespace {

class ProgramPagesTest : public DocumentTest {
protected:
    void SetUp() override {
        DocumentTest::SetUp();
        ASSERT_TRUE(folder->CopyLanguageFiles());
        SetLanguage(1);
        InitMessageTexts();
        InitButtonCaptions();
        InitPrintText();
        InstallProgramPages();
    }
    void TearDown() override {
        SetModalHook({});
        DocumentTest::TearDown();
    }
};

TEST_F(ProgramPagesTest, EveryPageIsBuiltLoadedAndUnshownUnderItsName) {
    QSet<QString> names;
    QWidget parent;
    for (const ProgramPage& page : ProgramPageTable()) {
        const QString name = QString::fromLatin1(page.name);
        SCOPED_TRACE(name.toStdString());
        EXPECT_FALSE(names.contains(name));
        names.insert(name);
        std::unique_ptr<QDialog> dialog(page.factory(&parent));
        ASSERT_NE(dialog, nullptr);
        EXPECT_EQ(QString::fromLatin1(dialog->metaObject()->className()),
                  QStringLiteral("meridant::") + name);
        EXPECT_EQ(dialog->objectName(), name);
        EXPECT_EQ(dialog->parentWidget(), &parent);
        EXPECT_FALSE(dialog->windowTitle().isEmpty());  // loaded
        EXPECT_FALSE(dialog->isVisible());
    }
}

TEST_F(ProgramPagesTest, EveryPageOpensAndClosesThroughThePageService) {
    for (const ProgramPage& page : ProgramPageTable()) {
        const QString name = QString::fromLatin1(page.name);
        SCOPED_TRACE(name.toStdString());
        ASSERT_TRUE(IsPageRegistered(name));
        QString opened;
        QPointer<QDialog> shown;
        SetModalHook([&](QDialog* dialog) {
            opened = dialog->objectName();
            shown = dialog;
            dialog->reject();
            return dialog->result();
        });
        EXPECT_EQ(OpenPage(name), int(QDialog::Rejected));
        EXPECT_EQ(opened, name);
        EXPECT_TRUE(shown.isNull());  // deleted once closed
    }
}

}  // namespace
}  // namespace meridant::test
