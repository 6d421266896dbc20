#pragma once
#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/core/SingleInstance.h"

namespace DevAroridi {

enum class StoreItemType : int { Fuel = 1 };

// The store overlay: a full tank of fuel for gold. Its tab row holds the fuel tab, its item
// row the one fuel item; both are rebuilt on every show.
class StoreUI : public engine::Component {
public:
    static engine::SingleInstance<StoreUI> Instance;

    engine::Ref<engine::GameObject> ItemTypeTemplate;
    engine::Ref<engine::GameObject> ItemTemplate;

    // Made on first use under the UI root's child "StoreUI"; none without a UI.
    static StoreUI* GetInstance();
    void Init();
    // Opens the store on the tab of `firstShowType`, or closes it.
    void Show(bool show, StoreItemType firstShowType = StoreItemType::Fuel);
    // Builds the fuel row (the fuel tab, and after a fuel purchase while open: the next price).
    void OnSelectFuel();

    void Awake() override { Instance = this; }

private:
    bool haveInit_ = false;
};

} // namespace DevAroridi
