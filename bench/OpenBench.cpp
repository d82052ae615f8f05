// The workbench's side of `vexhost open` on the plate of 9 999 separate features of
// bench/make_features_dxf.py (drawn once into the temporary directory): opening it (reading the
// drawing, starting the plug-in, the picture the page is sent once, the first state) and one
// run (a window around the whole plate, and what the page is sent back: the state and the
// run's dimensions as SVG, not the drawing). The page's own share, from the mouse's release
// to the dimensions on screen, is measured by tests/browser/open.test.mjs in Chromium.
#include "OpenSession.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <unistd.h>

namespace {

const std::string& Plate() {
    static const std::string path = [] {
        std::string p = (std::filesystem::temp_directory_path() / "mensor-bench-features-9999.dxf").string();
        if (!std::filesystem::exists(p)) {
            std::string cmd = "/usr/bin/python3 '" MENSOR_SOURCE_DIR "/bench/make_features_dxf.py' '" + p + "' 9999";
            if (std::system(cmd.c_str()) != 0) std::abort();
        }
        return p;
    }();
    return path;
}

vexhost::DimensionOptions Options() {
    static const std::string registry =
        (std::filesystem::temp_directory_path() / ("mensor-bench-open-" + std::to_string(getpid()) + ".db")).string();
    setenv("VEX_REGISTRY", registry.c_str(), 1);
    vexhost::DimensionOptions options;
    options.drawing = Plate();
    options.plugin = MENSOR_PLUGIN_PATH;
    return options;
}

void BM_OpenDrawing(benchmark::State& state) {
    const vexhost::DimensionOptions options = Options();
    size_t bytes = 0;
    for (auto _ : state) {
        vexhost::OpenSession session;
        std::string error;
        if (!session.Load(options, error)) {
            state.SkipWithError(error.c_str());
            return;
        }
        drawingio::SvgFrame frame;
        bytes = session.Picture(frame, error).size() + session.State().dump().size();
        benchmark::DoNotOptimize(bytes);
    }
    state.counters["sent_bytes"] = static_cast<double>(bytes);
}

void BM_OpenRun(benchmark::State& state) {
    const vexhost::DimensionOptions options = Options();
    vexhost::OpenSession session;
    std::string error;
    if (!session.Load(options, error)) {
        state.SkipWithError(error.c_str());
        return;
    }
    drawingio::SvgFrame frame;
    session.Picture(frame, error);
    const vex::Box all{frame.left, frame.top - frame.height, frame.left + frame.width, frame.top};
    size_t bytes = 0;
    for (auto _ : state) {
        session.Start();
        session.Window(all, vexhost::PickMode::Add);
        bytes = session.State().dump().size() + session.RunPictures().dump().size();
        state.PauseTiming();
        session.Undo();
        state.ResumeTiming();
    }
    state.counters["sent_bytes"] = static_cast<double>(bytes);
}

}  // namespace

BENCHMARK(BM_OpenDrawing)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OpenRun)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
