#pragma once
#include "engine/core/Component.h"

namespace DevAroridi {

// Rewarded videos. It carries the two flags that tell the server, on the next matching
// request, that a watched video paid for it.
// The services subsystem fills it in (the advert networks); until then only the flags exist.
class AdManager : public engine::Component {
public:
    static AdManager* Instance;

    // A video paid for the next race start or tuning.
    bool HaveFinishedVideoForFree = false;
    // A video paid for double experience of the race just finished.
    bool HaveFinishedVideoForDoubleExp = false;

    void Awake() override { Instance = this; }
    void OnDestroy() override {
        if (Instance == this) Instance = nullptr;
    }
    ~AdManager() override {
        if (Instance == this) Instance = nullptr;
    }
};

} // namespace DevAroridi
