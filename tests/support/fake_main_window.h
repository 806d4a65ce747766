#pragma once
// A main window that records every call made to it, registered as the main window for the
// lifetime of the object (the previous one is restored afterwards).
#include <QString>
#include <QStringList>
#include <vector>

#include "platform/main_window_api.h"

namespace meridant {

class FakeMainWindow : public MainWindowApi {
public:
    struct Call {
        QString name;
        std::vector<int> args;
        bool operator==(const Call&) const = default;
    };

    FakeMainWindow();
    ~FakeMainWindow() override;
    FakeMainWindow(const FakeMainWindow&) = delete;
    FakeMainWindow& operator=(const FakeMainWindow&) = delete;

    void Form_ReLoad() override;
    void LoadShowByModel() override;
    void ReShowListByData() override;
    void ReShowRadioListByData() override;
    void ReShowAMListByData() override;
    void ShowListByData() override;
    void LoadShowTree() override;
    void ReShowGrid(int gridIndex, int channelNo) override;

    const std::vector<Call>& Calls() const { return calls_; }
    // The calls as texts: "LoadShowTree", "ReShowGrid(0,5)".
    QStringList CallTexts() const;
    // How often the method `name` was called.
    int Count(const QString& name) const;
    bool Called(const QString& name) const { return Count(name) > 0; }
    void Clear() { calls_.clear(); }

private:
    void Record(const char* name, std::vector<int> args = {});

    std::vector<Call> calls_;
    MainWindowApi* previous_;
};

}  // namespace meridant
