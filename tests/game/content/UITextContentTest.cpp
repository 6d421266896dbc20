// What the UI templates show: every text is either a label with a key of the localisation table,
// shown in the player's language and changed with it, or left empty for the code to fill.
#include "game/frame/FrameRegistration.h"
#include "game/frame/LocalizeManager.h"
#include "game/frame/LocalizeText.h"

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/resources/Resources.h"
#include "engine/settings/StoredSettings.h"
#include "engine/ui/Text.h"
#include "engine/ui/UITypes.h"
#include "tests/support/EngineFixture.h"

#include <gtest/gtest.h>

#include <cctype>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

using namespace DevAroridi;
namespace fs = std::filesystem;

namespace {

// "UIRoot/DialogUI/NetRetryDialog/Panel/Title"
std::string PathOf(const engine::GameObject& go) {
    std::string path = go.name();
    for (engine::Transform* t = go.transform().parent(); t; t = t->parent()) path = t->gameObject().name() + "/" + path;
    return path;
}

void ActivateAll(engine::GameObject& go) {
    go.SetActive(true);
    for (int i = 0; i < go.transform().childCount(); ++i) ActivateAll(go.transform().GetChild(i)->gameObject());
}

// Every UI template, each instantiated with all its objects shown, as the player would see
// each of its dialogs and buttons.
// Digits, signs and arrows ("0", "+", "<<", "|") read the same in every language and may stand
// as written; a letter of any script needs a key.
bool LanguageNeutral(const std::string& text) {
    for (unsigned char c : text)
        if (c >= 0x80 || std::isalpha(c)) return false;
    return true;
}

class UITextContentTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        engine::Resources::SetRoot(STREETRACE_SOURCE_DIR "/resources");
        engine::RegisterUITypes();
        RegisterFrame();
        engine::StoredSettings::DeleteKey(LocalizeManager::SavePreKey);
        LocalizeManager::Instance().Init(); // the real table
    }
    void TearDown() override {
        engine::StoredSettings::DeleteKey(LocalizeManager::SavePreKey);
        EngineTest::TearDown();
    }

    struct Shown {
        std::string file;
        std::string path;
        std::string preview; // the text as the template writes it
        engine::Text* text = nullptr;
        std::string key; // empty when no LocalizeText shows into it
    };

    std::vector<Shown> Instantiate() {
        std::vector<Shown> shown;
        for (const auto& entry : fs::directory_iterator(STREETRACE_SOURCE_DIR "/resources/ui")) {
            const std::string file = entry.path().filename().string();
            const std::string name = file.substr(0, file.size() - std::string(".prefab.json").size());
            const engine::GameObject* original = engine::Resources::LoadTemplate("UI/" + name);
            EXPECT_NE(original, nullptr) << file;
            if (!original) continue;
            // The template in the asset scene never runs, so its texts are still as written.
            std::vector<std::string> previews;
            for (const engine::Text* t : original->GetComponentsInChildren<engine::Text>(true))
                previews.push_back(t->text());
            engine::GameObject* copy = engine::Instantiate(original);
            ActivateAll(*copy);
            std::map<const engine::Text*, std::string> keys;
            for (LocalizeText* label : copy->GetComponentsInChildren<LocalizeText>(true))
                keys[label->text.Get()] = label->Key;
            const std::vector<engine::Text*> texts = copy->GetComponentsInChildren<engine::Text>(true);
            EXPECT_EQ(texts.size(), previews.size()) << file;
            for (size_t i = 0; i < texts.size() && i < previews.size(); ++i) {
                auto key = keys.find(texts[i]);
                shown.push_back({file, PathOf(texts[i]->gameObject()), previews[i], texts[i],
                                 key == keys.end() ? std::string() : key->second});
            }
        }
        return shown;
    }
};

TEST_F(UITextContentTest, EveryTextATemplateShowsIsSetByCodeOrTranslatedInThePlayersLanguage) {
    LocalizeManager& localize = LocalizeManager::Instance();
    // Built in the default language, then switched while everything is shown.
    localize.SetLanguage(LanguageType::SimplifiedChinese);
    const std::vector<Shown> shown = Instantiate();
    ASSERT_FALSE(shown.empty());
    for (LanguageType language :
         {LanguageType::SimplifiedChinese, LanguageType::English, LanguageType::TraditionalChinese}) {
        localize.SetLanguage(language);
        for (const Shown& s : shown) {
            SCOPED_TRACE(s.file + ": " + s.path + " in language " + std::to_string(static_cast<int>(language)));
            if (s.key.empty()) {
                if (!LanguageNeutral(s.preview))
                    EXPECT_EQ(s.text->text(), "")
                        << "shown as written: give it a LocalizeText key, or leave it empty for the code to fill";
                continue;
            }
            ASSERT_TRUE(localize.languageMaps.count(s.key)) << "no row for the key \"" << s.key << "\"";
            EXPECT_EQ(s.text->text(), localize.Translate(s.key, true));
            EXPECT_FALSE(s.text->text().empty());
        }
    }
    // The editor's preview is the English text, so a key on the wrong label stands out.
    localize.SetLanguage(LanguageType::English);
    for (const Shown& s : shown)
        if (!s.key.empty()) EXPECT_EQ(s.preview, localize.Translate(s.key, true)) << s.file << ": " << s.path;
}

} // namespace
