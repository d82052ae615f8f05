// The recognition pipeline between the world-coordinate shapes of a drawing and the segments of
// the host. Each step is a small function in a file of its own; they run in this order, each
// turning the shapes (and what earlier steps made of them) into what the next step needs:
//
//   1. SortOutNonPart        texts, existing dimensions, hidden lines, non-part layers left out
//   2. MarkCentreLines       centre lines and pitch arcs by linetype or layer
//   3. LeaveOutTables        title blocks, parts lists and other tables standing free left out
//      LeaveOutBorder        a sheet's border, frame and title block left out
//      LeaveOutSheetSymbols  small symbols drawn in a framed sheet's margin left out
//   4. LeaveOutDashes        runs of short collinear lines with regular gaps left out
//   5. RoundPolylines        polylines and splines that are circles or arcs
//   6. ChainContours         contour pieces chained head to tail through shared end points
//      LeaveOutNoteLeaders   the leader lines of the drawing's notes left out
//   7. DropDoubles           open chains drawn over the outline a second time left out
//   8. CloseGaps             open chains whose ends miss by a little joined
//   9. RoundChains           chains of loose lines or arcs that are circles or arcs
//  10. SquareEdges           edges a hair off the axis set on it (outlines, open chains, lines)
//  11. LeaveOutTitleBoxes    a lone title box beside the part left out
//      GatherThreads         a tap drill with the three-quarter arc of its thread is a tapped hole
//  12. GatherHoleLayers      circles on HOLE layers become holes with machining steps
//  13. GatherSteppedHoles    concentric circles inside an outline become stepped holes
//  14. RecogniseCorners      fillets and chamfers at the corners of each chain
//  15. GroupParts            the groups of part geometry, in reading order (a sheet of parts)
//  16. CreateHostSegments    the only step that touches the host
//
// Only the last step creates host segments; the others work on a Reading. After it,
// HandOverDrawnShapes gives the host what the drawing shows besides the part (texts,
// existing dimensions, frames), which no segment holds.
#pragma once

#include "drawingio/TextCodec.h"

#include "drawingio/HostDrawing.h"

#include <cstdint>
#include <deque>
#include <set>
#include <unordered_map>
#include <vector>

namespace drawingio::reading {

// What a shape is to the part.
enum class Role : uint8_t {
    Contour,     // a piece of an outline (lines, arcs, polyline pieces)
    FreeCircle,  // a circle that is no hole step
    Point,
    CentreLine,  // a line, or a polyline starting with a line, drawn as a centre line
    PitchArc,    // a lone arc drawn as a centre line
    HoleCircle,  // a circle gathered into a hole
    Left,        // no part geometry (texts, existing dimensions)
};

struct Entry {
    const Shape* shape = nullptr;
    Role role = Role::Contour;
    bool centre = false;  // drawn as a centre line (by linetype or layer)
};

// One oriented piece of a chain.
struct Piece {
    bool arc = false;
    Vec2 a, b;  // from, to
    Vec2 centre;
    double radius = 0;
    bool clockwise = false;
    bool flattened = false;  // a piece of a SPLINE or an ELLIPSE flattened into lines
    int kind = VEX_FIG_LINE;  // VEX_FIG_LINE or VEX_FIG_ARC; becomes VEX_FIG_FILLET or VEX_FIG_CHAMFER
};

struct Chain {
    std::vector<Piece> pieces;
    bool closed = false;
    int32_t layer = 0;   // host layer
    uint32_t order = 0;  // entry of its first shape in file order
};

// Concentric circles gathered into one hole; each circle one machining step.
struct Hole {
    Vec2 centre;
    int32_t layer = 0;  // host layer
    std::vector<double> radii;
    std::vector<int32_t> codes;
    std::set<double> knownRadii;  // the radii, for the drawn-twice test
    std::wstring text;            // the callout when the steps do not say it ("M3"); else empty
};

struct Reading {
    Reading(const DxfDrawing& d, const ExpandResult& expanded, const BuildOptions& o);

    const DxfDrawing& drawing;
    const BuildOptions& options;
    std::vector<Entry> entries;  // one per shape, in file order
    std::deque<Shape> made;      // shapes the steps made (entries point into it)
    std::vector<Hole> holes;     // in the order of their first circle
    std::vector<Chain> chains;   // in the file order of their first piece
    BuildSummary summary;
    // The part (index into summary.parts) each entry, hole and chain belongs to, -1 for none;
    // filled when the parts are grouped.
    std::vector<int> entryPart, holePart, chainPart;
    // The sheet's frame (x0, y0, x1, y1) once a border with its frame has been left out.
    bool framed = false;
    double frame[4] = {0, 0, 0, 0};

    // The host layer of a DXF layer name index.
    int32_t HostLayer(int32_t name);
    // One past the last entry of the polyline that entry i starts (i + 1 for a lone shape).
    size_t GroupEnd(size_t i) const;

private:
    std::unordered_map<int32_t, int32_t> hostLayer_;
};

Piece PieceOf(const Shape& s);

// Takes the chains marked in drop out of r.chains; the contour shapes they were made of are left
// (shown as drawn, no part geometry). Returns how many pieces went.
int DropChains(Reading& r, const std::vector<bool>& drop);

// The lower left corner, width and height of a text's box (a VEX_FIG_TEXT figure), turned with
// the text about its insertion point. TEXT aligns by its 72/73 groups, MTEXT by its attachment
// point; an MTEXT of several lines runs down from the top at the usual line spacing. A figure of
// another kind when the text has no size.
VexFigure TextBox(const DxfDrawing& d, const Shape& s);
// The same with the drawing's texts read by decoder (made once for many texts).
VexFigure TextBox(const DxfDrawing& d, const Shape& s, const TextDecoder& decoder);

void SortOutNonPart(Reading& r);
void MarkCentreLines(Reading& r);
void LeaveOutTables(Reading& r);
void LeaveOutBorder(Reading& r);
void LeaveOutSheetSymbols(Reading& r);
void LeaveOutDashes(Reading& r);
void RoundPolylines(Reading& r);
void ChainContours(Reading& r);
void LeaveOutNoteLeaders(Reading& r);
void DropDoubles(Reading& r);
void CloseGaps(Reading& r);
void RoundChains(Reading& r);
void SquareEdges(Reading& r);
void LeaveOutTitleBoxes(Reading& r);
void GatherThreads(Reading& r);
void GatherHoleLayers(Reading& r);
void GatherSteppedHoles(Reading& r);
void RecogniseCorners(Reading& r);
void GroupParts(Reading& r);
void CreateHostSegments(Reading& r, vex::Host& host);
void HandOverDrawnShapes(Reading& r, vex::Host& host);
// One shape as the host's drawn shape (text boxes for texts); none when its layer is off.
void HandOverDrawnShape(const DxfDrawing& d, const Shape& s, vex::Host& host);

}  // namespace drawingio::reading
