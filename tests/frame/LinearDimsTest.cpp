// Linear emission: the block handed to the host per side, the line position independent of the
// point order, a refused dimension, the layer rule and the text allowance.
#include "layout/LinearDims.h"
#include "support/HostFixture.h"

#include <gmock/gmock.h>

#include <cstring>
#include <string>

namespace {

using EmitFn = int32_t (*)(CoordPoint&, CoordPoint&, double, const FigPoint[4]);

// The view's box 0..100 x 0..50.
const FigPoint kBox[4] = {{0, 0}, {100, 0}, {0, 50}, {100, 50}};

CoordPoint Point(double x, double y, int32_t element, int32_t owner = 1) {
    CoordPoint p;
    p.x = x;
    p.y = y;
    p.elementId = element;
    p.ownerId = owner;
    return p;
}

// Where the host draws the dimension line: a height for angle 0, an abscissa for angle 90.
double LinePosition(const DimLineData& d) {
    return d.angle == 0.0 ? d.y1 + d.offset : d.x1 - d.offset;
}

struct SideCase {
    const char* side;
    EmitFn emit;
    CoordPoint first, second;
    double d;
    double offset, angle, line;
};

const SideCase kSides[] = {
    {"up", CreateLineDimUp, Point(20, 50, 11), Point(80, 40, 12, 2), 8, 8, 0, 58},
    {"down", CreateLineDimDown, Point(20, 10, 11), Point(80, 0, 12, 2), 11, -21, 0, -11},
    {"left", CreateLineDimLeft, Point(5, 10, 11), Point(0, 40, 12, 2), 8, 13, 90, -8},
    {"right", CreateLineDimRight, Point(95, 10, 11), Point(100, 40, 12, 2), 11, -16, 90, 111},
};

class LinearDimsTest : public HostTest {};

// Each side stores its offset and angle and the two points with their ids, and nothing else;
// the points are marked measured, no decimals are set, and the dimension has its own segment.
TEST_F(LinearDimsTest, BlockPerSide) {
    int32_t previousSegment = -1;
    for (const SideCase& c : kSides) {
        SCOPED_TRACE(c.side);
        CoordPoint first = c.first;
        CoordPoint second = c.second;
        const size_t segmentsBefore = host().SegmentIds().size();
        const int32_t id = c.emit(first, second, c.d, kBox);
        ASSERT_NE(id, -1);
        EXPECT_TRUE(first.dimensioned);
        EXPECT_TRUE(second.dimensioned);

        const vex::Dimension* dim = host().FindDimension(id);
        ASSERT_NE(dim, nullptr);
        DimLineData want{};
        want.x1 = c.first.x;
        want.y1 = c.first.y;
        want.element1 = 11;
        want.owner1 = 1;
        want.x2 = c.second.x;
        want.y2 = c.second.y;
        want.element2 = 12;
        want.owner2 = 2;
        want.offset = c.offset;
        want.angle = c.angle;
        EXPECT_EQ(std::memcmp(&dim->line, &want, sizeof want), 0)
            << "offset " << dim->line.offset << " angle " << dim->line.angle;
        EXPECT_DOUBLE_EQ(LinePosition(dim->line), c.line);
        EXPECT_FALSE(dim->decimals.has_value());

        EXPECT_EQ(host().SegmentIds().size(), segmentsBefore + 1);
        EXPECT_EQ(host().FindSegment(dim->segment)->elements.size(), 1u);
        EXPECT_NE(dim->segment, previousSegment);
        previousSegment = dim->segment;
    }
    EXPECT_EQ(host().Dimensions().size(), 4u);
    EXPECT_THAT(host().Messages(), testing::IsEmpty());
}

// Swapping the two points leaves the dimension line where it was.
TEST_F(LinearDimsTest, LineDoesNotDependOnPointOrder) {
    for (const SideCase& c : kSides) {
        SCOPED_TRACE(c.side);
        CoordPoint a = c.first, b = c.second;
        CoordPoint b2 = c.second, a2 = c.first;
        const int32_t forward = c.emit(a, b, c.d, kBox);
        const int32_t backward = c.emit(b2, a2, c.d, kBox);
        ASSERT_NE(forward, -1);
        ASSERT_NE(backward, -1);
        EXPECT_NEAR(LinePosition(host().FindDimension(backward)->line), c.line, 1e-12);
        EXPECT_NEAR(LinePosition(host().FindDimension(forward)->line), c.line, 1e-12);
    }
}

// A refused dimension is reported once on the message line, leaves the points unmeasured and
// the empty segment in place, moves no layer; the next emission still works.
TEST_F(LinearDimsTest, RefusedDimension) {
    settings().mIsCurLayer = 0;
    settings().mLayer = L"7";
    host().FailCall("VexDimCreateLineLength");
    CoordPoint a = Point(0, 50, 1), b = Point(100, 50, 2);
    const size_t segmentsBefore = host().SegmentIds().size();

    EXPECT_EQ(CreateLineDimUp(a, b, 8, kBox), -1);
    EXPECT_FALSE(a.dimensioned);
    EXPECT_FALSE(b.dimensioned);
    ASSERT_EQ(host().Messages().size(), 1u);
    EXPECT_EQ(host().Messages()[0].channel, vex::Channel::Error);
    EXPECT_EQ(host().Messages()[0].text, L"치수를 작성할 수 없습니다.(1)");
    EXPECT_EQ(host().SegmentIds().size(), segmentsBefore + 1);
    EXPECT_TRUE(host().Dimensions().empty());
    EXPECT_EQ(host().CallCount("VexSgmChangeLayer"), 0);

    EXPECT_NE(CreateLineDimUp(a, b, 8, kBox), -1);
    EXPECT_TRUE(a.dimensioned);
    EXPECT_EQ(host().Messages().size(), 1u);
}

// The dimension's segment goes to mLayer only when mIsCurLayer is 0 and mLayer reads as a
// non-zero number.
TEST_F(LinearDimsTest, LayerRule) {
    struct Case {
        int32_t isCurLayer;
        const wchar_t* layer;
        int32_t wantLayer;  // 0: left where it was
    };
    const Case cases[] = {
        {1, L"7", 0},     {1, L"12", 0},      {0, L"0", 0},  {0, L"", 0},   {0, L"abc", 0},
        {0, L"  -", 0},   {0, L" +x5", 0},    {0, L"7", 7},  {0, L" 12abc", 12},
        {0, L"+3", 3},    {0, L"-4", -4},     {0, L"007", 7},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "case " << (&c - cases));
        vex::ResetHost();
        settings().mIsCurLayer = c.isCurLayer;
        settings().mLayer = c.layer;
        CoordPoint a = Point(0, 0, 1), b = Point(0, 50, 2);
        const int32_t id = CreateLineDimLeft(a, b, 8, kBox);
        ASSERT_NE(id, -1);
        const vex::Dimension* dim = host().FindDimension(id);
        EXPECT_EQ(host().LayerOfDimension(*dim), c.wantLayer);
        EXPECT_EQ(host().CallCount("VexSgmChangeLayer"), c.wantLayer != 0 ? 1 : 0);
    }
}

// The allowance is 1.2 text heights in drawing units; a scale the host cannot give counts as 1.
TEST_F(LinearDimsTest, TextAllowance) {
    struct Case {
        double height, scale;
        bool scaleFails;
        double want;
    };
    const Case cases[] = {
        {2.5, 1.0, false, 3.0}, {2.5, 2.0, false, 1.5}, {5.0, 0.5, false, 12.0},
        {2.5, 2.0, true, 3.0},  {2.5, 0.0, false, 3.0}, {2.5, -2.0, false, 3.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.height << " / " << c.scale << (c.scaleFails ? " fails" : ""));
        host().SetCharHeight(c.height);
        host().SetScale(c.scale);
        if (c.scaleFails) host().FailCall("VexEnvGetScale");
        EXPECT_DOUBLE_EQ(TextAllowance(), c.want);
    }
}

}  // namespace
