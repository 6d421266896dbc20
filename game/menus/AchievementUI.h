#pragma once
#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/core/SingleInstance.h"

namespace DevAroridi {

// The achievement list: each achievement's name, description, progress and reward; the ones
// not yet won are greyed.
class AchievementUI : public engine::Component {
public:
    static engine::SingleInstance<AchievementUI> Instance;

    engine::Ref<engine::GameObject> ItemTemplate;

    // Made on first use under the UI root's child "AchievementUI"; none without a UI.
    static AchievementUI* GetInstance();
    void Init();
    void Show(bool show);
    void Close();

    void Awake() override { Instance = this; }

private:
    void RemoveRows();
    bool haveInit_ = false;
};

// One row of the achievement list.
class AchievementUIItem : public engine::Component {
public:
    void Init(int achievementIndex);
};

} // namespace DevAroridi
