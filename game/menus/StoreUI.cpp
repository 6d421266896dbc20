/*
 * Opens the store over the front end and builds its contents by cloning two hidden templates. Show
 * rebuilds the tab row and selects its tab, whose action calls OnSelectFuel to rebuild the item
 * row. Opening sets the front end's current sub-screen aside and closing brings it back, so the
 * two calls belong in pairs.
 */
#include "game/menus/StoreUI.h"

#include "game/frame/SoundPlayer.h"
#include "game/frame/Utility.h"
#include "game/menus/StartGameUI.h"
#include "game/menus/StoreItem.h"
#include "game/menus/StoreItemTypeButton.h"
#include "game/ui/UIManager.h"

#include "engine/core/Transform.h"
#include "engine/ui/Button.h"

namespace DevAroridi {

engine::SingleInstance<StoreUI> StoreUI::Instance;

namespace {

// Every child of the template's parent but the template goes at once, so that a rebuilt row
// never meets the old one.
void RemoveAllBut(engine::GameObject& keep) {
    engine::Transform* parent = keep.transform().parent();
    if (!parent) return;
    for (engine::Transform* child : Utility::GetAllChild(parent))
        if (&child->gameObject() != &keep) engine::DestroyImmediate(&child->gameObject());
}

engine::GameObject* CloneBeside(engine::GameObject& templateGo) {
    engine::GameObject* clone = engine::Instantiate(&templateGo, templateGo.transform().parent());
    // The templates are kept inactive and a clone starts in the same state, so it has to be
    // switched on.
    clone->SetActive(true);
    clone->transform().set_localScale(engine::Vector3::one);
    return clone;
}

} // namespace

StoreUI* StoreUI::GetInstance() {
    if (!Instance && UIManager::GetUIRoot()) Instance = &UIManager::AttachOverlay<StoreUI>("StoreUI");
    // Called on every access, because Awake only sets Instance; after the first time haveInit_
    // makes it return at once, so the Return button gets a single listener.
    if (Instance) Instance->Init();
    return Instance;
}

void StoreUI::Init() {
    if (haveInit_) return;
    haveInit_ = true;
    Instance = this;
    ItemTypeTemplate = &UIManager::RequireUI("ItemTypeTemplate", &gameObject());
    ItemTemplate = &UIManager::RequireUI("ItemTemplate", &gameObject());
    ItemTypeTemplate->SetActive(false);
    ItemTemplate->SetActive(false);
    UIManager::RequireUI<engine::Button>("ReturnButton", &gameObject()).onClick.AddListener(this, [this] {
        Show(false);
        SoundPlayer::PlayCancelSound();
    });
}

void StoreUI::Show(bool show, StoreItemType firstShowType) {
    gameObject().SetActive(show);
    // Closing leaves the rows in place; the next opening clears them.
    if (!show) {
        if (StartGameUI::Instance) StartGameUI::Instance->ShowCurrentUI();
        return;
    }
    RemoveAllBut(*ItemTypeTemplate);
    CloneBeside(*ItemTypeTemplate)->AddComponent<StoreItemTypeButton>()->Init(StoreItemType::Fuel);
    if (StartGameUI::Instance) StartGameUI::Instance->HideCurrentUI();
    // Only the fuel tab exists: its index is the type's position among the tabs.
    (void)firstShowType;
    // The tab must already exist here. The item row is not built directly: it comes from the
    // selected tab's action.
    MutexButton::SelectFirstButton<StoreItemTypeButton>(0);
}

void StoreUI::OnSelectFuel() {
    // The row is replaced instead of updated, so the new item's Init reads the current price.
    RemoveAllBut(*ItemTemplate);
    CloneBeside(*ItemTemplate)->AddComponent<StoreItem>()->Init(StoreItemType::Fuel, 0);
}

} // namespace DevAroridi
