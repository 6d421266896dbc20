/*
 * Finds a key's row in the loaded table and takes the column whose number equals the LanguageType
 * value, so the table's column order and the enum must agree. The constructor settles the language
 * and then loads the table, so a missing table makes the first Instance call throw. Rows hold the
 * texts of every language, which lets SetLanguage switch without loading again. TranslateByIndex
 * goes one step further and reads the translation as an index into the string array.
 */
#include "game/frame/LocalizeManager.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/platform/Application.h"
#include "engine/resources/Resources.h"
#include "engine/resources/TextAsset.h"
#include "engine/settings/StoredSettings.h"
#include "game/data/ConfigFileManager.h"
#include "game/frame/LocalizeTable.h"

#include <charconv>
#include <stdexcept>

namespace DevAroridi {

namespace {

// Count is the bound and not a language itself, so the accepted values run from 0 to Count - 1;
// the -1 used as a default below fails.
bool IsOffered(int language) { return language >= 0 && language < static_cast<int>(LanguageType::Count); }

LanguageType FromSystemLanguage() {
    switch (engine::Application::systemLanguage()) {
    case engine::SystemLanguage::Chinese:
    case engine::SystemLanguage::ChineseSimplified: return LanguageType::SimplifiedChinese;
    case engine::SystemLanguage::ChineseTraditional: return LanguageType::TraditionalChinese;
    default: return LanguageType::English;
    }
}

// The result is a view into the caller's text and must not outlive it. A trailing carriage return
// goes too, because the CSV reader leaves it in the line: "12\r" becomes "12".
std::string_view Trimmed(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r')) s.remove_suffix(1);
    return s;
}

} // namespace

LocalizeManager& LocalizeManager::Instance() {
    static LocalizeManager instance;
    return instance;
}

LocalizeManager::LocalizeManager() {
    InitLangageType();
    Init();
}

void LocalizeManager::InitLangageType() {
    if (engine::StoredSettings::HasKey(SavePreKey)) {
        int stored = engine::StoredSettings::GetInt(SavePreKey, -1);
        if (IsOffered(stored)) {
            currentLanuage = static_cast<LanguageType>(stored);
            return;
        }
        // A value the game never stores (an edited file) would make every text absent.
        engine::Log::Warning("Stored LanguageType " + std::to_string(stored) +
                             " is not offered; using the system language");
    }
    // The choice is stored at once, over a rejected value as well, so later starts use it even if
    // the system language has changed since.
    currentLanuage = FromSystemLanguage();
    engine::StoredSettings::SetInt(SavePreKey, static_cast<int>(currentLanuage));
}

void LocalizeManager::Init() {
    // Straight from the resource folder, as written: the table does not depend on the
    // game's resource cache.
    auto asset = engine::Resources::Load<engine::TextAsset>("Configs/Localize");
    if (!asset) throw std::runtime_error("Localisation table Configs/Localize not found");

    // Read throws on a repeated key, so the rows go into a local first and languageMaps keeps its
    // old contents on failure.
    LocalizeTable::Rows maps = LocalizeTable::Read(asset->text());
    languageMaps = std::move(maps);
}

std::string LocalizeManager::Translate(const std::string& key, bool forTitle) const {
    auto it = languageMaps.find(key);
    if (it == languageMaps.end()) throw std::runtime_error("Localisation key not found: \"" + key + "\"");
    const auto& texts = it->second;
    const size_t column = static_cast<size_t>(currentLanuage);
    // Two cases give an empty text: a column past the row's end and a cell marked absent.
    std::string text = column < texts.size() && texts[column] ? *texts[column] : std::string();
    return forTitle ? ToTitleCase(text) : text;
}

std::string LocalizeManager::TranslateByIndex(const std::string& key, bool) const {
    const std::string number = Translate(key, false);
    std::string_view digits = Trimmed(number);
    // std::from_chars accepts a minus sign but no plus, so one leading plus is dropped: "+7" reads
    // as 7.
    if (!digits.empty() && digits.front() == '+') digits.remove_prefix(1);
    int index = -1;
    auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), index);
    // The number must use up the whole text: "12a" stops at the letter and is rejected, and a
    // value too large for int sets the error code.
    if (digits.empty() || error != std::errc() || end != digits.data() + digits.size())
        throw std::runtime_error("Translation of \"" + key + "\" is not a string-array index: \"" + number + "\"");
    const std::vector<std::string>& strings = ConfigFileManager::Instance().GetStringArray();
    if (index < 0 || static_cast<size_t>(index) >= strings.size())
        throw std::runtime_error("Translation of \"" + key + "\" gives string-array index " + std::to_string(index) +
                                 ", outside Configs/StringArray (" + std::to_string(strings.size()) + " entries)");
    return strings[static_cast<size_t>(index)];
}

void LocalizeManager::SetLanguage(LanguageType language) {
    // A rejected language changes nothing: the setting stays as it was and no event is raised.
    if (!IsOffered(static_cast<int>(language))) {
        engine::Log::Warning("SetLanguage: language " + std::to_string(static_cast<int>(language)) + " is not offered");
        return;
    }
    currentLanuage = language;
    engine::StoredSettings::SetInt(SavePreKey, static_cast<int>(language));
    // Raised last, so a listener that calls GetLanguage or Translate already gets the new
    // language.
    LanguageChanged.Invoke();
}

std::vector<std::string> LocalizeManager::GetLanguageStrings() { return {"简体中文", "English", "繁体中文"}; }

std::string LocalizeManager::ToTitleCase(const std::string& text) {
    std::string result = text;
    if (!result.empty() && result[0] >= 'a' && result[0] <= 'z') result[0] = static_cast<char>(result[0] - 'a' + 'A');
    return result;
}

} // namespace DevAroridi
