#pragma once
// For each test that touches files, a fresh folder of its own.

#include "TempFolder.h"

#include <gtest/gtest.h>
#include <string>

class InTempFolder : public ::testing::Test {
protected:
    dedid::test_support::TempFolder temp;
    const std::string folder = temp.path() + "/";
};
