// Writing a run's output files so that each either appears whole or not at all, and a set of
// them (drawing, picture, report) appears together or leaves every old file as it was.
// Each file is first written to a temporary file of our own in its target folder: a short
// random name (so a name near the file system's limit still has room), created exclusively and
// never through a symbolic link planted at that name, with the mode a new file gets (or the
// mode of the file it replaces). Temporary files that a killed run left behind are removed by
// the next run that writes into that folder.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace drawingio {

// The temporary names are ".mensor-PID-XXXXXXXX.tmp" (XXXXXXXX eight random hex digits).
bool IsTemporaryFileName(const std::string& name, long* pid = nullptr);

// Earlier versions wrote ".NAME.partPID" beside NAME.
bool IsEarlierTemporaryFileName(const std::string& name, long* pid = nullptr);

// Removes from dir the temporary files of ours (regular files owned by this user whose name
// has either pattern above) whose process is gone, or that are older than a day. In a folder on a
// network file system, which other machines may be writing into, only age counts. Returns how
// many were removed.
int RemoveStaleTemporaryFiles(const std::string& dir);

class OutputFiles {
public:
    OutputFiles() = default;
    OutputFiles(const OutputFiles&) = delete;
    OutputFiles& operator=(const OutputFiles&) = delete;
    // Removes the temporary files of a set that was not committed.
    ~OutputFiles();

    // Writes content to a new temporary file for path. Refuses a path already in the set and
    // a path that is a directory. The error names the path and the cause.
    bool Add(const std::string& path, const std::string& content, std::string& error);
    // The same, the content given as pieces written one after another.
    bool Add(const std::string& path, const std::vector<std::string_view>& pieces, std::string& error);
    // Renames every temporary file over its path; on failure the files not yet renamed are
    // removed and the error names the path and the cause.
    bool Commit(std::string& error);
    // Removes every temporary file of the set.
    void Discard();

private:
    struct Pending {
        std::string path;
        std::string temp;
    };
    std::vector<Pending> pending_;
    std::vector<std::string> cleanedFolders_;
};

// One file written through a set of its own.
bool WriteFileAtomically(const std::string& path, const std::string& content, std::string& error);

}  // namespace drawingio
