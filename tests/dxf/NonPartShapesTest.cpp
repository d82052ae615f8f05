// Shapes drawn beside or on a part that are no part geometry: a scale-check square beside the
// parts; and the shapes of the same kind that are parts and must stay.
#include "DxfTestSupport.h"

#include <gtest/gtest.h>

#include <string>

namespace {

std::string Rect(double x0, double y0, double x1, double y1) {
    return LineEntity(x0, y0, x1, y0) + LineEntity(x1, y0, x1, y1) + LineEntity(x1, y1, x0, y1) +
           LineEntity(x0, y1, x0, y0);
}

bool HasNote(const drawingio::Notes& notes, const std::string& code) {
    for (const drawingio::Note& n : notes)
        if (n.code == code) return true;
    return false;
}

}  // namespace

// A plain square of one inch beside the parts of a millimetre drawing is the laser cutter's
// scale check. A square of another size, one holding a hole, or the square alone are parts.
TEST(NonPartShapes, AOneInchSquareBesideThePartsIsAScaleCheck) {
    const std::string plate = Rect(0, 0, 67, 28) + CircleEntity(5, 14, 1.475, "0") + CircleEntity(62, 14, 1.475, "0");
    const struct {
        const char* what;
        std::string entities;
        size_t parts;
        bool left;
    } cases[] = {
        {"one-inch square above a plate", plate + Rect(20, 35, 45.4, 60.4), 1, true},
        {"one-inch square with a side in two lines", plate + LineEntity(20, 35, 30, 35) + LineEntity(30, 35, 45.4, 35) +
             LineEntity(45.4, 35, 45.4, 60.4) + LineEntity(45.4, 60.4, 20, 60.4) + LineEntity(20, 60.4, 20, 35),
         1,
         true},
        {"20 mm square above a plate", plate + Rect(20, 35, 40, 55), 2, false},
        {"one-inch square with a hole", plate + Rect(20, 35, 45.4, 60.4) + CircleEntity(32.7, 47.7, 3, "0"), 2, false},
        {"one-inch by two-inch plate", plate + Rect(20, 35, 45.4, 85.8), 2, false},
        {"one-inch square alone", Rect(20, 35, 45.4, 60.4), 1, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        DxfRun run;
        ASSERT_TRUE(LoadDxfText(R12Drawing(c.entities), run, false));
        EXPECT_EQ(run.summary.parts.size(), c.parts);
        EXPECT_EQ(HasNote(run.summary.notes, "left-out-reference-square"), c.left);
    }
}
