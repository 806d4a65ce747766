#pragma once
// The progress window of a read or a write: a bar from 0 to 100 and the percentage, no
// buttons. The exchange sends its first frame once the window is loaded; the window stays open
// (the close box and Escape do nothing) until the end of the exchange unloads it.
#include <QDialog>
#include <cstdint>

class QLabel;
class QProgressBar;

namespace meridant {

class FrmProgress : public QDialog {
    Q_OBJECT
public:
    explicit FrmProgress(QWidget* parent = nullptr);

    // Controls, by their names in the program.
    QProgressBar* ProgressBar1 = nullptr;
    QLabel* Label1 = nullptr;
    QLabel* Label2 = nullptr;

    // Captions by operation and language, the bar at 0.
    void Form_Load();
    // Shows `rValue` percent on the bar and as "<rValue>%". False, and nothing changes, for a
    // value outside 0..100 (the exchange's questions then tell SetProgressValueError).
    bool SetProgressValue(int32_t rValue);

    // Closes the window for good (the end of the exchange).
    void Unload();

    void reject() override;

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    bool unloading_ = false;
};

// Loads a new progress window (one still loaded is unloaded first).
FrmProgress* LoadProgressWindow();
// Shows the loaded `window` modally through RunModal until the end of the exchange unloads it.
// A window unloaded already (the exchange ended at its first frame) is not shown.
void ShowProgressWindow(FrmProgress* window);
// The loaded progress window, or nullptr.
FrmProgress* LoadedProgressWindow();
// Unloads the progress window when one is loaded (ends its modal display).
void UnloadProgressWindow();

}  // namespace meridant
