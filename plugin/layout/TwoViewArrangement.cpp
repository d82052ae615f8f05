// Arrangement of a two-view pick and the per-view placement settings of the four methods.
// The settings are individually named fields of the record, so each method's block is spelled
// out once here as a table of member pointers indexed by configuration and view.
#include "layout/TwoViewArrangement.h"

#include "settings/DimSettings.h"

#include <cmath>

namespace {

using Field = int32_t DimSettings::*;

// A null pointer marks a setting the method does not have. Read turns it into 0, the same value
// PlacementChoices starts with, so the initializers below may leave out trailing members.
struct FieldSet {
    Field upDown = nullptr;
    Field leftRight = nullptr;
    Field upDownDir = nullptr;
    Field leftRightDir = nullptr;
    Field originCorner = nullptr;
};

// In the pasted names the view number stands before the configuration: MENSOR_PLACE(1, 2, 3) gives
// m_Method1_UpDown2_3 and m_Method1_LeftRight2_3.
#define MENSOR_PLACE(m, v, c) \
    FieldSet{&DimSettings::m_Method##m##_UpDown##v##_##c, &DimSettings::m_Method##m##_LeftRight##v##_##c}
#define MENSOR_PLACE_BLOCK(m)                                      \
    {{{MENSOR_PLACE(m, 1, 1), MENSOR_PLACE(m, 2, 1)},              \
      {MENSOR_PLACE(m, 1, 2), MENSOR_PLACE(m, 2, 2)},              \
      {MENSOR_PLACE(m, 1, 3), MENSOR_PLACE(m, 2, 3)},              \
      {MENSOR_PLACE(m, 1, 4), MENSOR_PLACE(m, 2, 4)}}}
#define MENSOR_SERIAL(v, c)                                                               \
    FieldSet{&DimSettings::m_Method3_UpDown##v##_##c, &DimSettings::m_Method3_LeftRight##v##_##c, \
             &DimSettings::m_Method3_UpDown##v##_Dir_##c,                                 \
             &DimSettings::m_Method3_LeftRight##v##_Dir_##c}
// The two nulls fill the direction members, which this method lacks; the initializer goes by
// position, so without them the origin corner would land in upDownDir.
#define MENSOR_AXIS(v, c)                                                                 \
    FieldSet{&DimSettings::m_Method4_UpDown##v##_##c, &DimSettings::m_Method4_LeftRight##v##_##c, \
             nullptr, nullptr, &DimSettings::m_Method4_OriginPt##v##_##c}

struct MethodBlock {
    FieldSet views[4][2];  // [configuration - 1][viewNumber - 1]
};

// Indexed by method - 1. Each row is one configuration and holds the first view, then the second.
const MethodBlock kBlocks[4] = {
    MENSOR_PLACE_BLOCK(1),
    MENSOR_PLACE_BLOCK(2),
    {{{MENSOR_SERIAL(1, 1), MENSOR_SERIAL(2, 1)},
      {MENSOR_SERIAL(1, 2), MENSOR_SERIAL(2, 2)},
      {MENSOR_SERIAL(1, 3), MENSOR_SERIAL(2, 3)},
      {MENSOR_SERIAL(1, 4), MENSOR_SERIAL(2, 4)}}},
    {{{MENSOR_AXIS(1, 1), MENSOR_AXIS(2, 1)},
      {MENSOR_AXIS(1, 2), MENSOR_AXIS(2, 2)},
      {MENSOR_AXIS(1, 3), MENSOR_AXIS(2, 3)},
      {MENSOR_AXIS(1, 4), MENSOR_AXIS(2, 4)}}},
};

#undef MENSOR_PLACE
#undef MENSOR_PLACE_BLOCK
#undef MENSOR_SERIAL
#undef MENSOR_AXIS

// The table holds member pointers, not values, so a choice is read from the record at the time of
// the call and follows a later LoadSettings.
int32_t Read(Field field) { return field ? gDimSettings.*field : 0; }

}  // namespace

// The sums are twice the box centres, which is enough since only their differences are compared.
// Boxes with y from 0 to 10 and from 20 to 40 give 10 and 60, a spread of 50.
TwoViewOrder ArrangeTwoViews(const VxStFigDimCoord& view0, const VxStFigDimCoord& view1) {
    const double a0 = view0.MinY() + view0.MaxY();
    const double a1 = view1.MinY() + view1.MaxY();
    const double c0 = view0.MinX() + view0.MaxX();
    const double c1 = view1.MinX() + view1.MaxX();

    TwoViewOrder order;
    // Equal spread counts as side by side.
    if (std::fabs(a0 - a1) > std::fabs(c0 - c1)) {
        // The strict comparison above rules out equal heights here, so one view really is the
        // upper one.
        const int32_t upper = a0 > a1 ? 0 : 1;
        const int32_t lower = 1 - upper;
        if (gDimSettings.m_ProjFrontSide) {
            order.configuration = 1;
            order.views[0] = upper;
            order.views[1] = lower;
        } else {
            order.configuration = 2;
            order.views[0] = lower;
            order.views[1] = upper;
        }
    } else {
        // Views with the same centre also come here; c1 > c0 is then false, and view 1 counts as
        // the left one.
        const int32_t left = c1 > c0 ? 0 : 1;
        const int32_t right = 1 - left;
        if (gDimSettings.m_ProjRightSide) {
            order.configuration = 3;
            order.views[0] = left;
            order.views[1] = right;
        } else {
            order.configuration = 4;
            order.views[0] = right;
            order.views[1] = left;
        }
    }
    return order;
}

PlacementChoices TwoViewChoices(int32_t method, int32_t configuration, int32_t viewNumber) {
    PlacementChoices choices;
    // The check must come before the lookup, which subtracts 1 from each number and indexes the
    // table with it.
    if (method < 1 || method > 4 || configuration < 1 || configuration > 4 || viewNumber < 1 ||
        viewNumber > 2)
        return choices;
    const FieldSet& set = kBlocks[method - 1].views[configuration - 1][viewNumber - 1];
    choices.upDown = Read(set.upDown);
    choices.leftRight = Read(set.leftRight);
    choices.upDownDir = Read(set.upDownDir);
    choices.leftRightDir = Read(set.leftRightDir);
    choices.originCorner = Read(set.originCorner);
    return choices;
}

// Box corners run counter-clockwise from the lower left, so entries 0, 1 and 2 already give all
// four limits.
bool OriginCorner(const BoxCorners& box, int32_t code, FigPoint& corner) {
    const double minX = box[0].x, minY = box[0].y, maxX = box[1].x, maxY = box[2].y;
    switch (code) {
    case 0: corner = {minX, minY}; return true;
    case 1: corner = {maxX, minY}; return true;
    case 2: corner = {maxX, maxY}; return true;
    case 3: corner = {minX, maxY}; return true;
    default: return false;
    }
}
