#pragma once
// The sections of the printed report. Each prints on ReportPrinter, which must hold an open
// print job positioned at the top of a fresh page, and returns with its last page's footer
// printed and a new page started. A section that reads a page of the program builds that page
// without showing it (its load fills every control from the configuration in the current
// language) and releases it when the section ends, also when a printing error ends it early.
//
// Errors are not handled here: a failure of the printer propagates as an exception to the
// report driver, which abandons the run.
#include <cstdint>
#include <vector>

namespace meridant {

// The used channels in ascending order of number, five blocks of eleven lines to a page.
void Prt_UHFChannel();
// The blocks of page `page` (from 1): entries perPage x (page - 1) up to, but not including,
// the smaller of `count` and perPage x page of the sorted channel numbers. A block that would
// reach into the footer (the title block or its rows took further lines) goes on to a page of
// its own. The channel editor whose captions and lists the blocks use must be loaded
// (Prt_UHFChannel loads it).
void Prt_ChannelPage(const std::vector<int16_t>& numbers, int page, int count, int perPage);

// The function options page, one page.
void Prt_Option();
// The DTMF page, one page.
void Prt_DTMF();
// The 2-tone page with the used entries of its code list, one page.
void Prt_2Tone();
// The 5-tone settings, information codes and code list, over as many pages as the list needs.
void Prt_5Tone();
// The 128 entries of the communication book in three column groups, one page.
void Prt_CommBook();
// The radio information page, one page.
void Prt_EMG();
// The emergency alarm page, one page.
void Prt_Alert();

}  // namespace meridant
