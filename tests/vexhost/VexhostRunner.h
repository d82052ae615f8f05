// Running the built vexhost from a test: its exit code and what it wrote to stdout and stderr,
// in a temporary directory of the test's own with a private registry file.
#pragma once

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <filesystem>
#include <string>
#include <vector>

struct VexhostResult {
    int exitCode = -1;
    std::string out;
    std::string err;
};

// Runs vexhost with the arguments; the environment is the test process's own.
VexhostResult RunVexhost(const std::vector<std::string>& args);
// The same with standard input read from the file at inputPath.
VexhostResult RunVexhostWithInput(const std::vector<std::string>& args, const std::string& inputPath);

std::string ReadText(const std::filesystem::path& path);

// The path of a bundled example drawing.
std::string ExamplePath(const std::string& name);

class VexhostTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;
    // Writes text to a file of that name in the test's directory; returns its path.
    std::string WriteFile(const std::string& name, const std::string& text);
    std::string PathIn(const std::string& name) const { return (dir_ / name).string(); }
    // A fresh, empty registry file for what follows.
    void UseNewRegistry();
    // `vexhost reg list`, which must succeed.
    std::string RegList();
    // Runs `vexhost dimension` and parses its report from stdout; expects exit 0.
    nlohmann::json Dimension(const std::vector<std::string>& args);

    std::filesystem::path dir_;
    std::string registry_;
};
