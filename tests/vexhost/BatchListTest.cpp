// Batch runs spread over machines: the shard rule, the list of paths, resuming with
// --skip-done and the JSON lines, from the command line and, for the parsing, in-process.
#include "BatchList.h"
#include "VexhostRunner.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>

namespace fs = std::filesystem;
using nlohmann::json;

namespace {

std::vector<json> JsonLines(const std::string& out) {
    std::vector<json> lines;
    std::istringstream in(out);
    for (std::string line; std::getline(in, line);)
        if (!line.empty()) lines.push_back(json::parse(line));
    return lines;
}

class BatchList : public VexhostTest {};

}  // namespace

TEST(BatchListParsing, ShardsAndPathLists) {
    const struct { const char* text; bool ok; size_t index, count; } shards[] = {
        {"0/1", true, 0, 1}, {"2/3", true, 2, 3}, {"0/4", true, 0, 4}, {"3/3", false, 0, 0},
        {"0/0", false, 0, 0}, {"1", false, 0, 0}, {"-1/2", false, 0, 0}, {"a/2", false, 0, 0},
        {"1/2/3", false, 0, 0}, {"/2", false, 0, 0}, {" 1/2", false, 0, 0},
    };
    for (const auto& c : shards) {
        vexhost::Shard s;
        EXPECT_EQ(vexhost::ParseShard(c.text, s), c.ok) << c.text;
        if (!c.ok) continue;
        EXPECT_EQ(s.index, c.index) << c.text;
        EXPECT_EQ(s.count, c.count) << c.text;
    }
    EXPECT_EQ(vexhost::ShardPositions(8, {2, 3}), (std::vector<size_t>{2, 5}));
    EXPECT_EQ(vexhost::ShardPositions(2, {3, 4}), (std::vector<size_t>{}));

    std::istringstream list("a.dxf\r\n\n  \nsub dir/b c.json\n\tlast.dxf");
    EXPECT_EQ(vexhost::ReadPathList(list),
              (std::vector<std::string>{"a.dxf", "sub dir/b c.json", "\tlast.dxf"}));
}

// N shards of one list take every drawing exactly once, each the positions K, K + N, ...
TEST_F(BatchList, ShardsTakeEveryDrawingOnce) {
    std::vector<std::string> all;
    for (const auto& e : fs::directory_iterator(ExamplePath(""))) all.push_back(e.path().string());
    std::sort(all.begin(), all.end());
    for (size_t n : {3u, 9u}) {
        std::map<std::string, size_t> shardOf;
        for (size_t k = 0; k < n; ++k) {
            VexhostResult r = RunVexhost({"batch", ExamplePath(""), "--out", PathIn("out"), "--json",
                                          "--shard", std::to_string(k) + "/" + std::to_string(n)});
            ASSERT_EQ(r.exitCode, 0) << r.err;
            for (const json& line : JsonLines(r.out)) {
                EXPECT_EQ(line["status"], "done") << line;
                EXPECT_TRUE(shardOf.emplace(line["input"], k).second) << "twice: " << line;
            }
        }
        ASSERT_EQ(shardOf.size(), all.size()) << n;
        for (size_t i = 0; i < all.size(); ++i) EXPECT_EQ(shardOf[all[i]], i % n) << all[i];
    }
}

// --files-from reads one path a line (blank lines passed over, CRLF taken), from a file or
// stdin; the drawings run in list order, and each JSON line holds what the report holds.
TEST_F(BatchList, FilesFromAListOrStdin) {
    const std::string list = WriteFile("list.txt", ExamplePath("plain-plate.json") + "\r\n\n" +
                                                       ExamplePath("featured-plate.dxf") + "\n");
    VexhostResult r = RunVexhost({"batch", "--files-from", list, "--out", PathIn("out"), "--json", "-j", "1"});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    std::vector<json> lines = JsonLines(r.out);
    ASSERT_EQ(lines.size(), 2u) << r.out;
    EXPECT_EQ(lines[0]["name"], "plain-plate");
    EXPECT_EQ(lines[1]["name"], "featured-plate");
    for (const json& line : lines) {
        std::ifstream report(PathIn("out/" + line["name"].get<std::string>() + ".json"));
        EXPECT_EQ(line["dimensions"], json::parse(report)["dimensions"].size());
        EXPECT_GE(line["milliseconds"].get<double>(), 0.0);
    }

    const std::string stdinList = WriteFile("stdin.txt", ExamplePath("two-views.json") + "\n");
    VexhostResult piped = RunVexhostWithInput({"batch", "--files-from", "-", "--out", PathIn("out2"), "--json"},
                                              stdinList);
    ASSERT_EQ(piped.exitCode, 0) << piped.err;
    ASSERT_EQ(JsonLines(piped.out).size(), 1u);
    EXPECT_EQ(JsonLines(piped.out)[0]["name"], "two-views");

    VexhostResult missing = RunVexhost({"batch", "--files-from", PathIn("nope.txt"), "--out", PathIn("out3")});
    EXPECT_EQ(missing.exitCode, 1);
    EXPECT_NE(missing.err.find("nope.txt: cannot read the list of drawings"), std::string::npos) << missing.err;
}

// A stopped run resumes: --skip-done leaves out drawings whose three outputs are newer than
// the drawing, and takes up again one that changed since. A failed drawing says why.
TEST_F(BatchList, SkipDoneResumesAndFailuresSayWhy) {
    fs::create_directories(PathIn("in"));
    fs::copy_file(ExamplePath("plain-plate.dxf"), PathIn("in/a.dxf"));
    fs::copy_file(ExamplePath("stepped-plate.json"), PathIn("in/b.json"));
    WriteFile("in/broken.dxf", "not a drawing\n");
    auto run = [&] {
        VexhostResult r = RunVexhost({"batch", PathIn("in"), "--out", PathIn("out"), "--json", "--skip-done"});
        std::map<std::string, json> byName;
        for (const json& line : JsonLines(r.out)) byName[line["name"]] = line;
        return std::make_pair(r, byName);
    };
    auto [first, firstLines] = run();
    EXPECT_EQ(first.exitCode, 1);
    EXPECT_EQ(firstLines["a"]["status"], "done");
    EXPECT_EQ(firstLines["b"]["status"], "done");
    EXPECT_EQ(firstLines["broken"]["status"], "failed");
    EXPECT_TRUE(firstLines["broken"]["dimensions"].is_null());
    EXPECT_NE(firstLines["broken"]["reason"].get<std::string>().find("not an ASCII DXF"), std::string::npos)
        << firstLines["broken"];

    fs::last_write_time(PathIn("in/a.dxf"), fs::file_time_type::clock::now() + std::chrono::hours(1));
    auto [second, secondLines] = run();
    EXPECT_EQ(secondLines["a"]["status"], "done");
    EXPECT_EQ(secondLines["b"]["status"], "skipped");
    EXPECT_EQ(secondLines["b"]["dimensions"], firstLines["b"]["dimensions"]);
    EXPECT_EQ(secondLines["broken"]["status"], "failed");
    EXPECT_NE(second.err.find("1 done, 1 skipped (up to date), 1 failed"), std::string::npos) << second.err;
}

// Usage errors end with exit 2 before any drawing is started: no output folder is made.
TEST_F(BatchList, UsageErrorsStartNothing) {
    const std::vector<std::vector<std::string>> cases = {
        {"batch", "--out", PathIn("out")},
        {"batch", ExamplePath(""), "--out", PathIn("out"), "--shard", "4/4"},
        {"batch", ExamplePath(""), "--out", PathIn("out"), "--shard", "x"},
    };
    for (const auto& args : cases) {
        VexhostResult r = RunVexhost(args);
        EXPECT_EQ(r.exitCode, 2) << args.back() << ": " << r.err;
        EXPECT_FALSE(fs::exists(PathIn("out"))) << args.back();
    }
}
