// The whole command over a featured plate, as examples/featured-plate.json draws it: after the
// overall dimensions each group of features (chamfers, corner radii, free circles, drills,
// counterbores) gets exactly one callout, and the holes' texts are as they were.
#include "host/Startup.h"
#include "support/HostFixture.h"

#include <algorithm>
#include <map>

namespace {

class FeaturedPlateTest : public HostTest {
protected:
    void SetUp() override {
        HostTest::SetUp();
        ASSERT_EQ(Startup(), 0);
    }

    int32_t AddSingle(const VexFigure& f, std::vector<int32_t> attributes = {}) {
        vex::SegmentSpec drawn;
        drawn.attributes = std::move(attributes);
        drawn.elements = {f};
        return host().AddSegment(drawn);
    }

    int32_t AddHoleAt(vex::Point c, const std::vector<vex::MachiningStep>& steps,
                      const std::vector<double>& radii, const std::wstring& text,
                      const std::string& key) {
        vex::SegmentSpec drawn;
        drawn.attributes = {vex::kHoleAttribute};
        for (double r : radii) drawn.elements.push_back(vex::CircleFigure(c, r));
        vex::HoleSpec hole;
        hole.text = text;
        hole.steps = steps;
        hole.segments = {host().AddSegment(drawn)};
        hole.sameKey = key;
        return host().AddHole(hole);
    }

    void BuildPlate() {
        // Free circles first: a free circle joins a view only when the outline comes after it.
        AddSingle(vex::CircleFigure({40, 40}, 10));
        AddSingle(vex::CircleFigure({80, 40}, 10));
        vex::SegmentSpec outline;
        outline.closed = true;
        // The lines run to the sharp corners that the chamfers cut off.
        outline.elements = {vex::LineFigure({8, 0}, {112, 0}),
                            vex::FilletFigure({112, 8}, {112, 0}, {120, 8}, false),
                            vex::LineFigure({120, 8}, {120, 80}),
                            vex::ChamferFigure({120, 75}, {115, 80}),
                            vex::LineFigure({120, 80}, {0, 80}),
                            vex::ChamferFigure({5, 80}, {0, 75}),
                            vex::LineFigure({0, 80}, {0, 8}),
                            vex::FilletFigure({8, 8}, {0, 8}, {8, 0}, false)};
        host().AddSegment(outline);
        for (vex::Point c : {vex::Point{15, 15}, vex::Point{105, 15}, vex::Point{15, 65},
                             vex::Point{105, 65}})
            AddHoleAt(c, {{101, 6.6}}, {3.3}, L"Ø6.6 DRILL", "drill");
        for (vex::Point c : {vex::Point{60, 15}, vex::Point{60, 65}})
            AddHoleAt(c, {{101, 6.6}, {501, 11.0}}, {3.3, 5.5}, L"Ø6.6 C'B Ø11", "cb");
    }
};

// One callout per group, each with the count of its group, and the holes left as they were.
TEST_F(FeaturedPlateTest, OneCalloutPerGroup) {
    BuildPlate();
    host().StartCommand();
    host().WindowPick();
    host().SendEvent(VEX_CODE_PICK_DONE);

    std::map<vex::DimensionKind, std::vector<const vex::Dimension*>> byKind;
    const auto dims = host().Dimensions();
    for (const vex::Dimension& d : dims) byKind[d.kind].push_back(&d);
    for (vex::DimensionKind k : {vex::DimensionKind::Chamfer, vex::DimensionKind::Radius,
                                 vex::DimensionKind::Diameter}) {
        SCOPED_TRACE(vex::DimensionKindName(k));
        ASSERT_EQ(byKind[k].size(), 1u);
        EXPECT_EQ(byKind[k][0]->note, L"2-");
    }
    EXPECT_DOUBLE_EQ(byKind[vex::DimensionKind::Chamfer][0]->value, 5.0);
    EXPECT_DOUBLE_EQ(byKind[vex::DimensionKind::Radius][0]->value, 8.0);
    EXPECT_DOUBLE_EQ(byKind[vex::DimensionKind::Diameter][0]->value, 20.0);

    std::vector<std::wstring> labels;
    for (const vex::Dimension* d : byKind[vex::DimensionKind::Hole]) labels.push_back(d->label);
    std::sort(labels.begin(), labels.end());
    EXPECT_EQ(labels, (std::vector<std::wstring>{L"2-Ø6.6 C'B Ø11", L"4-Ø6.6 DRILL"}));

    for (int32_t id : host().HoleIds()) {
        const std::wstring& text = host().FindHole(id)->text;
        EXPECT_TRUE(text == L"Ø6.6 DRILL" || text == L"Ø6.6 C'B Ø11") << "hole " << id;
    }
    EXPECT_EQ(host().OutstandingBlocks(), 0);
}

}  // namespace
