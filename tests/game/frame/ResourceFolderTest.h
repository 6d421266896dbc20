#pragma once
#include "game/frame/ResourcesManager.h"

#include "engine/core/GameObject.h"
#include "tests/game/data/DataFolderTest.h"

// A test with its own resource folder and a main object carrying the ResourcesManager, as
// start-up makes it.
class ResourceFolderTest : public DataFolderTest {
protected:
    void SetUp() override {
        DataFolderTest::SetUp();
        main_ = engine::GameObject::Create("Main");
        resources_ = main_->AddComponent<DevAroridi::ResourcesManager>();
    }

    engine::GameObject* main_ = nullptr;
    DevAroridi::ResourcesManager* resources_ = nullptr;
};
