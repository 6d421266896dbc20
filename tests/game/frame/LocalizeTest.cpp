/*
 * Tests the manager that translates keys through a CSV table, and the label component that shows
 * its translations. The fixture writes a table into a folder of its own and points the resource
 * root there; Reload then picks the language and loads the table. The language decides which
 * column is read, and it is kept in the stored settings, so a later start finds it again. Manager
 * and settings are shared by the whole process, so the fixture clears the stored language around
 * each test. The label tests check when the text is written and when it is left alone.
 */
#include "game/frame/LocalizeManager.h"
#include "game/frame/LocalizeText.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/ObjectTree.h"
#include "engine/core/Transform.h"
#include "engine/json/Json.h"
#include "engine/platform/Application.h"
#include "engine/resources/Resources.h"
#include "engine/settings/StoredSettings.h"
#include "engine/ui/Text.h"
#include "engine/ui/UITypes.h"
#include "game/data/ConfigFileManager.h"
#include "game/frame/FrameRegistration.h"
#include "tests/support/EngineFixture.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>

#include <unistd.h>

using DevAroridi::LanguageType;
using DevAroridi::LocalizeManager;
using DevAroridi::LocalizeText;
namespace fs = std::filesystem;

namespace {

// Column 0 is the key, and a language's number plus one is its column: 0 SimplifiedChinese, 1
// English, 2 TraditionalChinese. The rows below "hello" are edge cases: quoted text, empty cells,
// a row that stops early, numbers used as positions, and an empty last line.
const char* kTable = "key,SimplifiedChinese,English,TraditionalChinese\n"
                     "hello,你好,hello there,你好呀\n"
                     "quoted,\"甲,乙\",\"say \"\"hi\"\", then go\",\"丙\"\n"
                     "empty,,,\n"
                     "chinese,汽车,car,汽車\n"
                     "short,只有中文\n"
                     "index,2,1, 0 \n"
                     "badIndex,abc,3,-1\n"
                     "\n";

// Each test gets its own resource folder holding the table it writes, and starts with no
// stored language and a French system.
class LocalizeTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        engine::RegisterUITypes(); // labels are UI objects
        DevAroridi::RegisterFrame();
        // Kept so that TearDown can give the tests that follow their own root back.
        previousRoot_ = engine::Resources::Root();
        // Process id and test name keep runs in parallel out of each other's folder. A
        // parameterised test has a slash in its name, so its folder lies one level deeper, which
        // create_directories allows for.
        root_ = fs::temp_directory_path() / ("localize-test-" + std::to_string(::getpid()) + "-" +
                                             ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::create_directories(root_ / "Configs");
        engine::StoredSettings::DeleteKey(LocalizeManager::SavePreKey);
        engine::Application::OverrideSystemLanguage(engine::SystemLanguage::Other);
        WriteTable(kTable);
    }
    void TearDown() override {
        engine::Application::ClearSystemLanguageOverride();
        engine::StoredSettings::DeleteKey(LocalizeManager::SavePreKey);
        // The root is moved back before the folder is deleted, so it doesn't point at a folder
        // that is gone.
        engine::Resources::SetRoot(previousRoot_);
        fs::remove_all(root_);
        EngineTest::TearDown();
    }

    // Writes the table and loads it into the (process-wide) manager.
    void WriteTable(const std::string& text) {
        // Binary mode keeps "\r\n" as written on every platform. The unnamed stream closes at the
        // end of this statement, so the file is complete before anything loads it.
        std::ofstream(root_ / "Configs" / "Localize.csv", std::ios::binary) << text;
        engine::Resources::SetRoot(root_);
    }
    // The manager may have been loaded by an earlier test, with another table. The explicit Init
    // is what makes it read the current one.
    static LocalizeManager& Reload() {
        LocalizeManager& m = LocalizeManager::Instance();
        m.InitLangageType();
        m.Init();
        return m;
    }

    fs::path root_;
    fs::path previousRoot_;
};

TEST_F(LocalizeTest, TranslatesIntoTheColumnOfTheCurrentLanguage) {
    LocalizeManager& m = Reload();
    m.SetLanguage(LanguageType::SimplifiedChinese);
    EXPECT_EQ(m.Translate("hello", false), "你好");
    // A switch needs no new load: the table in memory holds every language, and the next Translate
    // reads another column.
    m.SetLanguage(LanguageType::English);
    EXPECT_EQ(m.Translate("hello", false), "hello there");
    m.SetLanguage(LanguageType::TraditionalChinese);
    EXPECT_EQ(m.Translate("hello", false), "你好呀");
    EXPECT_EQ(m.Translate("quoted", false), "丙");
    m.SetLanguage(LanguageType::English);
    // The comma inside the quotes doesn't split the cell, and the doubled quotes come out single.
    EXPECT_EQ(m.Translate("quoted", false), "say \"hi\", then go");
}

TEST_F(LocalizeTest, TitleCaseUpperCasesOnlyAnAsciiFirstLetter) {
    LocalizeManager& m = Reload();
    m.SetLanguage(LanguageType::English);
    EXPECT_EQ(m.Translate("hello", true), "Hello there");
    // An empty cell is a valid translation, so capitalising has to cope with a text that has no
    // first letter.
    EXPECT_EQ(m.Translate("empty", true), "");
    m.SetLanguage(LanguageType::SimplifiedChinese);
    EXPECT_EQ(m.Translate("chinese", true), "汽车");

    EXPECT_EQ(LocalizeManager::ToTitleCase(""), "");
    // The capital further on stays: nothing after the first letter is changed.
    EXPECT_EQ(LocalizeManager::ToTitleCase("already Up"), "Already Up");
    EXPECT_EQ(LocalizeManager::ToTitleCase("Zed"), "Zed");
    EXPECT_EQ(LocalizeManager::ToTitleCase("42 laps"), "42 laps");
    EXPECT_EQ(LocalizeManager::ToTitleCase("éclair"), "éclair"); // multi-byte first letter left whole
}

TEST_F(LocalizeTest, MissingKeyIsAnErrorAndShortRowsGiveEmptyText) {
    LocalizeManager& m = Reload();
    m.SetLanguage(LanguageType::English);
    EXPECT_THROW(m.Translate("noSuchKey", false), std::runtime_error);
    EXPECT_THROW(m.Translate("", false), std::runtime_error); // the empty line added no key
    // This row has a key and one cell. Its English cell is absent, which gives empty text, while
    // an unknown key throws.
    EXPECT_EQ(m.Translate("short", false), "");
    m.SetLanguage(LanguageType::SimplifiedChinese);
    EXPECT_EQ(m.Translate("short", false), "只有中文");
}

TEST_F(LocalizeTest, TranslateByIndexReadsTheStringArrayEntryTheTranslationNames) {
    // The translation is read as a number and used as a position in this array: "2" gives "two",
    // "1" gives "one" and " 0 " gives "zero".
    DevAroridi::ConfigFileManager::Instance().SetConfig<std::vector<std::string>>("Configs/StringArray",
                                                                                  {"zero", "one", "two"});
    LocalizeManager& m = Reload();
    m.SetLanguage(LanguageType::SimplifiedChinese);
    EXPECT_EQ(m.TranslateByIndex("index", false), "two");
    m.SetLanguage(LanguageType::English);
    EXPECT_EQ(m.TranslateByIndex("index", true), "one"); // forTitle has no effect
    m.SetLanguage(LanguageType::TraditionalChinese);
    EXPECT_EQ(m.TranslateByIndex("index", false), "zero"); // blanks around the number are allowed

    // The bad row fails differently in each language. The array has entries 0 to 2, so 3 is the
    // first past the end; callers see the same exception type for all three.
    for (LanguageType l : {LanguageType::SimplifiedChinese, LanguageType::English, LanguageType::TraditionalChinese}) {
        m.SetLanguage(l); // not a number; past the end; negative
        EXPECT_THROW(m.TranslateByIndex("badIndex", false), std::runtime_error) << static_cast<int>(l);
    }
    EXPECT_THROW(m.TranslateByIndex("noSuchKey", false), std::runtime_error);
    // The config store outlives the test, so the array is taken out again.
    DevAroridi::ConfigFileManager::Instance().Clear();
}

TEST_F(LocalizeTest, LoadsCrlfTablesAndSkipsTheirEmptyLines) {
    // Two lines hold nothing but a carriage return. If they were taken as keys, the second would
    // repeat the first and fail the load.
    WriteTable("key,zh,en,tw\r\n\r\nyes,是,yes,是\r\n\r\nno,否,no,否\r\n");
    LocalizeManager& m = Reload();
    m.SetLanguage(LanguageType::English);
    EXPECT_EQ(m.Translate("yes", false), "yes");
    EXPECT_EQ(m.Translate("no", false), "no");
    m.SetLanguage(LanguageType::TraditionalChinese);
    EXPECT_EQ(m.Translate("no", false), "否");
}

TEST_F(LocalizeTest, RepeatedKeyFailsTheLoadNamingTheKey) {
    WriteTable("key,zh,en,tw\ntwice,一,one,一\ntwice,二,two,二\n");
    // Written out instead of EXPECT_THROW, because the message is checked as well as the type.
    try {
        // The first use loads the table too, so it may already throw here.
        LocalizeManager::Instance().Init();
        FAIL() << "a repeated key loaded";
    } catch (const std::runtime_error& e) {
        EXPECT_NE(std::string(e.what()).find("twice"), std::string::npos);
    }
}

TEST_F(LocalizeTest, MissingTableIsAnError) {
    fs::remove(root_ / "Configs" / "Localize.csv");
    engine::Resources::SetRoot(root_);
    // Instance() stands inside the checked expression because its first use may load the table and
    // throw there.
    EXPECT_THROW(LocalizeManager::Instance().Init(), std::runtime_error);
}

struct FirstRunCase {
    engine::SystemLanguage system;
    LanguageType expected;
};

// The base is already a test fixture, so the parameter comes from WithParamInterface;
// TestWithParam would bring in a second Test base.
class LocalizeFirstRunTest : public LocalizeTest, public ::testing::WithParamInterface<FirstRunCase> {};

TEST_P(LocalizeFirstRunTest, ChoosesFromTheSystemLanguageAndStoresIt) {
    // Has to come before Reload, which reads the system language when it finds nothing stored.
    // SetUp has deleted the stored value, so this is a first run.
    engine::Application::OverrideSystemLanguage(GetParam().system);
    LocalizeManager& m = Reload();
    EXPECT_EQ(m.GetLanguage(), GetParam().expected);
    // The fallback of -1 is no language's number, so a choice that was not stored fails here.
    EXPECT_EQ(engine::StoredSettings::GetInt(LocalizeManager::SavePreKey, -1), static_cast<int>(GetParam().expected));
}

// Chinese without a stated script counts as simplified. Any system language outside the Chinese
// ones listed here falls back to English in these cases, even Japanese, which LanguageType has a
// value for.
INSTANTIATE_TEST_SUITE_P(
    SystemLanguages, LocalizeFirstRunTest,
    ::testing::Values(FirstRunCase{engine::SystemLanguage::ChineseTraditional, LanguageType::TraditionalChinese},
                      FirstRunCase{engine::SystemLanguage::ChineseSimplified, LanguageType::SimplifiedChinese},
                      FirstRunCase{engine::SystemLanguage::Chinese, LanguageType::SimplifiedChinese},
                      FirstRunCase{engine::SystemLanguage::Other, LanguageType::English},
                      FirstRunCase{engine::SystemLanguage::Japanese, LanguageType::English}));

TEST_F(LocalizeTest, StoredLanguageWinsOverTheSystemLanguage) {
    // 2 is TraditionalChinese. The system asks for simplified, so this result can come from the
    // stored value alone.
    engine::StoredSettings::SetInt(LocalizeManager::SavePreKey, 2);
    engine::Application::OverrideSystemLanguage(engine::SystemLanguage::ChineseSimplified);
    EXPECT_EQ(Reload().GetLanguage(), LanguageType::TraditionalChinese);
}

TEST_F(LocalizeTest, StoredLanguageThatIsNotOfferedIsReplacedBySystemChoice) {
    // The offered languages are 0 to 2. 3 is the first number above them, and -1 is just below.
    for (int bad : {3, 4, -1, 99}) {
        engine::StoredSettings::SetInt(LocalizeManager::SavePreKey, bad);
        engine::Application::OverrideSystemLanguage(engine::SystemLanguage::ChineseTraditional);
        LocalizeManager& m = Reload();
        EXPECT_EQ(m.GetLanguage(), LanguageType::TraditionalChinese) << bad;
        // The bad number is overwritten, so the next start finds a valid one.
        EXPECT_EQ(engine::StoredSettings::GetInt(LocalizeManager::SavePreKey, -1), 2) << bad;
        EXPECT_EQ(m.Translate("hello", false), "你好呀") << bad;
    }
}

TEST_F(LocalizeTest, SetLanguageStoresItAndSurvivesTheNextStart) {
    LocalizeManager& m = Reload();
    m.SetLanguage(LanguageType::SimplifiedChinese);
    EXPECT_EQ(engine::StoredSettings::GetInt(LocalizeManager::SavePreKey, -1), 0);
    // Made to differ from the stored choice, so that falling back to the system would show.
    engine::Application::OverrideSystemLanguage(engine::SystemLanguage::English);
    m.InitLangageType(); // as on the next run
    EXPECT_EQ(m.GetLanguage(), LanguageType::SimplifiedChinese);

    m.SetLanguage(LanguageType::Japanese); // not offered: no change
    EXPECT_EQ(m.GetLanguage(), LanguageType::SimplifiedChinese);
    EXPECT_EQ(engine::StoredSettings::GetInt(LocalizeManager::SavePreKey, -1), 0);
}

TEST_F(LocalizeTest, LanguageNamesInLanguageOrder) {
    // The position in the list is the language's number, the same number that SetLanguage stores.
    EXPECT_EQ(LocalizeManager::GetLanguageStrings(), (std::vector<std::string>{"简体中文", "English", "繁体中文"}));
}

// A label as the templates make it: a Text with the editor's preview text and a LocalizeText.
engine::Text* Label(const std::string& key, engine::GameObject*& go) {
    go = engine::GameObject::CreateUI("Label");
    // Switched off before the components are added, so LocalizeText doesn't run until its key is
    // set and the test switches the object on.
    go->SetActive(false);
    auto* text = go->AddComponent<engine::Text>();
    text->set_text("preview");
    go->AddComponent<LocalizeText>()->Key = key;
    return text;
}

TEST_F(LocalizeTest, ALabelShowsItsTranslationAndFollowsALanguageSwitch) {
    LocalizeManager& m = Reload();
    m.SetLanguage(LanguageType::English);
    engine::GameObject* go = nullptr;
    engine::Text* text = Label("hello", go);
    EXPECT_EQ(text->text(), "preview"); // nothing runs on an inactive object
    go->SetActive(true);
    // The table has "hello there": labels ask for the capitalised form.
    EXPECT_EQ(text->text(), "Hello there");

    // A switch while it is shown re-texts it at once.
    m.SetLanguage(LanguageType::TraditionalChinese);
    EXPECT_EQ(text->text(), "你好呀");

    // One switched while it was hidden shows the new language as soon as it is shown again.
    go->SetActive(false);
    m.SetLanguage(LanguageType::SimplifiedChinese);
    // A hidden label is not written to, so it still shows the language it had when it was hidden.
    EXPECT_EQ(text->text(), "你好呀");
    go->SetActive(true);
    EXPECT_EQ(text->text(), "你好");

    // In the language it already shows, showing it again leaves the text alone.
    text->set_text("set by a screen");
    // The label remembers the language it last wrote and compares it with the current one when
    // enabled. A screen's own text therefore stays until the language changes.
    go->SetActive(false);
    go->SetActive(true);
    EXPECT_EQ(text->text(), "set by a screen");
}

TEST_F(LocalizeTest, ALabelFromATemplateWritesIntoTheTextItNames) {
    LocalizeManager& m = Reload();
    m.SetLanguage(LanguageType::English);
    // A button whose LocalizeText sits on the button and names the Text of its child.
    const engine::Json tree = engine::ParseJson(R"({
        "name": "Quit", "rectTransform": {},
        "components": [{"type": "DevAroridi.LocalizeText", "fields": {"Key": "chinese", "text": {"ref": 2}}}],
        "children": [{"name": "Text", "rectTransform": {},
                      "components": [{"type": "Text", "id": 2, "fields": {"text": "Car"}}]}]})");
    engine::GameObject* button = engine::ObjectTree::Build(tree, nullptr, nullptr, "test");
    ASSERT_NE(button, nullptr);
    engine::Text* text = button->transform().GetChild(0)->gameObject().GetComponent<engine::Text>();
    // The capitalised translation is the same as the template's text, so it is the switch below
    // that shows the reference is used.
    EXPECT_EQ(text->text(), "Car");
    m.SetLanguage(LanguageType::SimplifiedChinese);
    EXPECT_EQ(text->text(), "汽车");
}

TEST_F(LocalizeTest, ALabelWithAMissingKeyOrNoTextLogsAndKeepsItsText) {
    Reload();
    engine::GameObject* go = nullptr;
    engine::Text* text = Label("noSuchKey", go);
    engine::LogCapture log;
    go->SetActive(true);
    // Translate throws for this key; the label turns that into an error in the log, so enabling
    // the object doesn't throw.
    EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "noSuchKey"));
    EXPECT_EQ(text->text(), "preview");
    EXPECT_EQ(go->GetComponent<LocalizeText>()->currentLangageType, -1); // tried again on the next enable

    // Has no Text and names none, so the label has nowhere to write.
    engine::GameObject* bare = engine::GameObject::Create("NoText");
    bare->SetActive(false);
    bare->AddComponent<LocalizeText>()->Key = "hello";
    bare->SetActive(true);
    EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "has no Text"));
}

} // namespace
