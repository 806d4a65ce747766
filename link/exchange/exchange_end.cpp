#include "link/exchange/exchange_end.h"

#include <utility>

#include "link/exchange/comm_operation.h"
#include "link/exchange/exchange_questions.h"
#include "link/exchange/identification.h"
#include "link/image/radio_image.h"
#include "model/data_files.h"
#include "model/language.h"
#include "model/new_document.h"
#include "platform/main_window_api.h"

namespace meridant {

namespace {

RadioInfoPageService infoPageService;

// The configuration read becomes the document, and the main window shows it. False, nothing
// taken over, for a band variant the program does not know (`questions` were told so).
bool AdoptReadDocument(ExchangeQuestions& questions) {
    if (!AdoptRadioIdent(questions)) return false;
    GetCommData();
    IsUntitled = true;
    DataFileName = QStringLiteral("new.dat");
    CopyDataToFileImage();
    if (MainWindowApi* window = MainWindow()) {
        window->LoadShowByModel();
        window->ReShowListByData();
        window->ReShowRadioListByData();
        window->ReShowAMListByData();
    }
    return true;
}

}  // namespace

void ConcludeExchange(const ExchangeEnd& end, ExchangeQuestions& questions) {
    if (!end.ok) {
        static const std::pair<int32_t, int> failureTexts[] = {
            {kCommRead, 2006}, {kCommWrite, 2007}, {kCommInfo, 2008}};
        for (const auto& [operation, text] : failureTexts)
            if (operation == end.op) questions.Tell(LangText(text), MsgIcon::None);
        return;
    }
    switch (end.op) {
        case kCommRead:
            questions.Tell(LangText(AdoptReadDocument(questions) ? 2004 : 2006), MsgIcon::None);
            break;
        case kCommWrite:
            // In the factory test-data mode a write whose test data did not read back equal
            // (the factory handshake went unanswered, or the link was restarted before the
            // test-data write) says so.
            if (TestModeOn && !end.testDataWritten)
                questions.Tell(LangText(2005) + QStringLiteral("\r\n") + LangText(2009),
                               MsgIcon::Exclamation);
            else
                questions.Tell(LangText(2005), MsgIcon::None);
            break;
        case kCommInfo:
            GetCommDataByRadioInfo();
            if (infoPageService) {
                const RadioInfoPageService service = infoPageService;
                service();
            }
            break;
        default:
            break;
    }
}

void SetRadioInfoPageService(RadioInfoPageService service) { infoPageService = std::move(service); }

}  // namespace meridant
