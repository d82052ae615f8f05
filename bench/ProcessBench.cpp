// The whole of `vexhost dimension F.dxf -o OUT.dxf --svg OUT.svg --report OUT.json` on the plate
// of many separate features (bench/make_features_dxf.py, drawn once into the temporary
// directory), in this process: reading, the host drawing, the pick with the method, the
// completion and its hole table (second argument 1) or the method alone (0), the audit and the
// three outputs. 999 to 9 999 features must cost at most eleven times the time.
#include "DimensionCommand.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <unistd.h>

namespace {

std::string FeaturePlate(int features) {
    const std::string p = (std::filesystem::temp_directory_path() /
                           ("mensor-bench-features-" + std::to_string(features) + ".dxf")).string();
    if (!std::filesystem::exists(p)) {
        const std::string cmd = "/usr/bin/python3 '" MENSOR_SOURCE_DIR "/bench/make_features_dxf.py' '" + p + "' " +
                                std::to_string(features);
        if (std::system(cmd.c_str()) != 0) std::abort();
    }
    return p;
}

void BM_FeaturePlateWholeProcess(benchmark::State& state) {
    const std::filesystem::path dir = std::filesystem::temp_directory_path() /
                                      ("mensor-bench-process-" + std::to_string(getpid()));
    std::filesystem::create_directories(dir);
    setenv("VEX_REGISTRY", (dir / "registry.db").c_str(), 1);
    vexhost::DimensionOptions options;
    options.drawing = FeaturePlate(static_cast<int>(state.range(0)));
    options.complete = state.range(1) != 0;
    options.outputDxf = (dir / "out.dxf").string();
    options.outputSvg = (dir / "out.svg").string();
    options.report = (dir / "out.json").string();
    options.plugin = MENSOR_PLUGIN_PATH;
    size_t dims = 0, rows = 0;
    for (auto _ : state) {
        vexhost::DimensionOutcome outcome = vexhost::RunDimensionCommand(options);
        if (outcome.exitCode != 0) {
            state.SkipWithError(outcome.error.c_str());
            return;
        }
        dims = outcome.report["dimensions"].size();
        rows = 0;
        if (outcome.report.contains("holeTable"))
            for (const auto& t : outcome.report["holeTable"]) rows += t["rows"].size();
    }
    state.counters["dimensions"] = static_cast<double>(dims);
    state.counters["table_rows"] = static_cast<double>(rows);
    state.SetComplexityN(state.range(0));
    std::error_code ignored;
    std::filesystem::remove_all(dir, ignored);
}

}  // namespace

BENCHMARK(BM_FeaturePlateWholeProcess)->Args({999, 1})->Args({9999, 1})->Args({999, 0})->Args({9999, 0})
    ->Unit(benchmark::kMillisecond)->UseRealTime();

BENCHMARK_MAIN();
