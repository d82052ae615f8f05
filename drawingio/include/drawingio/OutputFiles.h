// Writing a run's output files so that each either appears whole or not at all, and a set of
// them (drawing, picture, report) appears together or leaves every old file as it was.
// Each file is first written to a temporary file of our own in its target folder: a short
// random name (so a name near the file system's limit still has room), created exclusively and
// never through a symbolic link planted at that name, with the mode a new file gets (or the
// mode of the file it replaces). Temporary files that a killed run left behind are removed by
// the next run that writes into that folder.
//
// Committing a set: under a lock file in each of its folders (so two runs writing one set take
// turns), a journal of the set is written into each folder, every file about to be replaced is
// kept as a hard link beside it, and the temporary files are renamed into place. When a rename
// fails, the ones already renamed are put back. When the run is killed between renames, the
// next run that writes into one of those folders finds the journal and completes the set.
//
// An output that is not a regular file (a terminal, a pipe, /dev/null, a name that leads into
// /dev or /proc such as /dev/stdout or /proc/self/fd/1) is written through, never replaced,
// once the files of the set are in place; "-" is standard output.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace drawingio {

// The temporary names are ".mensor-PID-XXXXXXXX.tmp" (XXXXXXXX eight random hex digits); a
// file kept while a set is renamed into place ends in ".old", a set's journal in ".set".
bool IsTemporaryFileName(const std::string& name, long* pid = nullptr);

// Earlier versions wrote ".NAME.partPID" beside NAME.
bool IsEarlierTemporaryFileName(const std::string& name, long* pid = nullptr);

// The lock file that serialises the sets written into one folder.
inline constexpr char kOutputLockName[] = ".mensor.lock";

// Completes the sets whose run was killed while renaming them into place (their journals lie
// in dir), then removes from dir the temporary files of ours (regular files owned by this user
// whose name has either pattern above) whose process is gone, or that are older than a day. In
// a folder on a network file system, which other machines may be writing into, only age counts.
// Returns how many temporary files were removed.
int RemoveStaleTemporaryFiles(const std::string& dir);

// True when path names standard output ("-") or something that is written through rather than
// replaced.
bool IsWrittenThrough(const std::string& path);

class OutputFiles {
public:
    // The file system call that renames, for tests that make it fail.
    using RenameCall = int (*)(const char* from, const char* to);

    OutputFiles() = default;
    explicit OutputFiles(RenameCall rename) : rename_(rename) {}
    OutputFiles(const OutputFiles&) = delete;
    OutputFiles& operator=(const OutputFiles&) = delete;
    // Removes the temporary files of a set that was not committed.
    ~OutputFiles();

    // Writes content to a new temporary file for path (or keeps it for an output written
    // through). Refuses a path already in the set and a path that is a directory. The error
    // names the path and the cause.
    bool Add(const std::string& path, const std::string& content, std::string& error);
    // The same, the content given as pieces written one after another.
    bool Add(const std::string& path, const std::vector<std::string_view>& pieces, std::string& error);
    // Renames every temporary file over its path, then writes the outputs written through. On
    // failure every file is as it was before and the error names the path and the cause.
    bool Commit(std::string& error);
    // Removes every temporary file of the set.
    void Discard();

private:
    struct Pending {
        std::string path;
        std::string temp;          // empty for an output written through
        std::string throughText;   // what an output written through gets
        int throughFd = -1;
    };
    bool AddThrough(const std::string& path, const std::vector<std::string_view>& pieces, std::string& error);
    bool CommitThrough(std::string& error);
    std::vector<Pending> pending_;
    std::vector<std::string> cleanedFolders_;
    RenameCall rename_ = nullptr;
};

// One file written through a set of its own.
bool WriteFileAtomically(const std::string& path, const std::string& content, std::string& error);

}  // namespace drawingio
