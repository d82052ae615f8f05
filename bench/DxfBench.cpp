// DXF reading and writing on generated drawings of megabytes (a grid of plates from
// bench/make_big_dxf.py, a plate of many separate features from bench/make_features_dxf.py,
// drawn once into the temporary directory), side by side with ezdxf reading and writing the
// same file in the same run: the "speedup" counter is ezdxf's time over ours. Also the host
// translation of shapes copied onto one point, which must stay linear.
#include "drawingio/DimensionGraphics.h"
#include "drawingio/DxfDrawing.h"
#include "drawingio/DxfWriter.h"
#include "drawingio/HostDrawing.h"
#include "drawingio/SvgWriter.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>

namespace {

// Drawn once into the temporary directory by a script of bench/.
std::string GeneratedDrawing(const char* script, const char* name, int count) {
    std::string p = (std::filesystem::temp_directory_path() / name).string();
    if (!std::filesystem::exists(p)) {
        std::string cmd = std::string("/usr/bin/python3 '" MENSOR_SOURCE_DIR "/bench/") + script +
                          "' '" + p + "' " + std::to_string(count);
        if (std::system(cmd.c_str()) != 0) std::abort();
    }
    return p;
}

// The drawing at path saved by ezdxf as binary DXF, once.
std::string BinaryOf(const std::string& path) {
    std::string p = path + ".binary.dxf";
    if (!std::filesystem::exists(p)) {
        std::string cmd = "/usr/bin/python3 -c \"import ezdxf,sys; ezdxf.readfile(sys.argv[1]).saveas(sys.argv[2], fmt='bin')\" '" +
                          path + "' '" + p + "'";
        if (std::system(cmd.c_str()) != 0) std::abort();
    }
    return p;
}

// 0: the grid of plates (4.6 MB); 1: the plate of 9 999 separate features (1.8 MB); 2: the grid
// of plates as binary DXF.
const std::string& BigDrawing(int which = 0) {
    static const std::string plates = GeneratedDrawing("make_big_dxf.py", "mensor-bench-3000.dxf", 3000);
    static const std::string features =
        GeneratedDrawing("make_features_dxf.py", "mensor-bench-features-9999.dxf", 9999);
    if (which == 2) {
        static const std::string binary = BinaryOf(plates);
        return binary;
    }
    return which == 1 ? features : plates;
}

double EzdxfSeconds(const std::string& path) {
    std::string out = path + ".ezdxf.dxf";
    std::string cmd = "/usr/bin/python3 -c \"import ezdxf,sys; ezdxf.readfile(sys.argv[1]).saveas(sys.argv[2])\" '" +
                      path + "' '" + out + "'";
    auto t0 = std::chrono::steady_clock::now();
    if (std::system(cmd.c_str()) != 0) return 0.0;
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
}

// Our read of the file (into entities and world-coordinate shapes) and the write of the
// drawing with a dimension per hundred shapes spliced in: what ezdxf's read and write do.
// With the first argument 1 the translation into the host's segments is timed too; the second
// chooses the drawing (0 the grid of plates, 1 the plate of many separate features, 2 the grid
// as binary DXF, read through its ASCII text and written back binary).
void BM_DxfReadWrite(benchmark::State& state) {
    bool toHost = state.range(0) != 0;
    const std::string& path = BigDrawing(static_cast<int>(state.range(1)));
    double ezdxf = EzdxfSeconds(path);
    size_t bytes = std::filesystem::file_size(path);
    double total = 0.0;
    int64_t n = 0;
    for (auto _ : state) {
        auto t0 = std::chrono::steady_clock::now();
        drawingio::DxfDrawing d;
        std::string error;
        if (!drawingio::ReadDxfFile(path, d, error)) {
            state.SkipWithError(error.c_str());
            return;
        }
        drawingio::ExpandResult shapes = drawingio::ExpandDrawing(d);
        if (toHost) {
            vex::ResetHost();
            drawingio::BuildHostDrawing(d, shapes, vex::TheHost(), {});
        }
        std::vector<drawingio::DimGraphic> dims;
        drawingio::DimSizes sizes;
        for (size_t i = 0; i + 1 < shapes.shapes.size(); i += 100) {
            drawingio::DimGraphic g;
            g.form = drawingio::DimForm::Linear;
            g.label.text = L"100.00";
            g.lines.push_back({shapes.shapes[i].a, shapes.shapes[i].b});
            dims.push_back(g);
        }
        std::string out = drawingio::BuildDimensionedDxf(d, dims, sizes);
        if (!drawingio::WriteFileAtomically(path + ".out.dxf", out, error)) {
            state.SkipWithError(error.c_str());
            return;
        }
        total += std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
        ++n;
    }
    state.SetBytesProcessed(static_cast<int64_t>(bytes) * n);
    state.counters["MB"] = static_cast<double>(bytes) / 1e6;
    state.counters["ezdxf_ms"] = ezdxf * 1000.0;
    state.counters["speedup"] = n > 0 && total > 0 ? ezdxf / (total / static_cast<double>(n)) : 0.0;
}

// Everything vexhost does to the plate of many separate features besides the pick, at 100,
// 1 000 and 9 999 features: read the file, expand it into shapes, build the host drawing,
// write the DXF and the SVG (of the drawing without dimensions: no plug-in runs here). 999 to
// 9 999 features must cost about ten times the time, no more.
void BM_FeaturePlateOutsideThePick(benchmark::State& state) {
    const int features = static_cast<int>(state.range(0));
    const std::string path = GeneratedDrawing(
        "make_features_dxf.py", ("mensor-bench-features-" + std::to_string(features) + ".dxf").c_str(), features);
    size_t bytes = 0;
    for (auto _ : state) {
        drawingio::DxfDrawing d;
        std::string error;
        if (!drawingio::ReadDxfFile(path, d, error)) {
            state.SkipWithError(error.c_str());
            return;
        }
        drawingio::ExpandResult shapes = drawingio::ExpandDrawing(d);
        vex::ResetHost();
        drawingio::BuildHostDrawing(d, shapes, vex::TheHost(), {});
        std::vector<drawingio::DimGraphic> dims = drawingio::DimensionGraphics(vex::TheHost());
        drawingio::DimSizes sizes = drawingio::SizesOfHost(vex::TheHost());
        std::string dxf = drawingio::BuildDimensionedDxf(d, dims, sizes);
        std::string svg = drawingio::BuildSvg(d, shapes, dims, sizes);
        bytes = dxf.size() + svg.size();
        benchmark::DoNotOptimize(bytes);
    }
    state.counters["features"] = features;
    state.counters["out_MB"] = static_cast<double>(bytes) / 1e6;
}

// A few bytes that unfold into side x side copies of one line (second argument 0) or one circle
// (1) drawn over each other, all ends on two points or all circles on one: the joining of
// contour pieces and the grouping into parts must stay linear in the number of shapes.
void BM_CopiesOnOnePoint(benchmark::State& state) {
    const std::string side = std::to_string(state.range(0));
    const std::string shape = state.range(1) == 0 ? "0\nLINE\n8\n0\n10\n0\n20\n0\n11\n10\n21\n0\n"
                                                  : "0\nCIRCLE\n8\n0\n10\n0\n20\n0\n40\n3\n";
    const std::string text =
        "0\nSECTION\n2\nBLOCKS\n0\nBLOCK\n8\n0\n2\nB\n70\n0\n10\n0\n20\n0\n" + shape +
        "0\nENDBLK\n8\n0\n0\nENDSEC\n"
        "0\nSECTION\n2\nENTITIES\n0\nINSERT\n8\n0\n2\nB\n10\n0\n20\n0\n70\n" + side +
        "\n71\n" + side + "\n44\n0\n45\n0\n0\nENDSEC\n0\nEOF\n";
    drawingio::DxfDrawing d;
    std::string error;
    if (!drawingio::ReadDxfText(text, "copies.dxf", d, error)) {
        state.SkipWithError(error.c_str());
        return;
    }
    drawingio::ExpandResult shapes = drawingio::ExpandDrawing(d);
    for (auto _ : state) {
        vex::ResetHost();
        drawingio::BuildHostDrawing(d, shapes, vex::TheHost(), {});
    }
    state.counters["shapes"] = static_cast<double>(shapes.shapes.size());
}

}  // namespace

BENCHMARK(BM_CopiesOnOnePoint)
    ->ArgsProduct({{100, 316, 1000}, {0, 1}})
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FeaturePlateOutsideThePick)->Arg(100)->Arg(1000)->Arg(9999)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DxfReadWrite)->Args({0, 0})->Args({1, 0})->Args({0, 1})->Args({1, 1})->Args({0, 2})
    ->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2.0);

BENCHMARK_MAIN();
