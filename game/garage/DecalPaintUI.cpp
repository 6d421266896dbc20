/*
 * Runs the garage's decal editor: group tabs fill a library of pictures, and a click on a picture
 * adds a decal or changes the selected one. Touches become view directions from the camera and go
 * to DecalSystem, which holds the decals being edited; the scale and rotate tools act on its
 * currentDecal. Edits stay there until OnDoneCurrentDecal passes the list to GarageTuneUI. Show
 * prepares the panel, the camera and the gestures, and OnDisable undoes this and reloads the show
 * car from its record.
 */
#include "game/garage/DecalPaintUI.h"

#include "game/data/CommonUtility.h"
#include "game/data/ConfigFileManager.h"
#include "game/data/RewardType.h"
#include "game/data/TuneType.h"
#include "game/frame/GameDataManager.h"
#include "game/frame/LocalizeManager.h"
#include "game/frame/SoundPlayer.h"
#include "game/frame/StringFormat.h"
#include "game/garage/CarPaintUI.h"
#include "game/garage/DecalSystem.h"
#include "game/garage/GarageManager.h"
#include "game/garage/GarageOrbitCamera.h"
#include "game/garage/GarageTuneUI.h"
#include "game/net/NetHelper.h"
#include "game/ui/ActionConfirmUI.h"
#include "game/ui/MessageTextManager.h"
#include "game/ui/UIManager.h"
#include "game/ui/UtilityUI.h"
#include "game/vehicle/BaseCar.h"

#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "engine/input/TouchGestures.h"
#include "engine/render/Camera.h"
#include "engine/render/Texture.h"
#include "engine/ui/Button.h"
#include "engine/ui/RawImage.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"

#include <algorithm>

namespace DevAroridi {

engine::SingleInstance<DecalPaintUI> DecalPaintUI::Instance;

namespace {

constexpr int kDecalGroupReward = static_cast<int>(RewardType::DecalGroup);

// The car the decals are for: the player's car of the show car's model.
const PlayerCarData* TunedCar() {
    return GarageManager::Instance ? GarageManager::Instance->GetCurrentRealCarData() : nullptr;
}

// Ownership belongs to a car, not to the player: the same group can be open on one car and locked
// on another. Without a car it counts as locked.
bool OwnsGroup(const DecalGroup& group) {
    const PlayerCarData* car = TunedCar();
    if (!car) return false;
    const auto& owned = car->ownCarParts.DecalGroups;
    return std::find(owned.begin(), owned.end(), group.GroupIndex) != owned.end();
}

engine::Camera* EditorCamera() {
    GarageOrbitCamera* camera = GarageOrbitCamera::TheLookCarCamera();
    return camera ? camera->GetCamera() : nullptr;
}

engine::Vector2 ReferenceResolution() {
    return UIManager::Instance ? UIManager::Instance->ReferenceResolution() : engine::Vector2(1280, 720);
}

// Switches the text's parent, so whatever else hangs under that parent appears and disappears with
// the text.
void SetParentActive(const engine::Ref<engine::Text>& text, bool active) {
    if (!text) return;
    if (engine::Transform* parent = text->transform().parent()) parent->gameObject().SetActive(active);
}

} // namespace

DecalPaintUI::~DecalPaintUI() {}

// Covers a panel destroyed without a preceding OnDisable; after one the list is already empty and
// this does nothing.
void DecalPaintUI::OnDestroy() { UnbindGestures(); }

// --- Opening ---

void DecalPaintUI::Init() {
    // Show calls this at every opening, and a second run would bind each button twice.
    if (haveInit) return;
    Instance = this;
    allDecalGroups = ConfigFileManager::Instance().GetDecalGroups();
    engine::GameObject* self = &gameObject();
    DecalTypeTemplate = &UIManager::RequireUI("DecalTypeTemplate", self);
    DecalLibraryItemTemplate = &UIManager::RequireUI("DecalLibraryItemTemplate", self);
    UsedDecalItemTemplate = &UIManager::RequireUI("UsedDecalItemTemplate", self);
    DecalTypeTemplate->SetActive(false);
    DecalLibraryItemTemplate->SetActive(false);
    UsedDecalItemTemplate->SetActive(false);

    // Finds a button, binds a member function to its click and returns its object for later
    // lookups. The click lambda copies the handler pointer, because the parameter is gone by the
    // time of the click.
    auto bind = [&](const char* name, engine::GameObject* parent, void (DecalPaintUI::*handler)()) {
        engine::Button& b = UIManager::RequireUI<engine::Button>(name, parent);
        b.onClick.AddListener(this, [this, handler] { (this->*handler)(); });
        return &b.gameObject();
    };
    bind("ColorButton", self, &DecalPaintUI::OnColor);
    bind("DeleteButton", self, &DecalPaintUI::OnDeleteCurrent);
    bind("DeleteAllButton", self, &DecalPaintUI::OnDeleteAll);
    SwitchDecalByPartButtonGo = bind("SwitchDecalByPart", self, &DecalPaintUI::SwitchDecalByPart);
    DecalLibraryType = &UIManager::RequireUI("DecalLibraryType", self);
    DecalLibrary = &UIManager::RequireUI("DecalLibrary", self);
    // Has to be found before the lines below, which search for Rotate, Scale and OK inside it.
    EditorToolGo = &UIManager::RequireUI("DecalEditTools", self);
    RotateTool = &UIManager::RequireUI("Rotate", EditorToolGo.Get());
    ScaleTool = &UIManager::RequireUI("Scale", EditorToolGo.Get());
    bind("OK", EditorToolGo.Get(), &DecalPaintUI::OnDoneCurrentDecal);
    lockedInfoText = &UIManager::RequireUI<engine::Text>("lcokedInfoText", self);
    engine::GameObject* unlock = bind("UnlockDecalGroup", self, &DecalPaintUI::OnUnlockDecalGroup);
    unlockDecalGroupPriceText = &UIManager::RequireUI<engine::Text>("MoneyCost", unlock);
    decalCountText = &UIManager::RequireUI<engine::Text>("UsedDecalCountText", self);
    haveInit = true;
}

// InitUI comes before DecalSystem's Init because it destroys all used-decal rows, including any
// that Init might add. The count is read last, when DecalSystem has the car. From editing_ = true
// on, OnDisable has something to undo.
void DecalPaintUI::Show() {
    Init();
    InitUI();
    ShowDecalLibraryUI(true);
    if (GarageOrbitCamera* camera = GarageOrbitCamera::TheLookCarCamera())
        camera->SetLookAtHeightOffset(GarageOrbitCamera::decalHeightOffset);
    if (GarageManager::Instance) DecalSystem::Instance().Init(GarageManager::Instance->thisCar.Get(), true);
    BindGestures();
    editing_ = true;
    RefreshDecalCountText();
}

// Rebuilds the tabs at every opening. The old ones are destroyed at once, so they never stand
// beside the new.
void DecalPaintUI::InitUI() {
    if (EditorToolGo) EditorToolGo->SetActive(false);
    engine::GameObject* tabs =
        DecalTypeTemplate->transform().parent() ? &DecalTypeTemplate->transform().parent()->gameObject() : nullptr;
    RemoveAllChildExpectGO(tabs, DecalTypeTemplate.Get());
    DecalTypeButton* first = nullptr;
    for (const DecalGroup& group : allDecalGroups) {
        engine::GameObject* tab = engine::Instantiate(DecalTypeTemplate.Get(), DecalTypeTemplate->transform().parent());
        tab->SetActive(true);
        tab->transform().set_localScale(engine::Vector3::one);
        auto* button = tab->AddComponent<DecalTypeButton>();
        button->Init(group);
        // The starting tab is the one whose group number is 0, wherever it stands in the list:
        // with groups 3, 0, 5 it is the second.
        if (group.GroupIndex == 0) first = button;
    }
    // Clicked only after the loop, when all the tabs exist.
    if (first) first->OnClick();
    else engine::Log::Warning("No decal group has the number 0; no group is chosen");
    engine::Transform* rows = UsedDecalItemTemplate->transform().parent();
    RemoveAllChildExpectGO(rows ? &rows->gameObject() : nullptr, UsedDecalItemTemplate.Get());
}

void DecalPaintUI::BindGestures() {
    // Showing the panel twice without closing it would otherwise handle each gesture twice.
    UnbindGestures();
    using engine::Gesture;
    using engine::TouchGestures;
    // The order is a contract with UnbindGestures, which finds each subscription by its index. A
    // new gesture needs an entry here, an Unsubscribe there and a higher count in its size test.
    gestureSubscriptions_ = {
        TouchGestures::onTouchStart.Subscribe(this, [this](const Gesture& g) { OnTouchScreenStart(g); }),
        TouchGestures::onTouchUp.Subscribe(this, [this](const Gesture& g) { OnTouchScreenUp(g); }),
        TouchGestures::onSwipeStart.Subscribe(this, [this](const Gesture& g) { OnSwipeStart(g); }),
        TouchGestures::onSwipe.Subscribe(this, [this](const Gesture& g) { OnSwipe(g); }),
        TouchGestures::onSwipeEnd.Subscribe(this, [this](const Gesture& g) { OnSwipeEnd(g); }),
        TouchGestures::onOverUIElement.Subscribe(this, [this](const Gesture& g) { OnOverToolUI(g); }),
        TouchGestures::onUIElementTouchUp.Subscribe(this, [this](const Gesture& g) { OnUpToolUI(g); }),
    };
}

void DecalPaintUI::UnbindGestures() {
    // Before the first binding and after an unbinding the list is empty and there is nothing to
    // unsubscribe. The number must equal the length of the list in BindGestures; otherwise the
    // entries are dropped while their handlers stay subscribed.
    if (gestureSubscriptions_.size() != 7) {
        gestureSubscriptions_.clear();
        return;
    }
    using engine::TouchGestures;
    TouchGestures::onTouchStart.Unsubscribe(gestureSubscriptions_[0]);
    TouchGestures::onTouchUp.Unsubscribe(gestureSubscriptions_[1]);
    TouchGestures::onSwipeStart.Unsubscribe(gestureSubscriptions_[2]);
    TouchGestures::onSwipe.Unsubscribe(gestureSubscriptions_[3]);
    TouchGestures::onSwipeEnd.Unsubscribe(gestureSubscriptions_[4]);
    TouchGestures::onOverUIElement.Unsubscribe(gestureSubscriptions_[5]);
    TouchGestures::onUIElementTouchUp.Unsubscribe(gestureSubscriptions_[6]);
    gestureSubscriptions_.clear();
}

// --- Closing ---

void DecalPaintUI::OnDisable() {
    // A panel that is disabled without having been shown must not reset the camera or reload the
    // car.
    if (!editing_) return;
    editing_ = false;
    GarageOrbitCamera* camera = GarageOrbitCamera::TheLookCarCamera();
    if (camera) camera->SetLookAtHeightOffset(GarageOrbitCamera::originalHeightOffset);
    UnbindGestures();
    if (camera) camera->set_LockRotateCamera(false);
    // A touch cut off by closing may not get its touch-up; a tool still marked as held would make
    // the next opening measure from an old position.
    isTouchingToolUI.Reset();
    // Done before the reload below, while DecalSystem's car is still the one on show.
    DecalSystem::Instance().DestroyAddedCollider();
    // The show car anew from the stored record: unconfirmed edits go, confirmed ones show.
    GarageManager* garage = GarageManager::Instance;
    if (const PlayerCarData* car = TunedCar(); garage && car)
        garage->LoadShowCar(car->playerCarBaseData, true, true, true);
}

// --- Texts and tools ---

void DecalPaintUI::OnSelectDecal(EditorDecal&) {
    // The tools are placed by currentDecal, not by the argument, so DecalSystem has to set
    // currentDecal before it calls this. Otherwise they appear at their former place.
    if (EditorToolGo) EditorToolGo->SetActive(true);
    UpdateToolPos();
}

void DecalPaintUI::OnUnlockDecalGroupSuccess() {
    // Clicking the tab again repeats its ownership test, which hides the lock texts. The car's
    // record must already contain the bought group.
    if (DecalTypeButton::selectedDecalTypeButton) DecalTypeButton::selectedDecalTypeButton->OnClick();
}

void DecalPaintUI::RefreshDecalCountText() {
    if (decalCountText)
        decalCountText->set_text(std::to_string(DecalSystem::Instance().CurrentDecalsCount()) + "/" +
                                 std::to_string(DecalSystem::MaxDecalCount));
}

void DecalPaintUI::ShowDecalLibraryUI(bool show) {
    if (DecalLibrary) DecalLibrary->SetActive(show);
    if (DecalLibraryType) DecalLibraryType->SetActive(show);
}

void DecalPaintUI::InitDecalLibraryItems(const DecalGroup& group) {
    if (!DecalLibraryItemTemplate) return;
    engine::Transform* parent = DecalLibraryItemTemplate->transform().parent();
    RemoveAllChildExpectGO(parent ? &parent->gameObject() : nullptr, DecalLibraryItemTemplate.Get());
    // Only the length of DecalList matters here. A picture is known by its group number and its
    // position, so the list's order must agree with the pictures DecalUtility loads.
    for (size_t i = 0; i < group.DecalList.size(); ++i) {
        engine::GameObject* item = engine::Instantiate(DecalLibraryItemTemplate.Get(), parent);
        item->SetActive(true);
        item->transform().set_localScale(engine::Vector3::one);
        item->AddComponent<DecalLibraryItemButton>()->Init(group, static_cast<int>(i));
    }
}

// Takes the world point 1000 units deep under the touch and subtracts the camera's position. The
// result is not normalised, and without a camera it is the zero vector, which callers pass on as
// it is.
engine::Vector3 DecalPaintUI::GetScreenPointDir(const engine::Vector2& touchPoint) const {
    engine::Camera* camera = EditorCamera();
    if (!camera) return engine::Vector3::zero;
    return camera->ScreenToWorldPoint(engine::Vector3(touchPoint.x, touchPoint.y, 1000)) -
           camera->transform().position();
}

// PaintPosition is local to the car, so it goes to world space first and then to the UI's
// reference resolution. OnSwipe calls this on every step, also with no decal selected; the tools
// then stay where they are.
void DecalPaintUI::UpdateToolPos() {
    const auto& decal = DecalSystem::Instance().currentDecal;
    BaseCar* car = DecalSystem::Instance().currentCar.Get();
    engine::Camera* camera = EditorCamera();
    if (!decal || !car || !camera || !EditorToolGo) return;
    const engine::Vector3 centre = car->transform().TransformPoint(decal->PaintPosition);
    EditorToolGo->transform().set_localPosition(
        UtilityUI::WorldPosToCorvelUIPos(centre, *camera, ReferenceResolution()));
    refreshByPartButtonUI();
}

void DecalPaintUI::refreshByPartButtonUI() {
    const auto& decal = DecalSystem::Instance().currentDecal;
    if (!decal || !SwitchDecalByPartButtonGo) return;
    engine::GameObject* label = UIManager::FindUIByName("Text", SwitchDecalByPartButtonGo.Get());
    if (auto* text = label ? label->GetComponent<engine::Text>() : nullptr)
        text->set_text(LocalizeManager::Instance().Translate(decal->PaintDecalByPart ? "byParts" : "byteWhole"));
}

void DecalPaintUI::RemoveAllChildExpectGO(engine::GameObject* parent, const engine::GameObject* kept) {
    if (!parent) return;
    // The children are collected first, because DestroyImmediate changes the child list that the
    // loop walks through.
    std::vector<engine::GameObject*> doomed;
    for (engine::Transform* child : parent->transform().children())
        if (&child->gameObject() != kept) doomed.push_back(&child->gameObject());
    for (engine::GameObject* go : doomed) engine::DestroyImmediate(go);
}

// --- Gestures ---

void DecalPaintUI::OnTouchScreenStart(const engine::Gesture& gesture) {
    // A touch that begins on the UI must not pick or drag the decal behind it.
    if (gesture.isOverGui) return;
    const engine::Vector3 d = GetScreenPointDir(gesture.position);
    DecalSystem& decals = DecalSystem::Instance();
    // Stored before the drag starts, so that OnDragDecalStart finds this touch's decal and not the
    // last one's.
    decals.touchStartDecal = decals.GetTouchDecal(d);
    decals.OnDragDecalStart(d);
}

// Has no isOverGui test, so a drag begun on the car also ends when the finger lifts over a button.
// OnSwipeEnd ends the drag too, so one gesture can reach OnDragDecalEnd twice.
void DecalPaintUI::OnTouchScreenUp(const engine::Gesture& gesture) {
    const engine::Vector3 d = GetScreenPointDir(gesture.position);
    DecalSystem::Instance().OnTouchDecalUp(d);
    DecalSystem::Instance().OnDragDecalEnd(d);
}

void DecalPaintUI::OnSwipe(const engine::Gesture& gesture) {
    const engine::Vector3 d = GetScreenPointDir(gesture.position);
    DecalSystem::Instance().OnDragDecal(d, engine::Vector3(gesture.deltaPosition.x, gesture.deltaPosition.y, 0));
    UpdateToolPos();
}

void DecalPaintUI::OnSwipeEnd(const engine::Gesture& gesture) {
    DecalSystem::Instance().OnDragDecalEnd(GetScreenPointDir(gesture.position));
}

void DecalPaintUI::OnOverToolUI(const engine::Gesture& gesture) {
    engine::GameObject* picked = gesture.pickedUIElement.Get();
    if (!picked || (picked != ScaleTool.Get() && picked != RotateTool.Get())) return;
    const engine::Vector2 reference = ReferenceResolution();
    const engine::Vector2 p = UtilityUI::GestrelPosToCorvelUIPos(gesture.position, reference);
    // The first contact only notes the tool and the position, which makes the first step 0 and
    // keeps the decal from jumping.
    if (!isTouchingToolUI) {
        isTouchingToolUI = picked;
        lastTouchToolPos = p;
    }
    // A finger that slides from one tool onto the other changes nothing, but its position is still
    // followed, so the way covered there is not applied later. The size test guards the divisions.
    if (picked == isTouchingToolUI.Get() && reference.x > 0 && reference.y > 0) {
        const float dx = (p.x - lastTouchToolPos.x) / reference.x;
        const float dy = (p.y - lastTouchToolPos.y) / reference.y;
        DecalSystem& decals = DecalSystem::Instance();
        if (picked == ScaleTool.Get()) {
            decals.ScaleDecal(dx, dy);
        } else if (decals.currentDecal) {
            // Only sideways movement turns the decal: 128 units on a reference width of 1280 give
            // dx = 0.1 and add 48 to Angle.
            decals.currentDecal->Angle += dx * 480;
            decals.UpdateDecalMesh(*decals.currentDecal);
        }
    }
    lastTouchToolPos = p;
}

void DecalPaintUI::OnUpToolUI(const engine::Gesture&) { isTouchingToolUI.Reset(); }

// --- Buttons ---

void DecalPaintUI::OnColor() {
    SoundPlayer::PlayClickButtonSoundSmall();
    // While the picker is open it holds functions that point to this panel. Its close button
    // brings the library back through OnClosePaintSelector.
    if (CarPaintUI::Instance)
        CarPaintUI::Instance->Show(
            true, [this](const CarPaint& p) { OnPaintChanged(p); }, true, [this] { OnClosePaintSelector(); });
    ShowDecalLibraryUI(false);
}

void DecalPaintUI::OnClosePaintSelector() { ShowDecalLibraryUI(true); }

void DecalPaintUI::OnPaintChanged(const CarPaint& paint) { DecalSystem::Instance().SetCurrentDecalPaint(paint); }

void DecalPaintUI::SwitchDecalByPart() {
    SoundPlayer::PlayClickButtonSoundSmall();
    DecalSystem& decals = DecalSystem::Instance();
    if (decals.currentDecal) {
        decals.currentDecal->PaintDecalByPart = !decals.currentDecal->PaintDecalByPart;
        decals.UpdateDecalMesh(*decals.currentDecal);
    }
    refreshByPartButtonUI();
}

void DecalPaintUI::OnDeleteCurrent() {
    SoundPlayer::PlayClickButtonSoundSmall();
    DecalSystem::Instance().DeleteCurrentDecal();
    if (EditorToolGo) EditorToolGo->SetActive(false);
    RefreshDecalCountText();
    // Hands the shortened list to GarageTuneUI, so a deletion is confirmed at once, without OK.
    // Edits to the other decals are confirmed along with it.
    OnDoneCurrentDecal();
}

void DecalPaintUI::OnDeleteAll() {
    SoundPlayer::PlayClickButtonSoundSmall();
    DecalSystem::Instance().DeleteAllDecals();
    if (EditorToolGo) EditorToolGo->SetActive(false);
    RefreshDecalCountText();
    OnDoneCurrentDecal();
}

void DecalPaintUI::OnDoneCurrentDecal() {
    SoundPlayer::PlayClickButtonSoundSmall();
    DecalSystem& decals = DecalSystem::Instance();
    if (decals.currentDecal) {
        decals.Select(nullptr);
        // With currentDecal empty, the next click in the library adds a decal; while it is set,
        // the click changes that decal's picture.
        decals.currentDecal.reset();
    }
    if (EditorToolGo) EditorToolGo->SetActive(false);
    if (GarageTuneUI::Instance) {
        // No list at all is reported as monostate, which differs from a list with no decals in it.
        std::optional<std::vector<CarDecal>> stored = decals.GetCarDecals();
        if (stored) GarageTuneUI::Instance->OnTuneCar(TuneType::Decal, std::move(*stored));
        else GarageTuneUI::Instance->OnTuneCar(TuneType::Decal, std::monostate{});
    }
    if (CarPaintUI::Instance && CarPaintUI::Instance->gameObject().activeSelf()) {
        // Closing the picker this way doesn't run its close action, so the library has to be shown
        // again here.
        CarPaintUI::Instance->Show(false, nullptr, false, nullptr);
        ShowDecalLibraryUI(true);
    }
}

// The price is for the confirmation only; the request carries the kind, the group and the car
// slot. The lambda copies the group number, because InitUI may destroy the tab before the player
// answers. The slot is looked up on confirmation, so the group goes to the car on show at that
// moment.
void DecalPaintUI::OnUnlockDecalGroup() {
    DecalTypeButton* tab = DecalTypeButton::selectedDecalTypeButton.Get();
    if (!tab) return;
    const int group = tab->decalGroup.GroupIndex;
    const uint32_t price = CommonUtility::GetTunePartUnlockPrice(kDecalGroupReward, group);
    ActionConfirmUI::Action buy = [group] {
        const int slot = GarageManager::Instance ? GarageManager::Instance->GetCurrentCarPosIndex() : -1;
        // Must come before the cast below, which would turn -1 into slot 255.
        if (slot < 0) {
            engine::Log::Warning("No decal group bought: the show car is not one of the player's cars");
            return;
        }
        NetHelper::RequestBuyItem(kDecalGroupReward, group, static_cast<uint8_t>(slot));
    };
    if (ActionConfirmUI* confirm = ActionConfirmUI::GetInstance())
        confirm->Show(ActionType::UnlockItem, {}, price, buy, true, nullptr);
}

// --- Tabs and rows ---

void DecalTypeButton::Init(const DecalGroup& group) {
    BaseInit();
    decalGroup = group;
    if (auto* button = GetComponent<engine::Button>()) button->onClick.AddListener(this, [this] { OnClick(); });
    if (buttonText) buttonText->set_text(LocalizeManager::Instance().Translate(group.GroupName, false));
}

// Runs for a player's click, for the first tab at opening and after a purchase. A locked group's
// pictures are listed as well; DecalLibraryItemButton::OnClick refuses them. The lock texts are
// filled only for a group not yet owned.
void DecalTypeButton::OnClick() {
    MutexButton::OnClick();
    selectedDecalTypeButton = this;
    DecalPaintUI* panel = DecalPaintUI::Instance;
    if (!panel) return;
    panel->InitDecalLibraryItems(decalGroup);
    const bool owned = OwnsGroup(decalGroup);
    SetParentActive(panel->lockedInfoText, !owned);
    SetParentActive(panel->unlockDecalGroupPriceText, !owned);
    if (owned) return;
    const int level = CommonUtility::GetTunePartUnlockLevel(kDecalGroupReward, decalGroup.GroupIndex);
    // The level is shown one higher than it is stored: 4 appears as 5.
    if (panel->lockedInfoText)
        panel->lockedInfoText->set_text(
            StringFormat(LocalizeManager::Instance().Translate("unlockAtLevel", true), level + 1));
    if (panel->unlockDecalGroupPriceText)
        UtilityUI::SetPriceText(*panel->unlockDecalGroupPriceText,
                                CommonUtility::GetTunePartUnlockPrice(kDecalGroupReward, decalGroup.GroupIndex), true);
}

void DecalLibraryItemButton::Init(const DecalGroup& group, int index) {
    decalGroup = group;
    decalIndex = index;
    if (auto* button = GetComponent<engine::Button>()) {
        button->onClick.AddListener(this, [this] { OnClick(); });
        button->onClick.AddListener(this, [] { SoundPlayer::PlayClickButtonSoundSmall(); });
    }
    engine::GameObject* imageGo = UIManager::FindUIByName("Image", &gameObject());
    auto* image = imageGo ? imageGo->GetComponent<engine::RawImage>() : nullptr;
    if (!image) return;
    image->set_texture(DecalUtility::LoadDecalPicture(group.GroupIndex, index));
    const float aspect = DecalUtility::GetDecalApsect(group.GroupIndex, index);
    auto* own = dynamic_cast<engine::RectTransform*>(&transform());
    auto* fitted = dynamic_cast<engine::RectTransform*>(&image->transform());
    if (!own || !fitted || aspect <= 0) return;
    const engine::Vector2 size = own->rect().size();
    // The longer side takes the item's full size and the other follows from the aspect: in an item
    // of 100 × 100, aspect 2 gives 100 × 50 and 0.5 gives 50 × 100. An aspect of 0 or less has
    // already returned, which avoids the division.
    fitted->set_sizeDelta(aspect > 1 ? engine::Vector2(size.x, size.x / aspect)
                                     : engine::Vector2(size.y * aspect, size.y));
}

void DecalLibraryItemButton::OnClick() {
    // Tested at the click, not when the item is built, so a bought group works without rebuilding
    // the library.
    if (!OwnsGroup(decalGroup)) return;
    DecalSystem& decals = DecalSystem::Instance();
    // Comes before the limit test, so a selected decal can still change its picture when the car
    // has the maximum number.
    if (decals.currentDecal) {
        decals.ChangeDecalTexture(decalGroup.GroupIndex, decalIndex);
        return;
    }
    if (decals.CurrentDecalsCount() < DecalSystem::MaxDecalCount) {
        decals.AddDecal(decalGroup.GroupIndex, decalIndex);
        if (DecalPaintUI::Instance) DecalPaintUI::Instance->RefreshDecalCountText();
        return;
    }
    if (MessageTextManager::Instance)
        MessageTextManager::Instance->ShowMessage(DecalPaintUI::LimitMessage +
                                                  std::to_string(decals.CurrentDecalsCount()));
}

void UsedDecalButton::Init(std::shared_ptr<EditorDecal> editorDecal) {
    // The row shares ownership, so the decal lives at least as long as the row does. A null decal
    // gives a row without picture or number whose click does nothing.
    decal = std::move(editorDecal);
    if (auto* button = GetComponent<engine::Button>()) button->onClick.AddListener(this, [this] { OnClick(); });
    if (engine::GameObject* imageGo = UIManager::FindUIByName("Image", &gameObject()))
        if (auto* image = imageGo->GetComponent<engine::RawImage>(); image && decal)
            image->set_texture(DecalUtility::LoadDecalPicture(decal->DecalGroupIndex, decal->DecalIndex));
    UpdateNumber();
}

// Shows the decal's place counted from 1, so index 0 appears as 1. The text doesn't follow by
// itself; when places shift, this has to be called again.
void UsedDecalButton::UpdateNumber() {
    if (!decal) return;
    engine::GameObject* label = UIManager::FindUIByName("Text", &gameObject());
    if (auto* text = label ? label->GetComponent<engine::Text>() : nullptr)
        text->set_text(std::to_string(DecalSystem::Instance().GetDecalNumber(*decal) + 1));
}

void UsedDecalButton::OnClick() {
    if (decal) DecalSystem::Instance().Select(decal);
}

} // namespace DevAroridi
