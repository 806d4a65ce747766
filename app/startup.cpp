#include "app/startup.h"

#include <QLocale>
#include <QWidget>

#include "app/program_pages.h"
#include "channels/batch_items.h"
#include "link/exchange/factory_test_data.h"
#include "link/exchange/identification.h"
#include "link/exchange/radio_exchange.h"
#include "link/exchange/radio_link.h"
#include "link/transport/port_list.h"
#include "mainwin/main_window.h"
#include "model/band_checks.h"
#include "model/language.h"
#include "model/message_tables.h"
#include "model/model_band.h"
#include "model/new_document.h"
#include "model/program_settings.h"
#include "model/program_startup.h"
#include "model/record_defaults.h"
#include "platform/app_paths.h"
#include "platform/message_box_window.h"
#include "report/print_texts.h"

namespace meridant {

QWidget* NewProgramWindow() {
    auto* window = new frmMain();
    window->Link().Serve(TheExchange());
    return window;
}

QWidget* Main(const MainWindowFactory& createMainWindow) {
    return Main(createMainWindow, QLocale::system().name());
}

QWidget* Main(const MainWindowFactory& createMainWindow, const QString& systemLocaleName) {
    // Every message box from here on shows on the screen.
    InstallMessageBoxWindow();

    // Switches: nothing in the program turns them on.
    NoFactoryFile = false;
    HelpFileOn = false;
    PrintMenuOn = false;
    InitOnNew = false;

    // The user's locale is left alone: numbers are always read and written with ".".
    SetLanguage(LangIndexForLocale(systemLocaleName));

    ProgrammingPassword.clear();
    CurChannelNo = 0;

    FmLow = 76.0;
    FmHigh = 108.0;
    AmLow = 118.0;
    AmHigh = 136.0;

    RadioModelCode = QStringLiteral("RIDANT");
    ModelName = QStringLiteral("RIDANT");
    ModelDisplayName = ModelDisplayNameOf(ModelName);

    BandText = BandTextOf(0);
    BandIndex = 0;
    RadioVersion = QStringLiteral("V100");
    ParseBandLimits();

    // Only one platform version skipped the port test; this is never it.
    IsOsVersion60 = false;

    ReadProgramSettings();
    if (!IsOsVersion60 && !ComPortExists(ComPort)) ComPort = FirstComPort();
    WriteStartupSettings();

    // A new document clears the killed and stunned flags of the last identification, and
    // starts without the test bytes of the previous document.
    SetRadioFlagsReset([] {
        RadioKilled = false;
        RadioStunned = false;
        ClearTestDataForNewDocument();
    });

    ResetViewState();
    NewData();
    InitEmbeddedInfoDefaults();
    InitMessageTexts();
    InitButtonCaptions();
    InitPrintText();
    // The factory test-data mode is decided once the first document exists and before the
    // main window opens; its page, like every page, is opened by name from the page table.
    CheckTestDataMode();
    InstallProgramPages();

    if (HelpFileOn) {
        AppHelpFile = AppFile(LangIndex == 2 ? QStringLiteral("\\DOZAZUDEZ.ada")
                                             : QStringLiteral("\\ZODEZIZOD.odo"));
    }

    LoadBatchFunFile();

    QWidget* window = createMainWindow ? createMainWindow() : nullptr;
    if (window != nullptr) window->show();
    return window;
}

}  // namespace meridant
