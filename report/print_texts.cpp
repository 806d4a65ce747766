/*
 * Keeps the wording of the dialog and the report in two global tables and fills both in one pass.
 * Until InitPrintText has run, every entry is an empty string, so a caption read earlier comes out
 * blank. Both languages stay loaded, so switching between them is only a change of index, and a
 * second run assigns the same values again.
 */
#include "report/print_texts.h"

namespace meridant {

PrintTexts PrintText;
QString OnOffText[3][3];

namespace {

// Taking the array by reference fixes its length at three: a text of another size does not
// compile.
void SetBoth(QString (&text)[3], const QString& english, const QString& chinese) {
    text[0].clear();
    text[1] = english;
    text[2] = chinese;
}

}  // namespace

void InitPrintText() {
    SetBoth(PrintText.FileName, QStringLiteral("File Name"), QStringLiteral("文件名"));
    // Qt turns the letter after & into the button's Alt shortcut; the Chinese caption adds it in
    // brackets, so Alt+A serves both languages.
    SetBoth(PrintText.SelectAll, QStringLiteral("Select &All"), QStringLiteral("选择所有(&A)"));
    SetBoth(PrintText.ClearAll, QStringLiteral("&Clear All"), QStringLiteral("清除所有(&C)"));
    SetBoth(PrintText.Set, QStringLiteral("&Set"), QStringLiteral("设置(&S)"));
    SetBoth(PrintText.ItemChannel, QStringLiteral("Channel Infomation"),
            QStringLiteral("信道信息"));
    SetBoth(PrintText.ItemVHFChannel, QStringLiteral("VHF Channel Infomation"),
            QStringLiteral("VHF信道信息"));
    SetBoth(PrintText.ItemRadioChannel, QStringLiteral("Radio Channel Infomation"),
            QStringLiteral("Radio信道信息"));
    SetBoth(PrintText.ItemOption, QStringLiteral("Option"), QStringLiteral("功能设定"));
    SetBoth(PrintText.ItemDTMF, QStringLiteral("DTMF"), QStringLiteral("DTMF"));
    SetBoth(PrintText.Item2Tone, QStringLiteral("2Tone"), QStringLiteral("2Tone"));
    SetBoth(PrintText.Item5Tone, QStringLiteral("5Tone"), QStringLiteral("5Tone"));
    SetBoth(PrintText.ItemCommBook, QStringLiteral("Communication Book"), QStringLiteral("通信簿"));
    SetBoth(PrintText.ItemEmbedded, QStringLiteral("Embedded Message"), QStringLiteral("嵌入信息"));
    SetBoth(PrintText.Title, QStringLiteral("MERIDANT Radio Programming Information"),
            QStringLiteral("MERIDANT 对讲机编程信息"));
    SetBoth(PrintText.OK, QStringLiteral("&OK"), QStringLiteral("确定(&O)"));
    SetBoth(PrintText.Cancel, QStringLiteral("&Cancel"), QStringLiteral("取消(&C)"));
    SetBoth(PrintText.ModelType, QStringLiteral("Model Type"), QStringLiteral("机型类型"));
    SetBoth(PrintText.Frequency, QStringLiteral("Frequency"), QStringLiteral("频率"));
    SetBoth(PrintText.SelectWarning, QStringLiteral("Please select printing items."),
            QStringLiteral("请选择打印项目。"));

    for (auto& row : OnOffText) {
        for (QString& text : row) text.clear();
    }
    // Value 1 in Chinese reads row 2, column 2; value 2 would need row 3, past the end, so the
    // range must be checked before indexing.
    OnOffText[1][1] = QStringLiteral("OFF");
    OnOffText[1][2] = QStringLiteral("关");
    OnOffText[2][1] = QStringLiteral("ON");
    OnOffText[2][2] = QStringLiteral("开");
}

}  // namespace meridant
