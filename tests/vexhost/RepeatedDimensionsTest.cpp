// Linear dimensions of a pick that say nothing are taken out: one of no length and one that
// measures the same span along the same axis as one made before it in the pick (a width above
// and below, 130 measured from one lug in two chains). Spans a writer's rounding apart are the
// same; dimensions of earlier picks and other axes are not compared.
#include "RepeatedDimensions.h"

#include "VexHost.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace {

int32_t Linear(double x1, double y1, double x2, double y2, double angle) {
    const int32_t segment = VexSgmCreateSegment(1, 0);
    DimLineData data{};
    data.x1 = x1, data.y1 = y1, data.x2 = x2, data.y2 = y2;
    data.offset = 10;
    data.angle = angle;
    return VexDimCreateLineLength(segment, &data);
}

std::vector<int32_t> Ids() {
    std::vector<int32_t> ids;
    for (const vex::Dimension& d : vex::TheHost().Dimensions()) ids.push_back(d.id);
    std::sort(ids.begin(), ids.end());
    return ids;
}

}  // namespace

TEST(RepeatedDimensions, LeavesOutDimensionsOfNoLengthAndSpansMeasuredTwice) {
    vex::ResetHost();
    vex::Host& host = vex::TheHost();
    host.SetCallLog(false);
    const int32_t before = Linear(-70, 0, 60, 0, 0);  // an earlier pick's
    std::unordered_set<int32_t> earlier{before};
    const int32_t below = Linear(-70, -37.5, 60, -23.36, 0);
    const int32_t above = Linear(-70, 37.5, 60.0000011, 98.5, 0);  // the same span, rounded
    const int32_t height = Linear(60, -70, 60, 60, 90);            // the same numbers, upright
    const int32_t empty = Linear(0, 0, 0, 50, 0);                  // a single line's width
    const int32_t other = Linear(-70, 37.5, 70, 37.5, 0);
    drawingio::Notes notes;
    EXPECT_EQ(vexhost::LeaveOutEmptyAndRepeated(host, earlier, false, notes, "d.dxf"), 2);
    std::vector<int32_t> want{before, below, height, other};
    std::sort(want.begin(), want.end());
    EXPECT_EQ(Ids(), want);
    ASSERT_EQ(notes.size(), 2u);
    EXPECT_EQ(notes[0].code, "zero-length-dimension");
    EXPECT_EQ(notes[0].text, "\"0\" left out: it measures no length");  // no decimals set here
    EXPECT_EQ(notes[1].code, "repeated-dimension");
    EXPECT_EQ(notes[0].where, "d.dxf");
    (void)above;
    (void)empty;

    // --keep-duplicates keeps a span measured twice, never one of no length.
    vex::ResetHost();
    vex::TheHost().SetCallLog(false);
    const int32_t a = Linear(0, 0, 100, 0, 0), b = Linear(0, 60, 100, 60, 0), c = Linear(5, 0, 5, 40, 0);
    notes.clear();
    EXPECT_EQ(vexhost::LeaveOutEmptyAndRepeated(vex::TheHost(), {}, true, notes, ""), 1);
    std::vector<int32_t> kept{a, b};
    std::sort(kept.begin(), kept.end());
    EXPECT_EQ(Ids(), kept);
    (void)c;
}
