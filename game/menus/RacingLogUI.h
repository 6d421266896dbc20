#pragma once
#include "game/data/RacingEvent.h"
#include "game/garage/ViewGarage.h"

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/core/SingleInstance.h"

#include <string>

namespace DevAroridi {

// The racing log: the current car's recent ghost races, newest first; showing it marks the
// newest as seen (the main menu's badge).
class RacingLogUI : public engine::Component {
public:
    static engine::SingleInstance<RacingLogUI> Instance;
    static constexpr const char* NewRacingLogKey = "NewRacingLogKey";

    engine::Ref<engine::GameObject> messageTemplate;

    // Made on first use under the front end's child "RacingLogUI"; none without a UI.
    static RacingLogUI* GetInstance();
    void Init();
    void Show();
    void Close();
    // A newer event than the one last seen in this car's log.
    static bool HaveNewLog();
    static std::string GetRacingLogKey();

    void Awake() override { Instance = this; }

private:
    bool haveInit_ = false;
};

// A row of the racing log: what happened, the rival's name as a link to their car, and when.
class RacingMessageItem : public ViewGarage {
public:
    RacingEvent raceEvent;

    void Init(const RacingEvent& event, int index);
    // The row's text for an event (the rival's name as a link, markup in it escaped); empty
    // for an event type the log does not know.
    static std::string MessageText(const RacingEvent& event);
    void OnClickString(const std::string& link);
    void OnBeforeEnterGarage();
    void OnReturnFromGarage();
};

} // namespace DevAroridi
