// The store file itself: a file that is not a registry is refused and left untouched, an empty
// file becomes one, two processes writing at once lose nothing, a killed writer leaves whole
// values behind.
#include "RegistryTestSupport.h"

#include <sqlite3.h>

#include <csignal>
#include <functional>
#include <sys/wait.h>
#include <unistd.h>

namespace {

using Values = std::vector<std::pair<std::wstring, std::wstring>>;

std::string ForeignSqliteFile(const std::string& path, const char* sql) {
    sqlite3* db = nullptr;
    EXPECT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
    EXPECT_EQ(sqlite3_exec(db, sql, nullptr, nullptr, nullptr), SQLITE_OK);
    sqlite3_close(db);
    return FileBytes(path);
}

// Every call on a file that is not a registry fails, and the file keeps every byte.
TEST_F(RegistryTest, ForeignFilesAreRefusedAndLeftAlone) {
    struct Case {
        const char* what;
        std::function<std::string()> make;
    };
    const Case cases[] = {
        {"text file", [&] { WriteBytes(path_, "not a database\n"); return FileBytes(path_); }},
        {"binary file", [&] { WriteBytes(path_, std::string(4096, '\x7f')); return FileBytes(path_); }},
        {"another program's database",
         [&] { return ForeignSqliteFile(path_, "CREATE TABLE notes(t TEXT); INSERT INTO notes VALUES('x');"); }},
        {"database with another application id",
         [&] { return ForeignSqliteFile(path_, "PRAGMA application_id = 42;"); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        RemoveStore(path_);
        const std::string before = c.make();
        HKEY key = nullptr;
        EXPECT_NE(RegCreateKeyExW(HKEY_CURRENT_USER, kMensorKey, 0, nullptr, REG_OPTION_NON_VOLATILE,
                                  KEY_ALL_ACCESS, nullptr, &key, nullptr),
                  ERROR_SUCCESS);
        EXPECT_NE(RegOpenKeyExW(HKEY_CURRENT_USER, kMensorKey, 0, KEY_READ, &key), ERROR_SUCCESS);
        EXPECT_NE(PutSz(kMensorKey, L"Method", L"1"), ERROR_SUCCESS);
        EXPECT_FALSE(vexreg::SetValue(kMensorKey, L"Method", L"1").ok);
        auto list = vexreg::ListValues(kMensorKey);
        EXPECT_FALSE(list.ok);
        EXPECT_NE(list.message.find("not a registry store"), std::string::npos) << list.message;
        EXPECT_EQ(FileBytes(path_), before);
        EXPECT_TRUE(std::filesystem::exists(path_));
    }
}

// An empty file reads as an empty registry without being changed, and the first write makes it one.
TEST_F(RegistryTest, EmptyFileBecomesARegistryOnFirstWrite) {
    WriteBytes(path_, "");
    LSTATUS rc;
    GetRaw(kMensorKey, L"Method", rc);
    EXPECT_EQ(rc, ERROR_FILE_NOT_FOUND);
    EXPECT_TRUE(vexreg::ListValues(kMensorKey).ok);
    EXPECT_EQ(std::filesystem::file_size(path_), 0u);

    ASSERT_EQ(PutSz(kMensorKey, L"Method", L"2"), ERROR_SUCCESS);
    EXPECT_EQ(GetRaw(kMensorKey, L"Method", rc), Utf16Sz(L"2"));
}

// Runs body in a child process; the child's exit code is 0 when body returned true.
pid_t Spawn(const std::function<bool()>& body) {
    pid_t pid = fork();
    if (pid == 0) _exit(body() ? 0 : 1);
    return pid;
}

bool ExitedCleanly(pid_t pid) {
    int status = 0;
    return waitpid(pid, &status, 0) == pid && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// Two processes writing different values at the same time: every value of both arrives.
TEST_F(RegistryTest, TwoWritingProcessesLoseNothing) {
    constexpr int kPerProcess = 150;
    auto writer = [](const wchar_t* prefix) {
        return [prefix] {
            for (int i = 0; i < kPerProcess; ++i) {
                const std::wstring name = prefix + std::to_wstring(i);
                if (PutSz(kMensorKey, name, name + L"-text") != ERROR_SUCCESS) return false;
            }
            return true;
        };
    };
    const pid_t a = Spawn(writer(L"a"));
    const pid_t b = Spawn(writer(L"b"));
    ASSERT_GT(a, 0);
    ASSERT_GT(b, 0);
    EXPECT_TRUE(ExitedCleanly(a));
    EXPECT_TRUE(ExitedCleanly(b));

    auto list = vexreg::ListValues(kMensorKey);
    ASSERT_TRUE(list.ok) << list.message;
    EXPECT_EQ(list.values.size(), 2u * kPerProcess);
    for (const wchar_t* prefix : {L"a", L"b"}) {
        for (int i = 0; i < kPerProcess; ++i) {
            const std::wstring name = prefix + std::to_wstring(i);
            auto got = vexreg::GetValue(kMensorKey, name);
            EXPECT_TRUE(got.found) << std::string(name.begin(), name.end());
            EXPECT_EQ(got.text, name + L"-text");
        }
    }
}

// A writer killed at any moment leaves the last committed text whole, never a mix.
TEST_F(RegistryTest, KilledWriterLeavesAWholeValue) {
    const std::wstring textA(100, L'A'), textB(100, L'B');
    ASSERT_EQ(PutSz(kMensorKey, L"mLayer", textA), ERROR_SUCCESS);
    const pid_t child = Spawn([&] {
        for (int i = 0;; ++i) PutSz(kMensorKey, L"mLayer", i % 2 ? textA : textB);
        return true;
    });
    ASSERT_GT(child, 0);
    usleep(100 * 1000);
    kill(child, SIGKILL);
    int status = 0;
    waitpid(child, &status, 0);

    auto got = vexreg::GetValue(kMensorKey, L"mLayer");
    ASSERT_TRUE(got.ok) << got.message;
    EXPECT_TRUE(got.text == textA || got.text == textB);
    EXPECT_EQ(PutSz(kMensorKey, L"after", L"1"), ERROR_SUCCESS) << "the store stays writable";
}

}  // namespace
