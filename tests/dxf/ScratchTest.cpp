/*
 * Loads seven sample drawings one after another, prints what was found in each and writes each
 * back as DXF and SVG under /tmp. Only loading and writing are asserted; the counts, messages and
 * labels are printed without being compared.
 */
#include "DxfTestSupport.h"
#include "drawingio/DxfWriter.h"
#include "drawingio/SvgWriter.h"
#include <fstream>
#include <iostream>

TEST(Scratch, Examples) {
    for (std::string name : {"examples/plain-plate", "examples/stepped-plate", "examples/featured-plate",
                             "examples/two-views", "tests/dxf/fixtures/bracket-lines",
                             "tests/dxf/fixtures/cover-polyline", "tests/dxf/fixtures/block-plate"}) {
        SetDefaultSettings();
        UsePrivateRegistry();
        DxfRun run;
        // A failed ASSERT returns from the whole test body, so the first drawing that fails keeps
        // the later names from being tried.
        ASSERT_TRUE(LoadDxf(SourcePath(name + ".dxf"), run)) << run.error;
        std::cout << name << ": shapes " << run.shapes.shapes.size() << " contours " << run.summary.contours
                  << " holes " << run.summary.holes << " fillets " << run.summary.fillets << " chamfers "
                  << run.summary.chamfers << " circles " << run.summary.circles << " dims " << run.graphics.size() << "\n";
        for (auto& m : vex::TheHost().Messages()) std::wcout << L"  msg " << m.text << L"\n";
        for (auto& g : run.graphics) std::wcout << L"  " << vex::DimensionKindName(g.kind) << L" " << g.label.text << L"\n";
        // Keeps what follows the last slash: "examples/plain-plate" gives
        // "/tmp/scratch-plain-plate". Without a slash, npos + 1 wraps to 0 and the whole name
        // stays.
        std::string base = "/tmp/scratch-" + name.substr(name.rfind('/') + 1);
        std::string err;
        auto z = drawingio::SizesOfHost(vex::TheHost());
        ASSERT_TRUE(drawingio::WriteFileAtomically(base + ".dxf", drawingio::BuildDimensionedDxf(run.drawing, run.graphics, z), err));
        ASSERT_TRUE(drawingio::WriteFileAtomically(base + ".svg", drawingio::BuildSvg(run.drawing, run.shapes, run.graphics, z), err));
    }
}
