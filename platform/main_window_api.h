#pragma once
// The main window's public methods, as the subsystems below it call them. The main window
// implements this interface; tests install a recording fake.

namespace meridant {

class MainWindowApi {
public:
    virtual ~MainWindowApi() = default;

    virtual void Form_ReLoad() = 0;
    virtual void LoadShowByModel() = 0;
    virtual void ReShowListByData() = 0;
    virtual void ReShowRadioListByData() = 0;
    virtual void ReShowAMListByData() = 0;
    virtual void ShowListByData() = 0;
    virtual void LoadShowTree() = 0;
    // Redraws the row of channel number `channelNo` (1..206) in grid `gridIndex`; every caller
    // passes grid 0, the channel grid.
    virtual void ReShowGrid(int gridIndex, int channelNo) = 0;
};

// The registered main window, or nullptr before it exists (and in tests without a fake).
MainWindowApi* MainWindow();
void SetMainWindow(MainWindowApi* window);

}  // namespace meridant
