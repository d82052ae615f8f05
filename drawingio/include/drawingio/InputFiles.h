// Reading an input file whole, bounded: only a regular file is read (a pipe, a device such as
// /dev/zero or a directory behind a drawing's name is refused before anything waits or grows),
// and never more than a limit. Every error names the file.
#pragma once

#include <cstdint>
#include <string>

namespace drawingio {

// The default limit of an input file: 1 GiB.
inline constexpr uint64_t kDefaultMaxInputBytes = uint64_t{1} << 30;

// Reads the whole file at path into bytes. False, with "PATH: ..." in error, when it cannot be
// opened or read, is not a regular file, or holds more than maxBytes.
bool ReadInputFile(const std::string& path, uint64_t maxBytes, std::string& bytes, std::string& error);

}  // namespace drawingio
