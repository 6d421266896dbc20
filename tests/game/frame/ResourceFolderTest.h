#pragma once
#include "game/frame/ResourcesManager.h"

#include "engine/core/GameObject.h"
#include "engine/resources/Resources.h"
#include "tests/support/EngineFixture.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include <unistd.h>

// A test with its own resource folder (files written by the test) and a main object carrying
// the ResourcesManager, as start-up makes it.
class ResourceFolderTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        previousRoot_ = engine::Resources::Root();
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        root_ = std::filesystem::temp_directory_path() /
                ("data-test-" + std::to_string(::getpid()) + "-" + info->test_suite_name() + "-" + info->name());
        std::filesystem::remove_all(root_);
        std::filesystem::create_directories(root_);
        engine::Resources::SetRoot(root_);
        main_ = engine::GameObject::Create("Main");
        resources_ = main_->AddComponent<DevAroridi::ResourcesManager>();
    }
    void TearDown() override {
        EngineTest::TearDown();
        engine::Resources::SetRoot(previousRoot_);
        std::filesystem::remove_all(root_);
    }

    // Writes a file below the folder (relative path with extension) and re-indexes the folder.
    void Write(const std::string& file, const std::string& text) {
        const auto path = root_ / file;
        std::filesystem::create_directories(path.parent_path());
        std::ofstream(path, std::ios::binary) << text;
        engine::Resources::SetRoot(root_);
    }
    void Remove(const std::string& file) {
        std::filesystem::remove(root_ / file);
        engine::Resources::SetRoot(root_);
    }

    std::filesystem::path root_;
    std::filesystem::path previousRoot_;
    engine::GameObject* main_ = nullptr;
    DevAroridi::ResourcesManager* resources_ = nullptr;
};
