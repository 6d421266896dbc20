#pragma once
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/ui/Text.h"

#include <cstdint>
#include <string>

namespace DevAroridi {

// Put on a static UI label: shows the translation of its key (title case) in its text, and
// translates again when it is enabled after the language changed, or at once when the language
// changes while it is shown.
class LocalizeText : public engine::Component {
public:
    // The key to show (set in the template).
    std::string Key;
    // Where the translation goes; this object's own Text when the template sets none.
    engine::Ref<engine::Text> text;
    // The language last shown; -1 before the first translation.
    int32_t currentLangageType = -1;

    void Awake() override;
    void OnEnable() override;

private:
    void Refresh();
};

} // namespace DevAroridi
