// A DXF drawing as the reader holds it: the file text itself (the writer splices into it), the
// entities of the model space and of the blocks as the file states them, the layer table, the
// header values that matter, and where in the text new tables, blocks and entities go.
// ExpandDrawing turns the raw entities into world-coordinate shapes with blocks expanded.
#pragma once

#include "drawingio/BinaryDxf.h"
#include "drawingio/InputFiles.h"
#include "drawingio/Notes.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace drawingio {

struct Vec2 {
    double x = 0.0;
    double y = 0.0;
};

enum class EntityKind : uint8_t {
    Line,
    Arc,
    Circle,
    Point,
    Polyline,   // LWPOLYLINE, or POLYLINE with its VERTEX entities
    Text,       // TEXT and MTEXT
    Insert,
    Dimension,  // an existing dimension: drawn from its block (or its points), not analysed
    Spline,     // control points in vertices, weights, knots, fit points
    Ellipse,    // centre p1, major axis end p2 (from the centre), axis ratio in radius,
                // start and end parameters (radians) in angle1 and angle2
    Fill,       // SOLID, TRACE and HATCH: boundary loops (see RawEntity), kept in the file and
                // drawn in the picture, not analysed
    Other,      // hatches, images, ...: kept in the file, not analysed
};

inline constexpr int32_t kByLayer = -1;  // linetype index of BYLAYER (or no linetype given)
inline constexpr int32_t kByBlock = -2;

struct PolyVertex {
    Vec2 p;
    double bulge = 0.0;
};

// One entity as the file states it, in its own coordinate system.
struct RawEntity {
    EntityKind kind = EntityKind::Other;
    bool paperSpace = false;
    bool closed = false;         // polylines
    bool mirrored = false;       // extrusion (0, 0, -1): x of the object coordinates flips
    bool tilted = false;         // extrusion neither +Z nor -Z: not a plan entity
    bool threeD = false;         // a 3-D POLYLINE (70 bit 8): tilted when its vertices' z differ
    bool mtext = false;          // texts: MTEXT rather than TEXT
    bool measured = false;       // dimensions: the text is the measured value ("<>" or none)
    bool curvePoint = false;     // dimensions: p3 holds the point on the circle (15)
    bool arcPoint = false;       // dimensions: a third vertex holds the angle's arc point (16)
    bool textPlaced = false;     // dimensions: the text stands where group 11 says (70 bit 128)
    bool solidFill = false;      // fills: filled (a SOLID, a solid HATCH), not a pattern
    bool own = false;            // written by an earlier run of ours (see DxfDrawing::ownWork)
    int16_t colour = 256;        // 256 BYLAYER, 0 BYBLOCK
    int32_t layer = 0;           // index into DxfDrawing::names
    int32_t linetype = kByLayer; // index into names, or kByLayer / kByBlock
    int32_t line = 0;            // source line of the entity's "0" group
    Vec2 p1;                     // line start, centre, point, insertion, text point
    Vec2 p2;                     // line end, text alignment point
    Vec2 p3;                     // radius and diameter dimensions: the point on the circle
    double radius = 0.0;         // circles and arcs; an MTEXT's reference width (41), 0 none
    double angle1 = 0.0;         // arc start (degrees), text and insert rotation
    double angle2 = 0.0;         // arc end (degrees)
    Vec2 scale{1.0, 1.0};        // insert scale
    double height = 0.0;         // text height
    int16_t halign = 0, valign = 0;  // TEXT 72/73; MTEXT attachment in halign
    int16_t dimensionType = 0;   // dimensions: group 70 & 7 (0 rotated, 1 aligned, 2 angular, ...)
    int16_t columns = 1, rows = 1;
    double columnSpacing = 0.0, rowSpacing = 0.0;
    int32_t name = -1;           // insert and dimension: block name index; other: entity type
    int32_t text = -1;           // index into DxfDrawing::texts
    // Polylines: their vertices, a range in DxfDrawing::vertices. Dimensions: the extension
    // lines' origins (groups 13 and 14), two vertices when the dimension gives them, and the
    // angle's arc point (16) as a third. Fills: the vertices of all their loops, one after
    // another (a SOLID's four corners as the file gives them); a range in
    // DxfDrawing::fillLoops holds each loop's vertex count.
    uint32_t firstVertex = 0;
    uint32_t vertexCount = 0;
    uint32_t firstLoop = 0, loopCount = 0;
    // Splines: degree, knots, weights and fit points (ranges in DxfDrawing::knots, weights and
    // fitPoints); closed holds the closed or periodic flag.
    int16_t degree = 3;
    uint32_t firstKnot = 0, knotCount = 0;
    uint32_t firstWeight = 0, weightCount = 0;
    uint32_t firstFit = 0, fitCount = 0;
};

struct Layer {
    int32_t name = 0;
    int32_t linetype = kByLayer;
    int16_t colour = 7;  // negative: layer off
};

// A place in the text where the writer inserts, or a value it replaces: [begin, end).
struct TextSpan {
    size_t begin = std::string_view::npos;
    size_t end = std::string_view::npos;
    bool Found() const { return begin != std::string_view::npos; }
};

struct Block {
    int32_t name = 0;
    Vec2 base;
    uint32_t first = 0;  // range in DxfDrawing::entities
    uint32_t count = 0;
    TextSpan span;       // its "0 BLOCK" up to the pair after its ENDBLK's groups
};

// A change the writer makes to the input text so that a file read leniently comes out whole:
// [begin, end) is replaced by text (an insertion when begin == end, a removal when text is empty).
struct TextRepair {
    size_t begin = 0;
    size_t end = 0;
    std::string text;
    // Its place among the writer's insertions at the same offset, which go in this order:
    // 0 entries into a table or section, 1 a closing ENDTAB or ENDBLK, 2 new tables and
    // blocks, 3 a closing ENDSEC, 4 new sections (after the ENDSEC that closes a section left
    // open where the new one goes).
    int order = 3;
};

struct SpliceMap {
    TextSpan headerSection;   // "0 SECTION" of HEADER .. past its "0 ENDSEC"
    size_t headerEnd = std::string_view::npos;    // its "0 ENDSEC" pair
    TextSpan handseedValue;  // the value pair of $HANDSEED
    size_t tablesEnd = std::string_view::npos;    // "0 ENDSEC" of TABLES
    size_t layerTableEnd = std::string_view::npos;   // "0 ENDTAB" of LAYER
    size_t dimstyleTableEnd = std::string_view::npos;  // "0 ENDTAB" of DIMSTYLE
    size_t blockRecordTableEnd = std::string_view::npos;
    size_t styleTableEnd = std::string_view::npos;  // "0 ENDTAB" of STYLE (text styles)
    size_t appidTableEnd = std::string_view::npos;  // "0 ENDTAB" of APPID
    size_t blocksBegin = std::string_view::npos;  // "0 SECTION" of the first BLOCKS
    size_t blocksEnd = std::string_view::npos;    // "0 ENDSEC" of BLOCKS
    size_t entitiesBegin = std::string_view::npos;   // "0 SECTION" of the first ENTITIES
    size_t entitiesEnd = std::string_view::npos;  // "0 ENDSEC" of ENTITIES
    size_t eof = std::string_view::npos;          // "0 EOF"
    std::string layerTableHandle, blockRecordTableHandle, dimstyleTableHandle, modelSpaceHandle;
    std::string styleTableHandle, appidTableHandle;
    uint64_t maxHandle = 0;   // greatest handle met (groups 5 and 105)
    int maxAnonymousDimension = 0;  // greatest n of a "*Dn" block
    std::vector<TextRepair> repairs;  // in file order; each one has its note in DxfDrawing::notes
};

// An entry of the STYLE (text styles), BLOCK_RECORD or APPID table.
struct TableEntry {
    std::string name;
    std::string handle;  // group 5 (105 in some writers)
    TextSpan span;       // its "0 STYLE" (...) up to the next entry or ENDTAB
};

// A header variable as the file states it: its groups in order, and the span of its values
// (from the first value pair up to the next "9" or "0" pair).
struct HeaderVariable {
    std::string name;  // "$DIMDSEP"
    std::vector<std::pair<int, std::string>> values;
    TextSpan span;
};

// Something an earlier run of ours wrote into the drawing. Recognised by our application's XDATA
// ("MENSOR") and, where a program that re-saved the drawing dropped XDATA, by what it keeps: our
// dimension style on a DIMENSION or a LEADER, our text style on a callout's MTEXT (its leader
// is the one that ends at the text), our callout blocks (R12) and drawing blocks (a hole table,
// whose insertion point is the datum of the view it lists).
struct OwnItem {
    enum class Kind : uint8_t { Dimension, Leader, Text, Callout, Drawing, Other };
    Kind kind = Kind::Other;
    uint32_t entity = 0;   // index into DxfDrawing::entities (model space)
    bool tagged = false;   // it carries our XDATA
    bool located = false;  // point is known
    Vec2 point;            // the feature it measures: a measured point, a leader's arrow tip, a table's datum
    int32_t block = -1;    // name index of the block that draws it (a dimension's, a callout's)
    TextSpan span;         // its "0 TYPE" up to the next entity
    std::vector<Vec2> leader;  // a leader's vertices
};
struct DimStyleEntry {
    std::string name;
    double textHeight = 0.0;  // DIMTXT (group 140); 0 when the entry gives none
    double scale = 0.0;       // DIMSCALE (group 40); 0 when the entry gives none
    int decimals = -1;        // DIMDEC (group 271); -1 when the entry gives none
    int zeros = -1;           // DIMZIN (group 78); -1 when the entry gives none
    std::string handle;       // group 105 (5 in some writers)
    TextSpan span;            // its "0 DIMSTYLE" up to the next entry or ENDTAB
    // Every setting it states, in file order: group code and value (name, handles, owner and
    // flags left out).
    std::vector<std::pair<int, std::string>> groups;
};

struct DxfDrawing {
    // The file's text, unchanged; of a binary file its ASCII text (BinaryDxf.h), whose lines
    // the notes name: the group counted from 0 as k is on lines 2k + 1 and 2k + 2.
    std::string source;
    std::string path;
    bool binary = false;       // the file is binary DXF, and is written back so
    BinaryDxfForm binaryForm;
    std::string codePage;      // $DWGCODEPAGE ("ANSI_1251"); empty when absent
    std::string version;       // $ACADVER, "AC1009" when the file states none
    uint64_t handseed = 0;     // $HANDSEED; 0 when absent
    bool crlf = false;         // the file's line ends
    std::string currentLayer = "0";  // $CLAYER
    std::string dimstyleVar;   // $DIMSTYLE
    int insunits = -1;         // $INSUNITS; -1 when absent
    int measurement = -1;      // $MEASUREMENT (0 imperial, 1 metric); -1 when absent
    double dimtxt = 0.0;       // $DIMTXT; 0 when absent
    double dimscale = 0.0;     // $DIMSCALE; 0 when absent
    int dimdec = -1;           // $DIMDEC; -1 when absent
    int dimzin = -1;           // $DIMZIN; -1 when absent
    // Every $DIM* variable of the header, in file order, and $EXTMIN / $EXTMAX.
    std::vector<HeaderVariable> dimVariables;
    HeaderVariable extMin, extMax;
    std::vector<std::string> names;   // interned layer, linetype and block names
    // Text contents (as in the file, codes left in). A dimension's "<>" (or a linear one's
    // missing text) is its measured value as MeasuredValueText shows it, with the decimal
    // separator of the drawing's dimension style, for the picture.
    std::vector<std::string> texts;
    std::vector<PolyVertex> vertices;
    std::vector<double> knots;    // of splines
    std::vector<double> weights;  // of splines
    std::vector<Vec2> fitPoints;  // of splines
    std::vector<uint32_t> fillLoops;  // vertex counts of the fills' boundary loops
    std::vector<RawEntity> entities;  // blocks' entities first (in file order), then the model's
    uint32_t modelFirst = 0, modelCount = 0;
    std::vector<Layer> layers;
    std::vector<Block> blocks;
    std::vector<DimStyleEntry> dimstyles;
    std::vector<std::string> linetypes;  // names of the LTYPE table
    std::vector<TableEntry> textStyles, blockRecords, appids;
    std::vector<OwnItem> ownWork;  // in file order
    SpliceMap splice;
    Notes notes;  // what reading repaired or left out

    int32_t Intern(std::string_view name);
    const std::string& Name(int32_t index) const { return names[static_cast<size_t>(index)]; }
    const Layer* FindLayer(int32_t name) const;
    const Block* FindBlock(int32_t name) const;
    // The header variable of that name ("$DIMDSEP"), or nullptr.
    const HeaderVariable* DimVariable(std::string_view name) const;
    // R2000 and later hold handles, owners and subclass markers on every object.
    bool Modern() const { return version > "AC1009"; }
    bool Utf8Text() const { return version >= "AC1021"; }

    std::unordered_map<std::string, int32_t> nameIndex_;
    std::unordered_map<int32_t, size_t> layerOfName_;
    std::unordered_map<int32_t, size_t> blockOfName_;
};

// A measured value as the drawing's own dimensions show it: $DIMDEC decimals (the current
// dimension style's, else 2) with zeros suppressed as $DIMZIN (or the style) says.
std::string MeasuredValueText(const DxfDrawing& drawing, double value);
// A dimension block's text that shows the measured value ("80.0000", "R30.0000"), shown again by
// the drawing's rule ("80", "R30" with $DIMZIN 8) with the separator given ("1,61"); any other
// text is returned as it is.
std::string ShownMeasuredText(const DxfDrawing& drawing, const std::string& text, char separator = '.');

// The angle an angular dimension measures: between the line through ray1 and end1 and the line
// through ray2 and end2, from where they cross (or from vertex when both rays start there), the
// sector of the four that holds arcPoint; angles in radians, counter-clockwise from start.
struct AngleSector {
    bool found = false;
    Vec2 vertex;
    double radius = 0.0;  // of the arc through arcPoint
    double start = 0.0, sweep = 0.0;
};
AngleSector AngleOfLines(Vec2 vertex, Vec2 ray1, Vec2 end1, Vec2 ray2, Vec2 end2, Vec2 arcPoint);

// Reads a DXF file, ASCII or binary (R12 to current). On failure returns false with a message
// that names the file and, where it can, the line (and in a binary file the byte); nothing of
// the drawing is to be used then. Small faults
// that LibreCAD and ezdxf's recover mode pass over (a stray ENDSEC, a missing ENDSEC, ENDTAB,
// ENDBLK or EOF, a section no DXF version defines) are read through with a note each, and the
// writer mends them in its output.
bool ReadDxfFile(const std::string& path, DxfDrawing& drawing, std::string& error,
                 uint64_t maxBytes = kDefaultMaxInputBytes);
// The same for a text already in memory; path only names it in messages.
bool ReadDxfText(std::string text, const std::string& path, DxfDrawing& drawing,
                 std::string& error);

// ---- world-coordinate shapes ----

enum class ShapeKind : uint8_t { Line, Arc, Circle, Point, Text };

struct Shape {
    ShapeKind kind = ShapeKind::Line;
    bool fromDimension = false;  // drawn by an existing dimension's block: never analysed
    bool own = false;            // drawn by what an earlier run of ours wrote: never analysed
    bool polylinePiece = false;
    bool closedPolyline = false;
    bool fromSpline = false;     // a piece of a SPLINE flattened into lines
    bool fromEllipse = false;    // a piece of an ELLIPSE flattened into lines
    int32_t layer = 0;     // effective layer name index (blocks' layer 0 takes the insert's)
    int32_t linetype = kByLayer;  // effective linetype name index, after BYLAYER / BYBLOCK
    int16_t colour = 7;    // effective colour number
    uint32_t source = 0;   // the model-space entity it comes from (file order)
    uint32_t piece = 0;    // which piece of that entity (polylines, inserts)
    uint32_t group = 0;    // pieces of one polyline share a group number
    Vec2 a, b;             // line ends; point; text position
    Vec2 centre;
    double radius = 0.0;
    double start = 0.0, end = 0.0;  // arcs: radians, counter-clockwise from start to end
    double height = 0.0, rotation = 0.0;  // texts (rotation in radians)
    double width = 0.0;    // an MTEXT's reference width, which its lines wrap at; 0 none
    int16_t halign = 0, valign = 0;
    bool mtext = false;
    int32_t text = -1;
};

// A filled or hatched area in world coordinates, drawn in the picture only: a solid one filled
// (its loops even-odd, so an island stays open), a pattern hatch by its outline.
struct FillShape {
    bool solid = false;
    bool fromDimension = false;  // an arrow head in an existing dimension's block
    bool own = false;            // drawn by what an earlier run of ours wrote
    uint32_t source = 0;         // the model-space entity it comes from (file order)
    int32_t layer = 0;           // effective layer name index
    int16_t colour = 7;          // effective colour number
    std::vector<Vec2> points;    // the loops' points, one loop after another
    std::vector<uint32_t> loops; // each loop's point count
};

// Inserts can multiply without end (arrays of arrays, blocks that insert themselves); expansion
// stops at either limit.
constexpr size_t kMaxExpandedShapes = 1'000'000;
constexpr size_t kMaxBlockPlacements = 1'000'000;

struct ExpandResult {
    std::vector<Shape> shapes;
    std::vector<FillShape> fills;  // SOLIDs, TRACEs and HATCHes, and the arrow heads of
                                   // dimensions drawn from their points
    Notes notes;  // what expansion left out
    int skipped = 0;  // shapes left out: tilted, or circles and arcs under a non-uniform scale
    bool stopped = false;  // a limit was reached: the rest of the model space is missing
};

// The model space in world coordinates, blocks expanded, in file order. Each entity left out
// (hatches, tilted entities, ...) has a note in the result, once per entity of the
// file however often inserts place it, and so has an expansion cut short.
ExpandResult ExpandDrawing(const DxfDrawing& drawing);

// Coordinates, radii and text heights of the world shapes are refused beyond this size: the
// drawing's extents, and the squares and products of its distances that the command and the
// writers compute, stay finite, and no real drawing comes near it (10^6 km in millimetres).
constexpr double kMaxCoordinate = 1e12;

// false with "PATH: line N: ..." naming the entity of the first shape beyond kMaxCoordinate
// (or not finite, as an insert's scale can make it).
bool CheckShapeExtents(const DxfDrawing& drawing, const ExpandResult& shapes,
                       const std::string& path, std::string& error);

// The linetype name that governs a shape (its own, or its layer's), upper case.
std::string EffectiveLinetype(const DxfDrawing& drawing, const Shape& shape);

}  // namespace drawingio
