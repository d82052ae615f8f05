// The order of the dimension lines on one side of a view. Given the side's dimensions and the
// distances their lines may take, each line goes to one distance so that as few texts as can
// be stand on another dimension's extension or dimension line (a text too wide for its arrows
// stands past the far extension line, where the next ones run), and after that as few
// extension lines as can be cross another dimension's line: nested dimensions inside out.
#pragma once

#include "layout/SideDims.h"
#include "VexLib.h"

#include <cstdint>
#include <vector>

struct SideLine {
    int32_t id = -1;
    DimLineData data{};
};

// box: the view's box (min x, min y, max x, max y); distances: the distances from the box the
// lines take, one each. Returns the data of each dimension with its line at its distance, in
// the order given.
std::vector<DimLineData> OrderSideLines(const std::vector<SideLine>& dims, Side side,
                                        const double box[4], const std::vector<double>& distances);
