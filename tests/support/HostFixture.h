// Test ground shared by the plug-in's tests: a fresh stand-in host, a private registry file,
// and the settings record holding its defaults.
#pragma once

#include "VexHost.h"
#include "settings/DimSettings.h"

#include <gtest/gtest.h>

#include <string>

// Sets every field of gDimSettings to its default, as a first load on an empty store would.
void SetDefaultSettings();

// Points VEX_REGISTRY at a new empty file under the test's temporary directory.
std::string UsePrivateRegistry();
// Removes such a file with its journal files.
void RemovePrivateRegistry(const std::string& path);
// Stores whether the command completes the method's dimensions (locating every hole and
// circle) in the registry in use. The fixtures run the method alone unless a test asks.
void SetCompletion(bool on);

class HostTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;
    vex::Host& host() { return vex::TheHost(); }
    DimSettings& settings() { return gDimSettings; }

    // A closed rectangular outline of four lines, counter-clockwise from (x0, y0).
    int32_t AddRectangle(double x0, double y0, double x1, double y1, int32_t owner = 1);
    // A closed polygon of lines through the points, in order.
    int32_t AddPolygon(const std::vector<vex::Point>& points, int32_t owner = 1);

    std::string registryPath_;
};
