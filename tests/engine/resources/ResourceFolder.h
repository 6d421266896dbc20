#pragma once
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>
#include <unistd.h>

// A resource folder a test writes into a temporary directory; removed when it goes.
class ResourceFolder {
public:
    ResourceFolder() {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        std::string name = std::string(info ? info->test_suite_name() : "suite") + "-" + (info ? info->name() : "test");
        for (char& c : name)
            if (c == '/') c = '_';
        root_ = std::filesystem::temp_directory_path() /
                ("streetrace-" + name + "-" + std::to_string(::getpid()) + "-" + std::to_string(count_++));
        std::filesystem::remove_all(root_);
        std::filesystem::create_directories(root_);
    }
    ~ResourceFolder() {
        std::error_code ec;
        std::filesystem::remove_all(root_, ec);
    }
    ResourceFolder(const ResourceFolder&) = delete;
    ResourceFolder& operator=(const ResourceFolder&) = delete;

    // Writes `contents` to the file at `relative` (a path with its extension, as on disk).
    void Write(const std::string& relative, std::string_view contents) const {
        std::filesystem::path file = root_ / relative;
        std::filesystem::create_directories(file.parent_path());
        std::ofstream(file, std::ios::binary) << contents;
    }
    const std::filesystem::path& root() const { return root_; }

private:
    static inline int count_ = 0;
    std::filesystem::path root_;
};
