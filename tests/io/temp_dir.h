#pragma once
// A fresh folder per test under ZM_TEST_TMP; ctest runs tests in parallel, so
// the folder is named after the test.

#include <cstdlib>
#include <filesystem>
#include <string>

#include <gtest/gtest.h>

inline std::filesystem::path make_test_dir() {
    const char* base = std::getenv("ZM_TEST_TMP");
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    std::string name = std::string(info->test_suite_name()) + "." + info->name();
    for (char& c : name) {
        if (c == '/') c = '_';
    }
    const std::filesystem::path dir =
        std::filesystem::path(base && *base ? base : std::filesystem::temp_directory_path().string()) / "io" / name;
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    return dir;
}
