/*
 * Gives a test a fresh temporary folder and makes it the engine's resource root until teardown.
 * Files are added or removed through the two helpers, which set the root again so that later
 * lookups see the change.
 */
#pragma once
#include "engine/resources/Resources.h"
#include "tests/support/EngineFixture.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include <unistd.h>

// A test with its own resource folder (files written by the test).
class DataFolderTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        previousRoot_ = engine::Resources::Root();
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        root_ = std::filesystem::temp_directory_path() /
                ("data-test-" + std::to_string(::getpid()) + "-" + info->test_suite_name() + "-" + info->name());
        // Files left by an interrupted run under the same process id would otherwise show up in
        // this test.
        std::filesystem::remove_all(root_);
        std::filesystem::create_directories(root_);
        engine::Resources::SetRoot(root_);
    }
    void TearDown() override {
        // The base fixture shuts down while the root still points at this folder.
        EngineTest::TearDown();
        engine::Resources::SetRoot(previousRoot_);
        std::filesystem::remove_all(root_);
    }

    // Writes a file below the folder (relative path with extension) and re-indexes the folder.
    void Write(const std::string& file, const std::string& text) {
        const auto path = root_ / file;
        std::filesystem::create_directories(path.parent_path());
        // The temporary stream closes at the semicolon, so the text is on disk before the folder
        // is indexed.
        std::ofstream(path, std::ios::binary) << text;
        engine::Resources::SetRoot(root_);
    }
    void Remove(const std::string& file) {
        std::filesystem::remove(root_ / file);
        engine::Resources::SetRoot(root_);
    }

    std::filesystem::path root_;
    std::filesystem::path previousRoot_;
};
