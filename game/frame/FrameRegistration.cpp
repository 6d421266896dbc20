/*
 * Ties LocalizeText and its members Key and text to name strings in the engine's type registry.
 */
#include "game/frame/FrameRegistration.h"

#include "engine/core/TypeRegistry.h"
#include "game/frame/LocalizeText.h"

namespace DevAroridi {

void RegisterFrame() {
    auto& r = engine::TypeRegistry::Get();
    r.Register<LocalizeText>("DevAroridi.LocalizeText")
        .Field("Key", &LocalizeText::Key)
        .Field("text", &LocalizeText::text);
}

} // namespace DevAroridi
