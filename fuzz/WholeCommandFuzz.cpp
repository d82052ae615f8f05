// Fuzzes the whole command on a drawing: the DXF is read into the stand-in host, the plug-in
// runs as `vexhost dimension` runs it (start, window pick, end of pick, reference points, the
// callout arrangement) with settings drawn from the input, and the dimensioned DXF and the SVG
// are written to memory.
// The input is one byte N, N bytes from which the run's settings are drawn, then the drawing's
// text (so that a DXF file behind a zero byte is a seed).
//
// What must hold: no crash or undefined behaviour anywhere; every dimension's points and value
// are finite; the written DXF reads back without a repair of its own; the picture's size is a
// finite number and it holds no character XML refuses; the dimensions the drawing's own give
// are those of the host.
#include "VexHost.h"
#include "RegistryStore.h"
#include "host/Startup.h"

#include "drawingio/DimensionGraphics.h"
#include "drawingio/DxfDrawing.h"
#include "drawingio/DxfWriter.h"
#include "drawingio/HostDrawing.h"
#include "drawingio/OwnDimensions.h"
#include "drawingio/SvgWriter.h"

#include <fuzzer/FuzzedDataProvider.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <iterator>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace {

enum class Kind { INT, BOOL, BOOL0, FLAG, REAL, TEXT };

struct Setting {
    Kind kind;
    const wchar_t* name;
};

const Setting kSettings[] = {
#define MENSOR_SETTING(kind, name, text) {Kind::kind, L## #name},
#include "settings/SettingsFields.def"
#undef MENSOR_SETTING
};

std::wstring Number(double v) {
    wchar_t buf[64];
    std::swprintf(buf, 64, L"%.17g", v);
    return buf;
}

// A value of the setting's kind, mostly in the range a user sets, sometimes not at all.
std::wstring ValueFor(Kind kind, FuzzedDataProvider& in) {
    if (in.ConsumeIntegralInRange(0, 15) == 0) {  // any text at all
        std::string raw = in.ConsumeRandomLengthString(12);
        return std::wstring(raw.begin(), raw.end());
    }
    switch (kind) {
    case Kind::INT: return std::to_wstring(in.ConsumeIntegralInRange(-2, 12));
    case Kind::BOOL:
    case Kind::BOOL0:
    case Kind::FLAG: return in.ConsumeBool() ? L"1" : L"0";
    case Kind::REAL: {
        static const double kPicks[] = {0, -1, 0.001, 0.5, 1, 2.5, 3, 8, 30, 1e6, 1e300};
        return Number(in.PickValueInArray(kPicks) * (in.ConsumeBool() ? 1 : -1));
    }
    case Kind::TEXT: return std::to_wstring(in.ConsumeIntegralInRange(0, 300));
    }
    return L"";
}

double Coordinate(FuzzedDataProvider& in) { return in.ConsumeFloatingPointInRange(-500.0, 500.0); }

void Check(bool ok, const char* what) {
    if (ok) return;
    std::fprintf(stderr, "%s\n", what);
    __builtin_trap();
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    // The store is never created: the run overlay below holds every read and write in memory.
    setenv("VEX_REGISTRY", "/nonexistent/mensor-fuzz/registry.db", 1);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    const size_t settingsBytes = std::min<size_t>(data[0], size - 1);
    FuzzedDataProvider in(data + 1, settingsBytes);
    std::vector<std::pair<std::wstring, std::wstring>> settings;
    for (int n = in.ConsumeIntegralInRange(0, 12); n > 0; --n) {
        const Setting& s = kSettings[in.ConsumeIntegralInRange<size_t>(0, std::size(kSettings) - 1)];
        settings.emplace_back(s.name, ValueFor(s.kind, in));
    }
    // Callout texts are arranged unless this value says "as placed" (vexhost's --placement).
    if (in.ConsumeIntegralInRange(0, 3) == 3) settings.emplace_back(L"mIsArrangeDim", L"0");
    std::optional<vex::Box> window;
    if (in.ConsumeIntegralInRange(0, 3) == 3) {
        double x1 = Coordinate(in), y1 = Coordinate(in), x2 = Coordinate(in), y2 = Coordinate(in);
        window = vex::Box{std::min(x1, x2), std::min(y1, y2), std::max(x1, x2), std::max(y1, y2)};
    }
    std::vector<std::pair<bool, vex::Point>> references;
    for (int n = in.ConsumeIntegralInRange(0, 3); n > 0; --n)
        references.push_back({in.ConsumeBool(), vex::Point{Coordinate(in), Coordinate(in)}});
    const bool cornerFeatures = !in.ConsumeBool();
    const int textHeight = in.ConsumeIntegralInRange(0, 4);  // 0: the drawing's own
    const int scale = in.ConsumeIntegralInRange(0, 4);
    const std::string text(reinterpret_cast<const char*>(data) + 1 + settingsBytes, size - 1 - settingsBytes);

    drawingio::DxfDrawing drawing;
    std::string error;
    if (!drawingio::ReadDxfText(text, "fuzz.dxf", drawing, error)) return 0;
    drawingio::ExpandResult shapes = drawingio::ExpandDrawing(drawing);
    // The command's time grows with the pick; big drawings are the benchmarks' business.
    if (shapes.shapes.size() > 2'000) return 0;
    if (!drawingio::CheckShapeExtents(drawing, shapes, "fuzz.dxf", error)) return 0;

    vex::ResetHost();
    vex::Host& host = vex::TheHost();
    host.SetCallLog(false);
    drawingio::BuildOptions options;
    options.cornerFeatures = cornerFeatures;
    const drawingio::BuildSummary built = drawingio::BuildHostDrawing(drawing, shapes, host, options);
    if (textHeight > 0) host.SetCharHeight(0.5 * textHeight * textHeight);
    if (scale > 0) host.SetScale(scale == 4 ? 0.01 : scale);
    Check(Startup() == 0, "Startup failed");

    vexreg::BeginRunOverlay(L"SOFTWARE\\Strelvax\\VEX\\Mensor", settings);
    host.StartCommand();
    host.WindowPick(window);
    // As vexhost answers the reference-point prompts (status 3 leaves the prompt open).
    int32_t status = host.SendEvent(VEX_CODE_PICK_DONE);
    bool asking = status == 2 && host.EventMask() == VEX_EVENT_POINT;
    for (const auto& [confirm, point] : references) {
        if (!asking) break;
        status = confirm ? host.SendEvent(VEX_CODE_CONFIRM) : host.SendPoint(point);
        if (status != 3) asking = status == 2 && host.EventMask() == VEX_EVENT_POINT;
    }
    host.EndCommand();
    vexreg::EndRunOverlay();
    // What the drawing's own dimensions give is taken out again, as vexhost does.
    for (const drawingio::DuplicateDimension& d : drawingio::DimensionsTheDrawingHas(drawing, host, built.parts))
        Check(VexElmDeleteElement(d.id) >= 0, "a duplicate that is not a dimension of the host");

    std::vector<drawingio::DimGraphic> graphics = drawingio::DimensionGraphics(host);
    if (std::getenv("FUZZ_SHOW"))  // for a look at what one input does
        std::fprintf(stderr, "%zu settings, %zu shapes, %zu segments, %zu dimensions, status %d\n",
                     settings.size(), shapes.shapes.size(), host.SegmentIds().size(),
                     host.Dimensions().size(), status);
    drawingio::DimSizes sizes = drawingio::SizesOfHost(host);
    // A finite drawing gets finite dimensions: no "inf" text, no NaN point in either output.
    auto finite = [](drawingio::Vec2 p) { return std::isfinite(p.x) && std::isfinite(p.y); };
    for (const drawingio::DimGraphic& g : graphics) {
        bool ok = std::isfinite(g.measurement) && finite(g.label.at) && finite(g.label.middle) &&
                  finite(g.p10) && finite(g.p13) && finite(g.p14) && finite(g.p15);
        for (const auto& line : g.lines) ok = ok && finite(line[0]) && finite(line[1]);
        for (drawingio::Vec2 p : g.leader) ok = ok && finite(p);
        Check(ok, "a dimension with a point or value that is not finite");
    }
    std::string dxf = drawingio::BuildDimensionedDxf(drawing, graphics, sizes);
    // It reads back whole: every fault the reader passed over is mended in it.
    drawingio::DxfDrawing again;
    bool readsBack = drawingio::ReadDxfText(dxf, "again.dxf", again, error);
    for (const drawingio::Note& n : again.notes)
        if (n.code == "stray-endsec" || n.code.rfind("missing-", 0) == 0) {
            readsBack = false;
            error = n.where + ": " + n.text;
        }
    if (!readsBack) {
        std::fprintf(stderr, "written drawing does not read back whole: %s\n", error.c_str());
        __builtin_trap();
    }
    std::string svg = drawingio::BuildSvg(drawing, shapes, graphics, sizes);
    size_t head = svg.find("<svg ");
    size_t end = svg.find('>', head);
    Check(head != std::string::npos && end != std::string::npos, "no svg element");
    std::string attributes = svg.substr(head, end - head);
    Check(attributes.find("nan") == std::string::npos && attributes.find("inf") == std::string::npos,
          "the picture's size is not a finite number");
    for (unsigned char c : svg)
        Check(c >= 0x20 || c == '\n' || c == '\t' || c == '\r', "the picture holds a control character");
    return 0;
}
