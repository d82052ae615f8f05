// The registry store's import of long .reg files: time should grow with the number of values,
// not with its square (one transaction, the first-written order counted, not looked up).
#include "RegistryStore.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>

namespace {

std::string TempPath(const std::string& name) {
    return (std::filesystem::temp_directory_path() / (name + std::to_string(getpid()))).string();
}

void RemoveStore(const std::string& path) {
    for (const char* suffix : {"", "-wal", "-shm"}) std::remove((path + suffix).c_str());
}

void BM_ImportRegFile(benchmark::State& state) {
    const int count = static_cast<int>(state.range(0));
    const std::string file = TempPath("mensor-bench-import.reg");
    {
        std::ofstream out(file, std::ios::binary);
        out << "Windows Registry Editor Version 5.00\r\n\r\n[HKEY_CURRENT_USER\\SOFTWARE\\Bench]\r\n";
        for (int i = 0; i < count; ++i) out << "\"value" << i << "\"=\"text " << i << "\"\r\n";
    }
    const std::string store = TempPath("mensor-bench-registry.db");
    setenv("VEX_REGISTRY", store.c_str(), 1);
    for (auto _ : state) {
        state.PauseTiming();
        RemoveStore(store);
        state.ResumeTiming();
        vexreg::Result result = vexreg::ImportRegFile(file);
        if (!result.ok) state.SkipWithError(result.message.c_str());
    }
    state.SetComplexityN(count);
    RemoveStore(store);
    std::remove(file.c_str());
}
BENCHMARK(BM_ImportRegFile)->Arg(5000)->Arg(20000)->Arg(100000)->Unit(benchmark::kMillisecond)->Complexity();

}  // namespace

BENCHMARK_MAIN();
