/*
 * Holds the bilingual texts and hands out the one for the current language. InitMessageTexts
 * writes both languages into the shared MsgTables, and CurrentMsg picks one string from a given
 * table by the language slot. A lookup made before InitMessageTexts has run yields an empty text,
 * since MsgTables starts with null strings.
 */
#include "model/message_tables.h"

#include "model/language.h"

namespace meridant {

MessageTables MsgTables;

namespace {

// Takes a reference to exactly three strings, so a table of another length does not compile.
// Element 0 is not assigned and stays null.
void Fill(QString (&table)[3], const QString& english, const QString& chinese) {
    table[1] = english;
    table[2] = chinese;
}

}  // namespace

void InitMessageTexts() {
    MessageTables& m = MsgTables;
    // The first index is the operation, so TransferTitle[1][2] becomes the Chinese read title; row
    // 0 is not filled.
    Fill(m.TransferTitle[1], QStringLiteral("Read data from radio"),
         QStringLiteral("从对讲机读取数据"));
    Fill(m.TransferTitle[2], QStringLiteral("Write data to radio"),
         QStringLiteral("向对讲机写入数据"));
    Fill(m.ProgressLabelText, QStringLiteral("Completion percentage:"),
         QStringLiteral("完成进度:"));
    Fill(m.ReadConfirmText, QStringLiteral("Read data from radio.\r\nDo you wish continue?"),
         QStringLiteral("从对讲机读取数据。\r\n是否继续？"));
    Fill(m.WriteConfirmText, QStringLiteral("Write data to radio.\r\nDo you wish continue?"),
         QStringLiteral("向对讲机写入数据。\r\n是否继续？"));
    Fill(m.ModelWrongText, QStringLiteral("Model type is wrong. Overwrite?"),
         QStringLiteral("机型类型错误。"));
    Fill(m.RadioKilledText, QStringLiteral("Radio is killed,can't be written!"),
         QStringLiteral("对讲机被遥毙，不能写入！"));
    Fill(m.RadioStunnedText, QStringLiteral("Radio is fainted,can't be written!"),
         QStringLiteral("对讲机被遥晕，不能写入！"));
    Fill(m.VersionWrongText, QStringLiteral("Version is wrong. Overwrite?"),
         QStringLiteral("版本错误。"));
    Fill(m.BandWrongText, QStringLiteral("Frequencys is wrong!"), QStringLiteral("频段类型错误！"));
    Fill(m.DataClearedText, QStringLiteral("All data will be cleared."),
         QStringLiteral("所有数据将被清空。"));
    Fill(m.FileErrorText, QStringLiteral("file error."), QStringLiteral("文件错误。"));
    Fill(m.OverwriteText, QStringLiteral("file will be Overwrite,Continue?"),
         QStringLiteral("文件将被覆盖，是否继续？"));
    Fill(m.ModifiedText, QStringLiteral("File has been modify,save it now?"),
         QStringLiteral("当前文件已被修改，是否现在保存？"));
    Fill(m.DataFileText, QStringLiteral("Data File"), QStringLiteral("数据文件"));
    Fill(m.FreqDataClearedText, QStringLiteral("Frequency data will be cleared."),
         QStringLiteral("频率数据将被清除。"));
    Fill(m.WarningText, QStringLiteral("Warning"), QStringLiteral("警告"));
}

// The result refers into the caller's table, so it must not outlive that table, and refilling the
// table changes the text seen through it.
const QString& CurrentMsg(const QString (&table)[3]) { return table[LangSlot()]; }

}  // namespace meridant
