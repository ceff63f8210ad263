#pragma once
// A file name in the test temporary folder that no other test process uses: ctest runs every test
// in a process of its own and several at once, so a fixed name would be shared between them.
#include <gtest/gtest.h>
#include <unistd.h>

#include <string>

inline std::string TempPath(const std::string& name) {
    return testing::TempDir() + "orvelle_" + std::to_string(::getpid()) + "_" + name;
}
