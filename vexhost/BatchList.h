// Which drawings a batch run takes: the list from the command line and from a file of paths,
// the share of it one of N machines takes (every N-th drawing from the K-th on, so machines
// split one list without talking to each other), and whether a drawing's outputs are already
// there from an earlier run.
#pragma once

#include <cstddef>
#include <iosfwd>
#include <string>
#include <vector>

namespace vexhost {

// --shard K/N: this run takes the drawings at positions K, K + N, K + 2N, ... (from 0).
struct Shard {
    size_t index = 0;
    size_t count = 1;
};

// "K/N" with whole numbers 0 <= K < N; false for anything else.
bool ParseShard(const std::string& text, Shard& shard);

// One path a line; blank lines are passed over and a line's end (LF or CRLF) is not part of
// the path. Spaces inside and around a path are kept: a path is the whole line.
std::vector<std::string> ReadPathList(std::istream& in);

// The positions of the list the shard takes.
std::vector<size_t> ShardPositions(size_t listSize, const Shard& shard);

// Every one of the outputs exists and was written after the input last changed.
bool OutputsUpToDate(const std::string& input, const std::vector<std::string>& outputs);

}  // namespace vexhost
