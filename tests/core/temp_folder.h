#pragma once
// A fresh folder for each test that touches files, removed afterwards.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

class TempFolder : public ::testing::Test {
protected:
    void SetUp() override {
        std::string tmpl = (std::filesystem::temp_directory_path() / "dedid-XXXXXX").string();
        ASSERT_NE(mkdtemp(tmpl.data()), nullptr);
        folder = tmpl + "/";
    }
    void TearDown() override { std::filesystem::remove_all(folder); }

    std::string folder; // ends in '/'
};
