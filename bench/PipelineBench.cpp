// The whole dimensioning pipeline on generated one-view picks: a plate whose top edge falls in
// steps with chamfers and fillets at its corners, filled with holes (drills and counterbores,
// in same-hole groups), free circles and centre lines, up to 100, 1 000 and 9 999 picked
// segments, and a plate of many separate features (free circles, holes, filleted pockets) of
// 100, 1 000 and 9 999 features. Timed: the window pick and the end-of-pick event, that is everything the plug-in
// does from collecting the selection to the last dimension. The drawing is built outside the
// timing, fresh for every iteration.
#include "VexHost.h"
#include "drawingio/DxfDrawing.h"
#include "drawingio/HostDrawing.h"
#include "host/Startup.h"
#include "settings/SettingsStore.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <numbers>
#include <sstream>
#include <string>
#include <unistd.h>

namespace {

using vex::Point;

// Builds the plate into the host; returns the number of segments made.
int BuildPlate(vex::Host& host, int segments, bool holes) {
    int features = segments - 1;
    const double pitch = 12.0;
    int rows = 16;
    int columns = (features + rows - 1) / rows;
    double width = columns * pitch + pitch, height = rows * pitch + pitch;
    // Outline: bottom, right side, then the top edge leftwards in steps of 5 every 4 pitches,
    // each rise cut by a C1 chamfer and each fall rounded by an R1 fillet, then the left side.
    vex::SegmentSpec outline;
    outline.closed = true;
    auto line = [&](Point a, Point b) { outline.elements.push_back(vex::LineFigure(a, b)); };
    line({0, 0}, {width, 0});
    line({width, 0}, {width, height});
    double x = width, y = height;
    int step = 0;
    while (x - 4 * pitch > pitch) {
        double nx = x - 4 * pitch;
        double ny = (step++ % 2 == 0) ? height + 5 : height;
        line({x, y}, {nx, y});
        if (ny > y) {  // rise: chamfer at the corner (nx, y)
            outline.elements.push_back(vex::ChamferFigure({nx + 1, y}, {nx, y + 1}));
        } else {  // fall: fillet at the corner (nx, y)
            outline.elements.push_back(vex::FilletFigure({nx + 1, y - 1}, {nx + 1, y}, {nx, y - 1}, false));
        }
        line({nx, y}, {nx, ny});
        x = nx;
        y = ny;
    }
    line({x, y}, {0, y});
    line({0, y}, {0, 0});
    host.AddSegment(outline);
    int made = 1;
    // Features on a grid inside: every 5th a free circle, every 7th a centre line, the rest
    // holes, a third of them counterbored.
    for (int k = 0; k < features; ++k) {
        double cx = pitch + (k / rows) * pitch, cy = pitch / 2 + (k % rows) * pitch + pitch / 2;
        if (k % 5 == 0 || !holes) {
            vex::SegmentSpec c;
            c.elements.push_back(vex::CircleFigure({cx, cy}, 2.0 + (k % 3)));
            host.AddSegment(c);
        } else if (k % 7 == 0) {
            vex::SegmentSpec c;
            c.attributes = {vex::kCentreLineAttribute};
            c.elements.push_back(vex::LineFigure({cx - 4, cy}, {cx + 4, cy}));
            host.AddSegment(c);
        } else {
            bool counterbore = k % 3 == 0;
            vex::SegmentSpec h;
            h.attributes = {vex::kHoleAttribute};
            h.elements.push_back(vex::CircleFigure({cx, cy}, 1.65));
            if (counterbore) h.elements.push_back(vex::CircleFigure({cx, cy}, 2.75));
            int32_t seg = host.AddSegment(h);
            vex::HoleSpec spec;
            spec.text = counterbore ? L"Ø3.3 C'B Ø5.5" : L"Ø3.3";
            spec.steps.push_back({101, 3.3});
            if (counterbore) spec.steps.push_back({501, 5.5});
            spec.segments = {seg};
            host.AddHole(spec);
        }
        ++made;
    }
    return made;
}

// A plate of many separate features inside one outer outline: a third free circles, a third
// drill holes, the rest separate 6 x 6 square pockets, each a closed segment whose four corners
// are R1 fillets (its lines run on to the sharp corners, as the DXF reader stores them). The
// outline counts as one feature. Returns the number of segments made.
int BuildFeaturePlate(vex::Host& host, int features) {
    const int inner = std::max(0, features - 1);
    const double pitch = 12.0;
    const int columns = std::max(1, static_cast<int>(std::ceil(std::sqrt(inner))));
    const int rows = std::max(1, (inner + columns - 1) / columns);
    const double width = (columns + 1) * pitch, height = (rows + 1) * pitch;
    vex::SegmentSpec outline;
    outline.closed = true;
    outline.elements = {vex::LineFigure({0, 0}, {width, 0}), vex::LineFigure({width, 0}, {width, height}),
                        vex::LineFigure({width, height}, {0, height}), vex::LineFigure({0, height}, {0, 0})};
    host.AddSegment(outline);
    int circles = features / 3, holes = features / 3;
    for (int k = 0; k < inner; ++k) {
        const double cx = pitch + (k % columns) * pitch, cy = pitch + (k / columns) * pitch;
        if (k % 3 == 0 && circles > 0) {
            --circles;
            vex::SegmentSpec c;
            c.elements = {vex::CircleFigure({cx, cy}, 2.0 + (k % 2))};
            host.AddSegment(c);
        } else if (k % 3 == 1 && holes > 0) {
            --holes;
            vex::SegmentSpec h;
            h.attributes = {vex::kHoleAttribute};
            h.elements = {vex::CircleFigure({cx, cy}, 1.65)};
            vex::HoleSpec spec;
            spec.text = L"Ø3.3";
            spec.steps = {{101, 3.3}};
            spec.segments = {host.AddSegment(h)};
            host.AddHole(spec);
        } else {
            const double a = 3.0, r = 1.0;
            const Point lb{cx - a, cy - a}, rb{cx + a, cy - a}, rt{cx + a, cy + a}, lt{cx - a, cy + a};
            vex::SegmentSpec pocket;
            pocket.closed = true;
            pocket.elements = {
                vex::LineFigure(lb, rb),
                vex::FilletFigure({rb.x - r, rb.y + r}, {rb.x - r, rb.y}, {rb.x, rb.y + r}, false),
                vex::LineFigure(rb, rt),
                vex::FilletFigure({rt.x - r, rt.y - r}, {rt.x, rt.y - r}, {rt.x - r, rt.y}, false),
                vex::LineFigure(rt, lt),
                vex::FilletFigure({lt.x + r, lt.y - r}, {lt.x + r, lt.y}, {lt.x, lt.y - r}, false),
                vex::LineFigure(lt, lb),
                vex::FilletFigure({lb.x + r, lb.y + r}, {lb.x, lb.y + r}, {lb.x + r, lb.y}, false)};
            host.AddSegment(pocket);
        }
    }
    return features;
}

// Times the window pick and the end of the pick on a drawing made afresh for each run by
// build; the setting up and the end of the command are left out of the time.
template <typename Build>
void TimePicks(benchmark::State& state, Build build, int size) {
    size_t dims = 0;
    for (auto _ : state) {
        state.PauseTiming();
        vex::ResetHost();
        vex::Host& host = vex::TheHost();
        host.SetCallLog(false);
        build(host);
        Startup();
        host.StartCommand();
        state.ResumeTiming();
        host.WindowPick();
        host.SendEvent(VEX_CODE_PICK_DONE);
        state.PauseTiming();
        dims = host.Dimensions().size();
        host.EndCommand();
        state.ResumeTiming();
    }
    state.counters["dimensions"] = static_cast<double>(dims);
    state.SetComplexityN(size);
}

void UseScratchRegistry() {
    static std::string path = (std::filesystem::temp_directory_path() /
                               ("mensor-bench-" + std::to_string(getpid()) + ".db")).string();
    setenv("VEX_REGISTRY", path.c_str(), 1);
}

void BM_DimensionPick(benchmark::State& state) {
    UseScratchRegistry();
    SetSetting(kSettingsSubKey, L"mIsArrangeDim", L"1");  // the default: texts arranged
    SetSetting(kSettingsSubKey, L"mIsCompleteDim", L"0");  // the method alone
    int segments = static_cast<int>(state.range(0));
    bool holes = state.range(1) != 0;
    TimePicks(state, [&](vex::Host& host) { BuildPlate(host, segments, holes); }, segments);
}

// The many separate features plate, the method alone. Second argument 1: the callout texts are
// arranged at the end of the run (the default); 0: they stay where their slots put them, which
// shows the cost of the pick without the arrangement; 2: arranged, and the method's dimensions
// completed (the holes then go into a hole table).
void BM_FeaturePlatePick(benchmark::State& state) {
    UseScratchRegistry();
    const int features = static_cast<int>(state.range(0));
    SetSetting(kSettingsSubKey, L"mIsArrangeDim", state.range(1) != 0 ? L"1" : L"0");
    SetSetting(kSettingsSubKey, L"mIsCompleteDim", state.range(1) == 2 ? L"1" : L"0");
    TimePicks(state, [&](vex::Host& host) { BuildFeaturePlate(host, features); }, features);
}

// A drawing of one smooth closed outline drawn as a single cubic SPLINE of n control points
// (about 120 x 70, three lobes) around a bore, as scanned or styled parts come.
std::string SmoothSplineDrawing(int n) {
    std::ostringstream o;
    o.precision(17);
    o << "0\nSECTION\n2\nENTITIES\n0\nSPLINE\n8\n0\n70\n0\n71\n3\n72\n" << n + 7 << "\n";
    for (int k = 0; k < n + 7; ++k) o << "40\n" << k << "\n";
    for (int i = 0; i < n + 3; ++i) {
        double t = 2 * std::numbers::pi * (i % n) / n, r = 1 + 0.15 * std::cos(3 * t);
        o << "10\n" << 60 + 52 * r * std::cos(t) << "\n20\n" << 35 + 30 * r * std::sin(t) << "\n";
    }
    o << "0\nCIRCLE\n8\n0\n10\n60\n20\n35\n40\n8\n0\nENDSEC\n0\nEOF\n";
    return o.str();
}

// The same outline written as one closed LWPOLYLINE of n vertices (as exporters flatten a
// spline), around twelve holes of different sizes.
std::string DensePolylineDrawing(int n) {
    std::ostringstream o;
    o.precision(17);
    o << "0\nSECTION\n2\nENTITIES\n0\nLWPOLYLINE\n8\n0\n90\n" << n << "\n70\n1\n";
    for (int i = 0; i < n; ++i) {
        double t = 2 * std::numbers::pi * i / n, r = 1 + 0.15 * std::cos(3 * t);
        o << "10\n" << 60 + 52 * r * std::cos(t) << "\n20\n" << 35 + 30 * r * std::sin(t) << "\n";
    }
    for (int k = 0; k < 12; ++k)
        o << "0\nCIRCLE\n8\n0\n10\n" << 30 + 6 * k << "\n20\n" << 35 + (k % 3 - 1) * 12 << "\n40\n" << 1 + 0.25 * k << "\n";
    o << "0\nENDSEC\n0\nEOF\n";
    return o.str();
}

// Everything vexhost does between the file's text and the last dimension on that drawing:
// reading, flattening, the host drawing, the pick and the arranged callouts. Counters: the
// segments' elements the host holds and the chamfer callouts made (a smooth curve has none).
void BM_SmoothSplineOutline(benchmark::State& state) {
    UseScratchRegistry();
    SetSetting(kSettingsSubKey, L"mIsArrangeDim", L"1");
    const int n = static_cast<int>(state.range(0));
    const std::string text = state.range(1) != 0 ? DensePolylineDrawing(n) : SmoothSplineDrawing(n);
    size_t elements = 0, chamfers = 0, dims = 0;
    for (auto _ : state) {
        drawingio::DxfDrawing drawing;
        std::string error;
        if (!drawingio::ReadDxfText(text, "spline.dxf", drawing, error)) {
            state.SkipWithError(error.c_str());
            return;
        }
        drawingio::ExpandResult shapes = drawingio::ExpandDrawing(drawing);
        vex::ResetHost();
        vex::Host& host = vex::TheHost();
        host.SetCallLog(false);
        drawingio::BuildHostDrawing(drawing, shapes, host, {});
        Startup();
        host.StartCommand();
        host.WindowPick();
        host.SendEvent(VEX_CODE_PICK_DONE);
        state.PauseTiming();
        elements = 0;
        for (int32_t id : host.SegmentIds()) elements += host.FindSegment(id)->elements.size();
        chamfers = 0;
        std::vector<vex::Dimension> made = host.Dimensions();
        dims = made.size();
        for (const vex::Dimension& d : made) chamfers += d.kind == vex::DimensionKind::Chamfer;
        host.EndCommand();
        state.ResumeTiming();
    }
    state.counters["elements"] = static_cast<double>(elements);
    state.counters["chamfers"] = static_cast<double>(chamfers);
    state.counters["dimensions"] = static_cast<double>(dims);
}

}  // namespace

// Second argument 0: one SPLINE of n control points; 1: one LWPOLYLINE of n vertices with
// twelve holes.
BENCHMARK(BM_SmoothSplineOutline)->Args({6250, 0})->Args({12500, 0})->Args({25000, 1})->Unit(benchmark::kMillisecond);

BENCHMARK(BM_FeaturePlatePick)->Args({100, 1})->Args({1000, 1})->Args({9999, 1})
    ->Unit(benchmark::kMillisecond)->Complexity(benchmark::oN);
BENCHMARK(BM_FeaturePlatePick)->Args({100, 0})->Args({1000, 0})->Args({9999, 0})
    ->Unit(benchmark::kMillisecond)->Complexity(benchmark::oN);
BENCHMARK(BM_FeaturePlatePick)->Args({100, 2})->Args({1000, 2})->Args({9999, 2})
    ->Unit(benchmark::kMillisecond)->Complexity(benchmark::oN);

// Second argument 1: holes among the features (as above); 0: circles only, which shows the
// cost of everything but the hole collection.
BENCHMARK(BM_DimensionPick)->Args({100, 1})->Args({1000, 1})->Args({9999, 1})
    ->Unit(benchmark::kMillisecond)->Complexity(benchmark::oN);
BENCHMARK(BM_DimensionPick)->Args({100, 0})->Args({1000, 0})->Args({9999, 0})
    ->Unit(benchmark::kMillisecond)->Complexity(benchmark::oN);

BENCHMARK_MAIN();
