#pragma once
#include "engine/core/Event.h"
#include "game/data/LanguageType.h"

#include <map>
#include <optional>
#include <string>
#include <vector>

namespace DevAroridi {

// Translates the keys of "Configs/Localize" into the current language. One instance for the
// whole process (a restart keeps it); it picks the language and loads the table on first use.
class LocalizeManager {
public:
    // The stored-setting key of the language (an integer).
    static constexpr const char* SavePreKey = "LanguageType";

    static LocalizeManager& Instance();

    // The language from the stored setting or, on first run (or when the stored value is not
    // a language the game offers), from the system language; the choice is stored.
    void InitLangageType();
    // (Re)loads the table straight from the resource folder. A missing table or a repeated
    // key is a content error.
    void Init();

    // The key's text in the current language; forTitle upper-cases its first letter. A key
    // missing from the table is a content error; a row too short for the language gives "".
    std::string Translate(const std::string& key, bool forTitle = false) const;
    // The entry of "Configs/StringArray" whose index the key's translation gives. A
    // translation that is not a decimal index of the array is a content error.
    std::string TranslateByIndex(const std::string& key, bool forTitle = false) const;

    LanguageType GetLanguage() const { return currentLanuage; }
    // Switches the language, stores it, and re-activates the UI root so that every
    // LocalizeText under it translates again.
    void SetLanguage(LanguageType language);
    // Raised after a language switch is stored; the UI re-texts its labels on it.
    engine::Event<> LanguageChanged;
    // The names the settings screen offers, in LanguageType order.
    static std::vector<std::string> GetLanguageStrings();

    // The text with its first letter upper-cased. Only an ASCII letter is changed, so text
    // that starts with a multi-byte character (Chinese) stays intact.
    static std::string ToTitleCase(const std::string& text);

    LanguageType currentLanuage = LanguageType::English;
    // key -> the row's texts, one per column after the key (absent where the row is short).
    std::map<std::string, std::vector<std::optional<std::string>>> languageMaps;

private:
    LocalizeManager();
};

} // namespace DevAroridi
