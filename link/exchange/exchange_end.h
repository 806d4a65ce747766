#pragma once
// What the end of an exchange hands over: after a read the configuration read from the radio
// becomes the document and the main window shows it, after a radio-information read the
// radio-information page shows what was read, and in every case the user is told the result.
#include <cstdint>
#include <functional>

namespace meridant {

class ExchangeQuestions;

// How an exchange ended.
struct ExchangeEnd {
    int32_t op = 0;                // the operation (kComm...)
    bool ok = false;               // ended as successful
    bool testDataWritten = false;  // a factory write: its test data read back equal
};

// The end of an exchange as the user sees it, told through `questions`:
// - a successful read: the radio's identification and the image are taken over as a new,
//   untitled document "new.dat" with no unsaved changes, the main window shows it, text 2004
//   (a band variant the program does not know takes nothing over: text 2006);
// - a successful write: text 2005, with text 2009 besides in the factory test-data mode when
//   the test data were not written;
// - a successful radio-information read: RadioInfo from the image, then the radio-information
//   page;
// - a failure: text 2006, 2007 or 2008 by operation; the configuration is not touched.
void ConcludeExchange(const ExchangeEnd& end, ExchangeQuestions& questions);

// Shows the radio-information page modally at the successful end of a radio-information read.
// The page belongs to a higher layer, which installs the service; without one nothing is shown.
using RadioInfoPageService = std::function<void()>;
void SetRadioInfoPageService(RadioInfoPageService service);

}  // namespace meridant
