#pragma once
#include "engine/core/Component.h"

#include <functional>

namespace DevAroridi {

// The pause overlay of a race ("PauseInGameDialog"): time and sound stop while it shows;
// "ReturnGame" goes on, "ExitGame" leaves the race, "Settings" opens the settings.
class PauseDialog : public engine::Component {
public:
    // The settings overlay; the menus fill it at start-up.
    static std::function<void()> OpenSettings;

    void Init();
    void Show();
    void Close();
    void Exit();
    static void Pause();
    static void UnPause();

private:
    bool haveInit_ = false;
};

} // namespace DevAroridi
