// The settings store shared by several processes of one user: a load's defaults never replace
// a value another process wrote meanwhile, a store being created by another process at the
// same moment still takes the load's defaults, and a load sees one whole state of the store,
// never half of another process's import. The children are forked processes; each case
// repeats its race often enough to show the fault it guards against.
#include "settings/DimSettings.h"
#include "settings/SettingsStore.h"
#include "support/HostFixture.h"

#include "RegistryStore.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <chrono>
#include <csignal>
#include <fstream>
#include <random>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace {

constexpr const wchar_t* kKey = L"SOFTWARE\\Strelvax\\VEX\\Mensor";

std::vector<std::string> DifferingFields(const DimSettings& a, const DimSettings& b) {
    std::vector<std::string> names;
#define MENSOR_SETTING(kind, name, text) \
    if (!(a.name == b.name)) names.push_back(#name);
#include "settings/SettingsFields.def"
#undef MENSOR_SETTING
    return names;
}

// A .reg file that gives every option the same text.
void WriteUniformSet(const std::string& path, const char* text) {
    std::ofstream out(path, std::ios::binary);
    out << "Windows Registry Editor Version 5.00\r\n\r\n"
           "[HKEY_CURRENT_USER\\SOFTWARE\\Strelvax\\VEX\\Mensor]\r\n";
#define MENSOR_SETTING(kind, name, defaultText) out << "\"" #name "\"=\"" << text << "\"\r\n";
#include "settings/SettingsFields.def"
#undef MENSOR_SETTING
}

// A forked child running body; the parent releases it with Go().
class Child {
public:
    template <class Body>
    explicit Child(Body body) {
        int fds[2];
        if (pipe(fds) != 0) return;
        pid_ = fork();
        if (pid_ == 0) {
            close(fds[1]);
            char go = 0;
            if (read(fds[0], &go, 1) != 1) _exit(3);
            body();
            _exit(0);
        }
        close(fds[0]);
        go_ = fds[1];
    }
    ~Child() {
        if (go_ >= 0) close(go_);
        if (pid_ > 0) {
            kill(pid_, SIGKILL);
            waitpid(pid_, nullptr, 0);
        }
    }
    void Go() {
        char go = 1;
        ASSERT_EQ(write(go_, &go, 1), 1);
    }
    int Wait() {
        int status = 0;
        waitpid(pid_, &status, 0);
        pid_ = -1;
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
    bool Started() const { return pid_ > 0; }

private:
    pid_t pid_ = -1;
    int go_ = -1;
};

class ConcurrentStoreTest : public ::testing::Test {
protected:
    void TearDown() override {
        for (const auto& path : paths_) RemovePrivateRegistry(path);
    }
    std::string NewStore() {
        paths_.push_back(UsePrivateRegistry());
        return paths_.back();
    }
    std::vector<std::string> paths_;
};

}  // namespace

// One load on a fresh store against one `reg set Method 2` in another process, at random
// offsets: the value set must survive however the two interleave, and the load writes every
// other default.
TEST_F(ConcurrentStoreTest, DefaultNeverReplacesAValueWrittenMeanwhile) {
    std::mt19937 rng(12);
    int lost = 0;
    const int trials = 150;
    for (int trial = 0; trial < trials; ++trial) {
        NewStore();
        Child load([] { LoadSettings(); });
        ASSERT_TRUE(load.Started());
        const auto delay = std::chrono::microseconds(rng() % 4000);
        load.Go();
        std::this_thread::sleep_for(delay);
        ASSERT_TRUE(vexreg::SetValue(kKey, L"Method", L"2").ok);
        ASSERT_EQ(load.Wait(), 0);
        vexreg::ValueText method = vexreg::GetValue(kKey, L"Method");
        ASSERT_TRUE(method.found);
        if (method.text != L"2") ++lost;
        EXPECT_EQ(vexreg::ListValues(kKey).values.size(), static_cast<size_t>(kSettingsValueCount));
        RemovePrivateRegistry(paths_.back());
        paths_.pop_back();
    }
    EXPECT_EQ(lost, 0) << lost << " of " << trials << " loads overwrote the value set meanwhile";
}

// A run looked at the store while it was an empty file another process had just created; that
// process then made it a registry and wrote a value. The run's load must still write every
// default and read the value written, not keep its first view of an empty file.
TEST_F(ConcurrentStoreTest, LoadOnAStoreAnotherProcessJustCreated) {
    const std::string path = NewStore();
    { std::ofstream touch(path); }
    std::wstring text;
    EXPECT_FALSE(GetSetting(kSettingsSubKey, L"Method", text));

    Child writer([] { _exit(vexreg::SetValue(kKey, L"Method", L"2").ok ? 0 : 1); });
    writer.Go();
    ASSERT_EQ(writer.Wait(), 0);

    gDimSettings = DimSettings{};
    LoadSettings();
    EXPECT_EQ(gDimSettings.Method, 3);
    auto list = vexreg::ListValues(kKey);
    ASSERT_TRUE(list.ok) << list.message;
    EXPECT_EQ(list.values.size(), static_cast<size_t>(kSettingsValueCount));
    ASSERT_TRUE(SetSetting(kSettingsSubKey, L"mLayer", L"12"));
    ASSERT_TRUE(GetSetting(kSettingsSubKey, L"mLayer", text));
    EXPECT_EQ(text, L"12");
}

// Another process imports two complete sets in turn while this one loads again and again:
// every load is wholly one set or wholly the other.
TEST_F(ConcurrentStoreTest, LoadSeesOneWholeImport) {
    const std::string path = NewStore();
    const std::string setA = path + ".a.reg", setB = path + ".b.reg";
    WriteUniformSet(setA, "1");
    WriteUniformSet(setB, "0");
    ASSERT_TRUE(vexreg::ImportRegFile(setA).ok);
    DimSettings recordA, recordB;
    LoadSettings();
    recordA = gDimSettings;
    ASSERT_TRUE(vexreg::ImportRegFile(setB).ok);
    LoadSettings();
    recordB = gDimSettings;
    ASSERT_FALSE(DifferingFields(recordA, recordB).empty());

    Child importer([&] {
        for (int i = 0;; ++i) vexreg::ImportRegFile(i % 2 == 0 ? setA : setB);
    });
    importer.Go();
    int mixed = 0;
    const int loads = 400;
    for (int i = 0; i < loads; ++i) {
        LoadSettings();
        if (!DifferingFields(gDimSettings, recordA).empty() && !DifferingFields(gDimSettings, recordB).empty())
            ++mixed;
    }
    EXPECT_EQ(mixed, 0) << mixed << " of " << loads << " loads mixed the two sets";
    std::remove(setA.c_str());
    std::remove(setB.c_str());
}

// A start that finds every value only reads: another process holding the store's write lock
// (an import, a `reg set` under way) does not hold it up for the lock's whole wait (10 s),
// and what it reads is the store's whole state.
TEST_F(ConcurrentStoreTest, ALoadThatWritesNothingWaitsForNoWriter) {
    NewStore();
    LoadSettings();  // every value is in the store now
    ASSERT_TRUE(vexreg::SetValue(kKey, L"m_DecimalPlace", L"4").ok);
    int held[2], release[2];
    ASSERT_EQ(pipe(held), 0);
    ASSERT_EQ(pipe(release), 0);
    pid_t writer = fork();
    if (writer == 0) {
        // A writer in the middle of a long transaction.
        sqlite3* db = nullptr;
        if (sqlite3_open(vexreg::StorePath().c_str(), &db) != SQLITE_OK ||
            sqlite3_exec(db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr) != SQLITE_OK)
            _exit(2);
        char c = 1;
        if (write(held[1], &c, 1) != 1 || read(release[0], &c, 1) != 1) _exit(3);
        sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
        _exit(0);
    }
    char c = 0;
    ASSERT_EQ(read(held[0], &c, 1), 1);
    gDimSettings = DimSettings{};
    const auto start = std::chrono::steady_clock::now();
    LoadSettings();
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    ASSERT_EQ(write(release[1], &c, 1), 1);
    int status = 0;
    waitpid(writer, &status, 0);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    EXPECT_EQ(gDimSettings.m_DecimalPlace, 4);
    EXPECT_LT(seconds, 5.0) << "the load waited for the other process's write lock";
    for (int fd : {held[0], held[1], release[0], release[1]}) close(fd);
}
