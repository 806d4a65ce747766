#pragma once
// The bilingual texts of the print selection dialog and of the printed report. Each text is an
// array indexed by LangIndex: 1 English, 2 Chinese; element 0 stays empty.
#include <QString>

namespace meridant {

struct PrintTexts {
    QString FileName[3];
    QString SelectAll[3];
    QString ClearAll[3];
    QString Set[3];
    QString ItemChannel[3];
    QString ItemVHFChannel[3];
    QString ItemRadioChannel[3];
    QString ItemOption[3];
    QString ItemDTMF[3];
    QString Item2Tone[3];
    QString Item5Tone[3];
    QString ItemCommBook[3];
    QString ItemEmbedded[3];
    QString Title[3];
    QString OK[3];
    QString Cancel[3];
    QString ModelType[3];
    QString Frequency[3];
    QString SelectWarning[3];
};

extern PrintTexts PrintText;

// The word printed for a two-state setting: OnOffText[value + 1][LangIndex], value 0 "OFF",
// value 1 "ON". Elements with an index 0 stay empty.
extern QString OnOffText[3][3];

// Fills PrintText and OnOffText for both languages. Called once at start-up.
void InitPrintText();

}  // namespace meridant
