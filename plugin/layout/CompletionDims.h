// Completion after the method: every hole and circle centre of a view that the method's
// dimensions leave unlocated gets located in x and y from the datum the method used, in the
// method's own style: baseline dimensions from the datum edges (overall and step), a chain from
// the datum (serial), ordinates from the origin (axis-coordinate). Centres in one row or column
// share one dimension, and a centre on a centre line of symmetry is located by it. A view with
// many holes to locate gets a hole table instead (HoleTable.h).
#pragma once

#include "figure/HolePatterns.h"
#include "figure/LocationTargets.h"
#include "figure/ShapeFeatures.h"
#include "figure/VxStFigArea.h"
#include "figure/VxStFigDimCoord.h"
#include "layout/VxStFigDimPosition.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

// The registry values that switch the completion off ("0": the method's dimensions alone) and
// choose hole tables ("0" never, "1" every view with holes, anything else: auto). Neither is
// written by the command; a store without them completes, with tables on auto.
inline constexpr wchar_t kCompleteSettingName[] = L"mIsCompleteDim";
inline constexpr wchar_t kHoleTableSettingName[] = L"mHoleTableDim";

enum class HoleTableMode { Off, On, Auto };

// As the store says at the moment of the call.
bool CompletionWanted();
HoleTableMode HoleTableWanted();
// On auto, a view gets a table when it has more holes than this to locate.
inline constexpr size_t kHoleTableThreshold = 12;

enum class CompletionStyleKind { Baseline, Chain, Ordinate };

struct CompletionStyle {
    CompletionStyleKind kind = CompletionStyleKind::Baseline;
    // Baseline and chain: the datum at the box's maximum instead of its minimum.
    bool highX = false;
    bool highY = false;
    // Ordinates: the method's origin and its side priorities (0: above, left first).
    FigPoint origin;
    int32_t upDown = 1;
    int32_t leftRight = 0;
};

// A hole table to be drawn once the texts are arranged: the view's holes, each with its tag, and
// the datum their X and Y count from.
struct HoleTablePlan {
    int32_t view = 0;
    std::vector<HostIdPair> segments;  // the view's, (owner, segment)
    FigPoint datum;
    BoxCorners box;
    std::vector<LocationTarget> rows;  // in tag order
    std::vector<std::wstring> tags;    // parallel to rows
};

struct CompletionView {
    const VxStFigAreaNode& node;
    VxStFigDimCoord& coord;
    VxStFigDimPosition& frame;
    const int32_t* decimalByCode;  // m_DecimalPlace1 to 10
    int32_t viewIndex = 0;         // as the run counts its views
    // The other view of a two-view pick, and the axis the two share (views side by side show
    // the same heights, one above the other the same widths): a coordinate measured in either
    // view is measured for both, as the methods count it.
    const VxStFigDimCoord* partner = nullptr;
    bool shareX = false;
    bool shareY = false;
    // The view's slots, windows and notches, located by their middles, and its patterns of
    // holes, located by one point each (their members by the pattern): none when not given.
    const std::vector<ShapeFeature>* shapes = nullptr;
    const std::vector<HolePattern>* patterns = nullptr;
};

// Locates the view's unlocated centres, or returns the table that locates them. The method's
// dimensions of the view are read from the run's record. Baselines and chains locate a bolt
// circle by its centre and a grid by its first member and its pitches, dimensioned once each way
// ("3 x 20.00"); their other members are the pattern's. A pair's members, and every member
// under ordinates, are located as any hole.
std::optional<HoleTablePlan> CompleteView(const CompletionView& view, const CompletionStyle& style,
                                          HoleTableMode mode);

// The tags of a table: one letter per size in order of first appearance (A, B, ..., Z, AA, ...),
// numbered within it from 1 in reading order.
void AssignTags(HoleTablePlan& plan);
