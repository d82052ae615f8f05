// The drawing list of a batch run: reading a list of paths, splitting it into shards, and the
// test a resumed run uses to leave out what an earlier run finished.
#include "BatchList.h"

#include <charconv>
#include <filesystem>
#include <istream>

namespace vexhost {

namespace {

bool ParseCount(const std::string& text, size_t& out) {
    if (text.empty()) return false;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), out);
    // Both tests are needed: from_chars stops at the first non-digit without an error, so "3x"
    // gives 3 with text left over, while a number too big for size_t sets ec.
    return ec == std::errc() && end == text.data() + text.size();
}

}  // namespace

bool ParseShard(const std::string& text, Shard& shard) {
    size_t slash = text.find('/');
    if (slash == std::string::npos) return false;
    Shard s;
    // The split is at the first slash, so "1/2/3" leaves "2/3" as the count, which ParseCount
    // refuses.
    if (!ParseCount(text.substr(0, slash), s.index) || !ParseCount(text.substr(slash + 1), s.count))
        return false;
    // A count of 0 must not pass: ShardPositions steps by it and would never move on.
    if (s.count == 0 || s.index >= s.count) return false;
    shard = s;
    return true;
}

std::vector<std::string> ReadPathList(std::istream& in) {
    std::vector<std::string> paths;
    std::string line;
    while (std::getline(in, line)) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (line.find_first_not_of(" \t") == std::string::npos) continue;
        paths.push_back(line);
    }
    return paths;
}

std::vector<size_t> ShardPositions(size_t listSize, const Shard& shard) {
    std::vector<size_t> positions;
    // Shard 1/3 of 8 drawings takes 1, 4 and 7; an index past the list's end gives an empty share.
    for (size_t i = shard.index; i < listSize; i += shard.count) positions.push_back(i);
    return positions;
}

bool OutputsUpToDate(const std::string& input, const std::vector<std::string>& outputs) {
    namespace fs = std::filesystem;
    std::error_code ec;
    const fs::file_time_type changed = fs::last_write_time(input, ec);
    if (ec) return false;
    for (const std::string& out : outputs) {
        const fs::file_time_type written = fs::last_write_time(out, ec);
        // Equal times count as out of date: with coarse file times the drawing may have changed
        // after the output was written.
        if (ec || !(written > changed)) return false;
    }
    return true;
}

}  // namespace vexhost
