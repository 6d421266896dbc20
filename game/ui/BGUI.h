#pragma once
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/Routine.h"
#include "engine/core/SingleInstance.h"
#include "game/data/BGType.h"

namespace engine {
class RawImage;
}

namespace DevAroridi {

// The full-screen dimming background behind the front end and the result screen: the raw
// image of the UI root's child "BG", drawn black at one of six dim levels.
class BGUI : public engine::Component {
public:
    static engine::SingleInstance<BGUI> Instance;

    engine::Ref<engine::RawImage> BG;

    BGUI();

    // Takes the object's raw image and sizes it to cover the screen.
    void Init();
    // Black at the level's alpha, shown; a value above Gray only shows it.
    void ShowBGAtOnce(BGType bgType);
    // Routines for the caller to start: shown at once, then faded in from alpha 0 to the
    // level's alpha; or faded out from alpha 1 to 0 and then hidden. Both on real time.
    engine::Routine ShowBGFade(float fadeTime, BGType bgType);
    engine::Routine HideBGFade(float fadeTime);
    void HideBGAtOnce();
    // Shows the background; the arguments are not used.
    void ShowUI(BGType bgType, int param);

    // The alpha of a dim level; negative for a value without one.
    static float LevelAlpha(BGType bgType);
};

} // namespace DevAroridi
