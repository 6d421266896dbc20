/*
 * Tests the UtilityUI helpers one by one: the colour of a price, the change from screen or world
 * positions to canvas positions, and the shader swap on car windows. The helpers are static and
 * called directly, so the tests set up no UI root and prepare just the player data, screen size or
 * objects that each helper works on.
 */
#include "GameUITest.h"

#include "engine/render/Camera.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Shader.h"
#include "engine/ui/Text.h"
#include "game/ui/UtilityUI.h"

using namespace DevAroridi;
using engine::Color;
using engine::Vector2;
using engine::Vector3;

namespace {

TEST_F(GameUITest, PriceTextIsRedOnlyWhenTheGoldIsShort) {
    PlayerData player;
    player.Gold = 500;
    GameDataManager::Instance().MyPlayer = player;
    auto* text = engine::GameObject::CreateUI("Price")->AddComponent<engine::Text>();
    const Color blue(0, 111.0f / 255, 211.0f / 255, 1);
    struct Case {
        uint32_t price;
        bool blueText;
        Color expected;
    };
    // A price of 501 against 500 gold is one short and red with either flag. At 500 the gold is
    // just enough, and only then does blueText choose between blue and white.
    for (Case c : {Case{501, false, Color::red}, Case{501, true, Color::red}, Case{500, false, Color::white},
                   Case{500, true, blue}, Case{0, false, Color::white}}) {
        UtilityUI::SetPriceText(*text, c.price, c.blueText);
        EXPECT_EQ(text->text(), std::to_string(c.price));
        EXPECT_EQ(text->color(), c.expected) << c.price << " " << c.blueText;
    }
}

TEST_F(GameUITest, TouchAndWorldPositionsBecomeCanvasPositionsAroundTheCentre) {
    const Vector2 ref(1280, 720);
    // The screen is 1.5 times the reference size, so a missing scale would show: (1920, 1080) less
    // the centre (960, 540) is (960, 540), and divided by 1.5 that is (640, 360).
    engine::Screen::SetSize(1920, 1080);
    EXPECT_EQ(UtilityUI::GestrelPosToCorvelUIPos({960, 540}, ref), Vector2(0, 0));
    EXPECT_EQ(UtilityUI::GestrelPosToCorvelUIPos({0, 0}, ref), Vector2(-640, -360));
    EXPECT_EQ(UtilityUI::GestrelPosToCorvelUIPos({1920, 1080}, ref), Vector2(640, 360));

    auto* camera = engine::GameObject::Create("Camera")->AddComponent<engine::Camera>();
    const Vector3 ahead = UtilityUI::WorldPosToCorvelUIPos({0, 0, 10}, *camera, ref);
    EXPECT_NEAR(ahead.x, 0, 1e-3f);
    EXPECT_NEAR(ahead.y, 0, 1e-3f);
    EXPECT_EQ(ahead.z, 0);
    // A point to the right of and above the view axis must get positive x and y. Only the signs
    // are checked, as the exact values depend on the camera's field of view.
    const Vector3 right = UtilityUI::WorldPosToCorvelUIPos({1, 2, 10}, *camera, ref);
    EXPECT_GT(right.x, 0);
    EXPECT_GT(right.y, 0);
    EXPECT_EQ(right.z, 0);
}

TEST_F(GameUITest, OnlyWindowMaterialsOfADisplayCarGetTheOpaqueShader) {
    auto glassy = engine::Shader::Find("shader/vertexColorDiffuse");
    ASSERT_NE(glassy, nullptr);
    engine::GameObject* car = engine::GameObject::Create("Car");
    engine::GameObject* body = engine::GameObject::Create("Body");
    body->transform().SetParent(&car->transform(), false);
    auto* renderer = body->AddComponent<engine::MeshRenderer>();
    std::vector<std::shared_ptr<engine::Material>> materials;
    // The match is on "window" anywhere in the name and in any case, so the first and last
    // materials change. "glass" keeps its shader although it sounds like a window.
    for (const char* name : {"Window_L", "glass", "body", "rearWINDOW"}) {
        auto m = std::make_shared<engine::Material>(glassy);
        m->set_name(name);
        materials.push_back(m);
    }
    renderer->set_sharedMaterials(materials);
    body->SetActive(false); // hidden parts are changed too

    UtilityUI::SetCarWindowUnTransparent(car);
    const auto opaque = engine::Shader::Find("shader/ReflectDiffuseCar");
    const auto now = renderer->materials();
    // The list keeps the order of the names above, so index 0 is "Window_L" and index 3 is
    // "rearWINDOW".
    ASSERT_EQ(now.size(), 4u);
    EXPECT_EQ(now[0]->shader(), opaque);
    EXPECT_EQ(now[1]->shader(), glassy);
    EXPECT_EQ(now[2]->shader(), glassy);
    EXPECT_EQ(now[3]->shader(), opaque);
}

} // namespace
