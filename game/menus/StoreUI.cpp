#include "game/menus/StoreUI.h"

#include "game/ui/UIManager.h"

namespace DevAroridi {

engine::SingleInstance<StoreUI> StoreUI::Instance;

StoreUI* StoreUI::GetInstance() {
    if (!Instance && UIManager::GetUIRoot()) Instance = &UIManager::AttachOverlay<StoreUI>("StoreUI");
    return Instance;
}

// The menus subsystem fills this in.
void StoreUI::OnSelectFuel() { ++onSelectFuelCalls; }

} // namespace DevAroridi
