#pragma once
#include "engine/core/GameObject.h"
#include "engine/input/InputSystem.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Screen.h"
#include "engine/ui/UISystem.h"
#include "engine/ui/UITypes.h"
#include "tests/support/EngineFixture.h"

#include <string>

// A UI on an 800×600 screen: a canvas (no scaler: one unit is one pixel, the canvas centre at
// (400, 300)) and an event system. Helpers make rect objects under it.
class UITest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        engine::RegisterUITypes();
        engine::InputSystem::Install();
        engine::UISystem::Install();
        engine::Screen::SetSize(800, 600);
        events = engine::GameObject::Create("EventSystem")->AddComponent<engine::EventSystem>();
        canvas = MakeCanvas("Canvas");
    }

    engine::Canvas* MakeCanvas(const std::string& name, int sortingOrder = 0) {
        engine::GameObject* go = engine::GameObject::CreateUI(name);
        auto* c = go->AddComponent<engine::Canvas>();
        c->set_sortingOrder(sortingOrder);
        engine::Canvas::ForceUpdateCanvases();
        return c;
    }

    // A rect of `size` placed at `pos` from the centre of its parent (default anchors and pivot).
    static engine::RectTransform* Node(const std::string& name, engine::Transform* parent,
                                       engine::Vector2 size = {100, 100}, engine::Vector2 pos = {0, 0}) {
        engine::GameObject* go = engine::GameObject::CreateUI(name);
        auto* rt = static_cast<engine::RectTransform*>(&go->transform());
        if (parent) rt->SetParent(parent, false);
        rt->set_sizeDelta(size);
        rt->set_anchoredPosition(pos);
        return rt;
    }

    template <class T>
    static T* Widget(const std::string& name, engine::Transform* parent, engine::Vector2 size = {100, 100},
                     engine::Vector2 pos = {0, 0}) {
        return Node(name, parent, size, pos)->gameObject().template AddComponent<T>();
    }

    engine::Transform* root() const { return &canvas->transform(); }

    engine::EventSystem* events = nullptr;
    engine::Canvas* canvas = nullptr;
};
