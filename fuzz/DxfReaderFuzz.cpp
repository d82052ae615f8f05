// Fuzzes the DXF reader and what runs on a drawing it accepts: the world shapes, the host's
// segments, and the output splice with one dimension of every form.
#include "drawingio/DimensionGraphics.h"
#include "drawingio/DxfDrawing.h"
#include "drawingio/DxfWriter.h"
#include "drawingio/HostDrawing.h"
#include "drawingio/SvgWriter.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    drawingio::DxfDrawing d;
    std::string error;
    if (!drawingio::ReadDxfText(std::string(reinterpret_cast<const char*>(data), size), "fuzz.dxf", d, error))
        return 0;
    drawingio::ExpandResult shapes = drawingio::ExpandDrawing(d);
    // A few bytes of inserts can unfold into a million shapes; past this many the rest only
    // costs time, and the benchmark measures big drawings.
    if (shapes.shapes.size() > 50'000) return 0;
    vex::ResetHost();
    drawingio::BuildHostDrawing(d, shapes, vex::TheHost(), {});
    std::vector<drawingio::DimGraphic> dims;
    for (auto form : {drawingio::DimForm::Linear, drawingio::DimForm::OrdinateX, drawingio::DimForm::Radius,
                      drawingio::DimForm::Diameter, drawingio::DimForm::Leader}) {
        drawingio::DimGraphic g;
        g.form = form;
        g.layer = static_cast<int32_t>(size % 9);
        g.label.text = L"2-Ø6.6 보링";
        g.lines.push_back({drawingio::Vec2{0, 0}, drawingio::Vec2{1, 1}});
        g.leader = {{0, 0}, {1, 1}, {2, 1}};
        dims.push_back(g);
    }
    drawingio::DimSizes sizes;
    std::string out = drawingio::BuildDimensionedDxf(d, dims, sizes);
    // What we write we read back.
    drawingio::DxfDrawing again;
    if (!drawingio::ReadDxfText(out, "again.dxf", again, error)) {
        std::fprintf(stderr, "written drawing does not read back: %s\n", error.c_str());
        __builtin_trap();
    }
    drawingio::BuildSvg(d, shapes, dims, sizes);
    return 0;
}
