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
#include <cstdlib>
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
    // As vexhost does: a drawing whose placed shapes reach past the coordinates a drawing may
    // hold is refused before its shapes are read (their sums would overflow to infinities).
    if (!drawingio::CheckShapeExtents(d, shapes, "fuzz.dxf", error)) return 0;
    vex::ResetHost();
    drawingio::BuildHostDrawing(d, shapes, vex::TheHost(), {});
    // Some of the five forms, none at all included: each adds other blocks, tables or
    // sections to the splice.
    std::vector<drawingio::DimGraphic> dims;
    const size_t forms = (size / 9) % 32;
    int bit = 0;
    for (auto form : {drawingio::DimForm::Linear, drawingio::DimForm::OrdinateX, drawingio::DimForm::Radius,
                      drawingio::DimForm::Diameter, drawingio::DimForm::Leader}) {
        if (!((forms >> bit++) & 1)) continue;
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
    // What we write we read back, whole: every fault the reader passed over is mended.
    drawingio::DxfDrawing again;
    bool readsBack = drawingio::ReadDxfText(out, "again.dxf", again, error);
    for (const drawingio::Note& n : again.notes)
        if (n.code == "stray-endsec" || n.code.rfind("missing-", 0) == 0) {
            readsBack = false;
            error = n.where + ": " + n.text;
        }
    if (!readsBack) {
        std::fprintf(stderr, "written drawing does not read back whole: %s\n", error.c_str());
        // MENSOR_FUZZ_DUMP=FILE keeps the written drawing for a look.
        if (const char* dump = std::getenv("MENSOR_FUZZ_DUMP"))
            if (FILE* f = std::fopen(dump, "wb")) {
                std::fwrite(out.data(), 1, out.size(), f);
                std::fclose(f);
            }
        __builtin_trap();
    }
    drawingio::BuildSvg(d, shapes, dims, sizes);
    return 0;
}
