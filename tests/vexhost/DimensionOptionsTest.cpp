// The run options batch passes on: what AddDimensionOptions read from a command line,
// ArgumentsOf gives back as a command line that reads the same, for every option.
#include "DimensionOptions.h"

#include <gtest/gtest.h>

namespace {

// Reads args through a CLI app made for this call alone, so nothing carries over between two
// parses. A line CLI11 rejects throws out of here and fails the test.
vexhost::DimensionOptions Parse(std::vector<std::string> args) {
    vexhost::DimensionOptions options;
    CLI::App app;
    vexhost::AddDimensionOptions(app, options);
    std::reverse(args.begin(), args.end());  // CLI11 takes the vector form back to front
    app.parse(args);
    return options;
}

std::string Describe(const vexhost::DimensionOptions& o) {
    std::string s;
    if (o.window) s += "w" + std::to_string(o.window->minX) + "," + std::to_string(o.window->minY) +
                       "," + std::to_string(o.window->maxX) + "," + std::to_string(o.window->maxY);
    if (o.apart) s += " apart";
    for (const auto& [name, text] : o.settings) s += " set " + name + "=" + text;
    for (const auto& r : o.references)
        s += r.confirm ? std::string(" confirm") : " ref " + std::to_string(r.x) + "," + std::to_string(r.y);
    if (o.textHeight) s += " h" + std::to_string(*o.textHeight);
    if (o.scale) s += " s" + std::to_string(*o.scale);
    s += " plugin " + o.plugin + (o.cornerFeatures ? " corners" : " no-corners");
    if (o.arranged) s += *o.arranged ? " arranged" : " as-placed";
    if (o.keepDuplicates) s += " keep-duplicates";
    if (o.keepPrevious) s += " keep-previous";
    if (o.layer) s += " layer " + *o.layer;
    if (o.ordinatesAsLinear) s += " ordinates-as-linear";
    return s;
}

}  // namespace

TEST(DimensionOptions, PassedOnAsTheyWereRead) {
    const std::vector<std::vector<std::string>> cases = {
        {},
        {"--window", "100,50,0,0", "--set", "Method=3", "--set", "mDimHeight=2.5", "--ref",
         "confirm", "--ref", "-5.25,1e3", "--text-height", "3.5", "--scale", "0.1", "--plugin",
         "/x/libmensor.so", "--no-corner-features"},
        {"--set", "mLayer=", "--set", "Method=1", "--ref", "0.1,0.2", "--placement", "as-placed"},
        {"--placement", "arranged", "--keep-duplicates"},
        {"--window", "0,0,300,200", "--apart", "--ref", "1,2", "--ref", "confirm"},
        {"--keep-previous", "--layer", "Maße 2", "--ordinates-as", "linear"},
        {"--ordinates-as", "ordinate", "--layer", "DIMENSIONS"},
    };
    for (const auto& args : cases) {
        const vexhost::DimensionOptions read = Parse(args);
        const vexhost::DimensionOptions again = Parse(vexhost::ArgumentsOf(read));
        EXPECT_EQ(Describe(again), Describe(read));
        EXPECT_EQ(vexhost::ArgumentsOf(again), vexhost::ArgumentsOf(read));
    }
    const vexhost::DimensionOptions full = Parse(cases[1]);
    EXPECT_EQ(Describe(full), "w0.000000,0.000000,100.000000,50.000000 set Method=3 set mDimHeight=2.5 "
                              "confirm ref -5.250000,1000.000000 h3.500000 s0.100000 plugin "
                              "/x/libmensor.so no-corners");
    // A layer name DXF does not allow, and an unknown ordinate form, are refused as they are read.
    for (const std::vector<std::string>& wrong : std::vector<std::vector<std::string>>{
             {"--layer", "a/b"}, {"--layer", ""}, {"--layer", "tab\there"}, {"--ordinates-as", "chain"}})
        EXPECT_THROW(Parse(wrong), CLI::ValidationError) << wrong[1];
    // Numbers keep every digit on the way: 0.1 + 0.2 is not 0.3.
    EXPECT_EQ(Parse(vexhost::ArgumentsOf(Parse({"--ref", "0.30000000000000004,1"}))).references[0].x,
              0.30000000000000004);
}

#include "VexhostRunner.h"

#include <gmock/gmock.h>

class NumberBounds : public VexhostTest {};

// Numbers that are not finite or beyond what a drawing holds are refused before the run, with
// exit 2 and a line naming what was expected and what was found; `reg set` checks the same.
TEST_F(NumberBounds, UnboundedNumbersAreRefused) {
    const std::string plate = ExamplePath("plain-plate.json");
    const struct {
        std::vector<std::string> args;
        const char* says;
    } cases[] = {
        {{"dimension", plate, "--text-height", "nan"}, "expected a number from 1e-06 to 1e+06, found \"nan\""},
        {{"dimension", plate, "--scale", "nan"}, "found \"nan\""},
        {{"dimension", plate, "--scale", "inf"}, "found \"inf\""},
        {{"dimension", plate, "--text-height", "1e300"}, "found \"1e300\""},
        {{"dimension", plate, "--set", "mDimHeight=1e300"},
         "mDimHeight: expected a number from -1000000 to 1000000, found \"1e300\""},
        {{"dimension", plate, "--set", "mDimGap=nan"}, "mDimGap: expected a number"},
        {{"dimension", plate, "--set", "m_DecimalPlace=99999999999"}, "m_DecimalPlace: expected a number"},
        {{"dimension", plate, "--ref", "1e300,1e300"}, "within 1e12 of 0"},
        {{"dimension", plate, "--window", "0,0,1e300,1"}, "within 1e12 of 0"},
        {{"batch", plate, "--out", PathIn("out"), "--scale", "nan"}, "found \"nan\""},
        {{"reg", "set", "mDimHeight", "1e300"}, "mDimHeight: expected a number"},
    };
    for (const auto& c : cases) {
        VexhostResult r = RunVexhost(c.args);
        EXPECT_EQ(r.exitCode, 2) << c.args[2] << " " << c.args.back() << "\n" << r.err;
        EXPECT_THAT(r.err, ::testing::HasSubstr(c.says)) << c.args.back();
    }
    EXPECT_EQ(RegList().find("mDimHeight"), std::string::npos);
    // What was always taken stays taken: the plug-in reads the leading number.
    VexhostResult ok = RunVexhost({"dimension", plate, "--set", "mDimHeight=12.5mm", "--scale", "1"});
    EXPECT_EQ(ok.exitCode, 0) << ok.err;
}
