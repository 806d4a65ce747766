#pragma once
// The built-in bilingual messages of the radio link, the main window's commands and the data
// files. Every table is indexed by the language slot (1 English, 2 Chinese; element 0 holds
// nothing); TransferTitle is indexed by the operation (1 read, 2 write) first.
#include <QString>

namespace meridant {

struct MessageTables {
    QString TransferTitle[3][3];
    QString ProgressLabelText[3];
    QString ReadConfirmText[3];
    QString WriteConfirmText[3];
    QString ModelWrongText[3];
    QString RadioKilledText[3];
    QString RadioStunnedText[3];
    QString VersionWrongText[3];
    QString BandWrongText[3];
    QString DataClearedText[3];
    QString FileErrorText[3];
    QString OverwriteText[3];
    QString ModifiedText[3];
    QString DataFileText[3];
    QString FreqDataClearedText[3];
    QString WarningText[3];
};

extern MessageTables MsgTables;

// Fills MsgTables with the program's messages.
void InitMessageTexts();

// The entry of a bilingual table for the current language (LangIndex).
const QString& CurrentMsg(const QString (&table)[3]);

}  // namespace meridant
