#pragma once
#include "engine/core/Component.h"

#include <cstdint>
#include <string>

namespace DevAroridi {

// Put on a static UI text: shows the translation of its key (title case) and translates again
// whenever it is enabled after the language changed.
class LocalizeText : public engine::Component {
public:
    // The key to show (set in the template).
    std::string Key;
    // The language last shown; -1 before the first translation.
    int32_t currentLangageType = -1;
    // The translation last shown. Until the UI toolkit's Text widget exists this is where it
    // goes; SetShownText also hands it to the widget once there is one.
    std::string shownText;

    void OnEnable() override;

private:
    void SetShownText(const std::string& value);
};

} // namespace DevAroridi
