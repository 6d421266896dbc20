#pragma once
#include "game/data/CarPaint.h"
#include "game/data/DecalGroup.h"
#include "game/ui/MutexButton.h"

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/core/SingleInstance.h"
#include "engine/math/Vector2.h"
#include "engine/math/Vector3.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace engine {
class Text;
struct Gesture;
} // namespace engine

namespace DevAroridi {

class EditorDecal;

// The tuning screen's decal panel: group tabs, the picture library of the chosen group, the
// edit tools that follow the selected decal (rotate and scale handles, OK), colour, by-part
// switch, delete and delete-all, and the unlock of a locked group. Touches on the car become
// the decal system's editing operations. "OK", delete and delete-all hand the whole decal list to
// the tuning screen as the pending decal change; closing the panel rebuilds the show car from the
// stored record, so unconfirmed edits go.
class DecalPaintUI : public engine::Component {
public:
    static engine::SingleInstance<DecalPaintUI> Instance;
    // The show car's local height that the tuning screen saved before rebuilding it; the decal
    // system puts the car there in editor mode.
    static inline float lastCarLocalHeight = 0;
    static constexpr const char* LimitMessage = "贴纸不能超过";

    bool haveInit = false;
    std::vector<DecalGroup> allDecalGroups;
    engine::Ref<engine::GameObject> DecalTypeTemplate;
    engine::Ref<engine::GameObject> DecalLibraryItemTemplate;
    engine::Ref<engine::GameObject> UsedDecalItemTemplate;
    engine::Ref<engine::GameObject> DecalLibraryType;
    engine::Ref<engine::GameObject> DecalLibrary;
    engine::Ref<engine::GameObject> EditorToolGo;
    engine::Ref<engine::GameObject> RotateTool;
    engine::Ref<engine::GameObject> ScaleTool;
    engine::Ref<engine::GameObject> SwitchDecalByPartButtonGo;
    engine::Ref<engine::Text> lockedInfoText;
    engine::Ref<engine::Text> unlockDecalGroupPriceText;
    engine::Ref<engine::Text> decalCountText;
    // The handle the current touch grabbed.
    engine::Ref<engine::GameObject> isTouchingToolUI;
    engine::Vector2 lastTouchToolPos;

    void Show();
    void OnSelectDecal(EditorDecal& decal);
    // A decal group was bought (reply 128): the chosen tab is drawn again, now owned.
    void OnUnlockDecalGroupSuccess();
    void RefreshDecalCountText();
    void ShowDecalLibraryUI(bool show);
    void InitDecalLibraryItems(const DecalGroup& group);
    // A world direction from the camera through the touched pixel, about 1000 long.
    engine::Vector3 GetScreenPointDir(const engine::Vector2& touchPoint) const;
    void UpdateToolPos();
    void refreshByPartButtonUI();
    // Destroys every direct child of the parent but the kept one, at once, in child order.
    static void RemoveAllChildExpectGO(engine::GameObject* parent, const engine::GameObject* kept);

    // Gestures while the panel is shown.
    void OnTouchScreenStart(const engine::Gesture& gesture);
    void OnTouchScreenUp(const engine::Gesture& gesture);
    void OnSwipeStart(const engine::Gesture&) {}
    void OnSwipe(const engine::Gesture& gesture);
    void OnSwipeEnd(const engine::Gesture& gesture);
    void OnOverToolUI(const engine::Gesture& gesture);
    void OnUpToolUI(const engine::Gesture& gesture);

    // Buttons.
    void OnColor();
    void OnClosePaintSelector();
    void OnPaintChanged(const CarPaint& paint);
    void SwitchDecalByPart();
    void OnDeleteCurrent();
    void OnDeleteAll();
    void OnDoneCurrentDecal();
    void OnUnlockDecalGroup();

    void Awake() override { Instance = this; }
    // Hiding the panel ends the editing.
    void OnDisable() override;
    void OnDestroy() override;
    ~DecalPaintUI() override;

private:
    void Init();
    void InitUI();
    void BindGestures();
    void UnbindGestures();

    std::vector<uint64_t> gestureSubscriptions_;
    bool editing_ = false;
};

// A decal group's tab.
class DecalTypeButton : public MutexButton {
public:
    static inline engine::Ref<DecalTypeButton> selectedDecalTypeButton;

    DecalGroup decalGroup;

    void Init(const DecalGroup& group);
    void OnClick() override;
};

// One picture of the library.
class DecalLibraryItemButton : public engine::Component {
public:
    DecalGroup decalGroup;
    int decalIndex = 0;

    void Init(const DecalGroup& group, int index);
    void OnClick();
};

// A row of a placed decal (the screen keeps the list empty).
class UsedDecalButton : public engine::Component {
public:
    std::shared_ptr<EditorDecal> decal;

    void Init(std::shared_ptr<EditorDecal> editorDecal);
    void UpdateNumber();
    void OnClick();
};

} // namespace DevAroridi
