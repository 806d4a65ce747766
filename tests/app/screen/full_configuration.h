#pragma once
// A configuration that shows the most: model VIROVI (every page, list and code list), every
// channel, FM and AM entry in use, every list of codes full, every text at its longest and
// written with the widest characters it may hold, so that each window shows its widest texts.
#include <QString>

namespace meridant::test {

// Of `candidates`, the character that is widest in the fonts the windows use (the pages' font
// and the main window's font of the current language).
QChar WidestChar(const QString& candidates);
// `length` characters of `candidates`, alternating its widest two (a code that repeats a tone
// holds the repeat symbol instead, so no tone follows itself).
QString WidestText(const QString& candidates, int length);

// Replaces the configuration in memory (CurData, Channels, RadioInfo) by the one above, for the
// current language and model. Channels numbered 1 and 2 differ in their tones and signalling,
// so that between them the channel dialog shows every list it stacks.
void FillFullConfiguration();

}  // namespace meridant::test
