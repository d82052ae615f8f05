// How a dimension the plug-in created is drawn: its shown text (count note, decimals, "R",
// "Ø", "C"), its definition points as DXF states them, and the lines, arrow heads and text
// placement of the picture. The DXF writer puts this geometry into each dimension's block and
// the SVG writer draws it, so both show the same.
#pragma once

#include "drawingio/DxfDrawing.h"

#include "VexHost.h"

#include <array>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace drawingio {

// Arrowheads as the drawing's dimension style names them (DIMBLK): closed filled (the
// default), closed blank, open (also 30 and 90 degrees), oblique and architectural ticks
// (also DIMTSZ), dots (filled, small, blank), boxes (filled, blank), none.
enum class ArrowKind : uint8_t { Filled, Closed, Open, Open30, Open90, Tick, Dot, SmallDot, BlankDot, Box, BlankBox, None };

// The arrow of an arrow block's name ("_ArchTick"); closed filled for "" and for names that are
// none of the standard arrows (a block of the drawing's own is drawn so too).
ArrowKind ArrowKindOfBlock(const std::string& name);

// The colours our dimensions show where the written file is opened: the dimension style's
// colours of dimension lines (with arrowheads and leaders), extension lines and texts (DIMCLRD,
// DIMCLRE, DIMCLRT: 0 BYBLOCK, 256 BYLAYER, else a colour number). Our blocks' entities stand on
// layer 0, so BYBLOCK and BYLAYER alike take the colour of the layer the dimension is written on.
struct DimensionPaint {
    int lines = 0, extensions = 0, texts = 0;
    int currentLayer = 7;  // the colour of the layer the host's layer 0 is written on
    // Host layer n -> the colour of the drawing's layer named n; any other layer is made white.
    std::vector<std::pair<int32_t, int>> numberedLayers;
    int LayerColour(int32_t hostLayer) const;
    // A colour code of the style as shown on a dimension of that host layer: 1 to 255.
    int Shown(int code, int32_t hostLayer) const;
};

struct DimSizes {
    double text = 2.5;      // text height in drawing units (host text height ÷ scale)
    double arrow = 2.5;
    double extOffset = 0.6; // gap between the measured point and its extension line
    double extBeyond = 1.25;
    double gap = 0.6;       // between a line and its text
    // How the values and arrows are drawn, after the drawing's own dimension style.
    wchar_t separator = L'.';  // decimal separator ($DIMDSEP)
    bool leadingZero = true;   // false: 0.5 is shown ".5" ($DIMZIN 4)
    ArrowKind firstArrow = ArrowKind::Filled, secondArrow = ArrowKind::Filled,
              leaderArrow = ArrowKind::Filled;
    // Ordinates drawn as linear dimensions from their origin, stacked outward, for programs that
    // draw no ordinate dimensions.
    bool ordinatesAsLinear = false;
    DimensionPaint paint;
};
DimSizes SizesOfHost(const vex::Host& host);
// The host's sizes, drawn as the drawing's current dimension style says (separator, zero
// suppression, arrowheads, colours; the layer colour that of the drawing's current layer, see
// PaintWhereWritten for where the writer puts them); drawing may be null (a scene): the host's
// sizes alone.
DimSizes SizesOfDrawing(const vex::Host& host, const DxfDrawing* drawing);

enum class TextAnchor { BottomCentre, BottomLeft, BottomRight, MiddleLeft, MiddleRight };

struct DimLabel {
    std::wstring text;
    Vec2 at;                // anchor point
    double rotation = 0.0;  // radians
    TextAnchor anchor = TextAnchor::BottomCentre;
    Vec2 middle;            // the text's middle point (DXF group 11)
    double height = 0.0;    // 0: the dimension text height
};

// Drawn: a line or a text the command drew (a hole table, tags), written as a plain LINE or
// TEXT entity.
enum class DimForm { Linear, OrdinateX, OrdinateY, Radius, Diameter, Leader, Drawn };

struct DimGraphic {
    vex::DimensionKind kind = vex::DimensionKind::Linear;
    DimForm form = DimForm::Linear;
    int32_t id = -1;
    int32_t layer = 0;          // host layer of the dimension's segment
    // Drawn: the host segment it belongs to (the writer keeps a segment's lines and texts in one
    // block), and the point of the part that block belongs to, which a later run's pick of the
    // part replaces it by (a hole table's datum); none: the first point it draws.
    int32_t segment = -1;
    std::optional<Vec2> anchor;
    double measurement = 0.0;   // what the host measured
    DimLabel label;
    // Linear and ordinate dimensions: the note before the value ("2-"), the decimals the value
    // is shown with (-1 none given), and whether the value shown is what the definition points
    // measure, so that a program may show it as the measurement ("<>").
    std::wstring note;
    int32_t decimals = -1;
    bool measured = false;
    // Definition points: linear 10 (on the dimension line), 13, 14; ordinate 10 (origin),
    // 13 (feature), 14 (leader end); radius 10 (centre), 15 (on the arc); diameter 10, 15 (the
    // two ends of the diameter).
    Vec2 p10, p13, p14, p15;
    double angle = 0.0;         // linear: degrees, 0 or 90
    double leaderLength = 0.0;  // radius and diameter
    std::vector<Vec2> leader;   // leaders: arrow point, text point, shoulder end
    std::vector<std::array<Vec2, 2>> lines;
    std::vector<std::array<Vec2, 3>> arrows;  // filled triangles, tip first
    // Which of the lines are extension lines (the others are the dimension line, the leader and
    // arrowheads drawn as lines): one flag a line, or empty when none is.
    std::vector<bool> extension;
};

// The shown value: fixed decimals when the plug-in set them, else up to four, trimmed.
std::wstring FormatValue(double value, std::optional<int32_t> decimals);
// The same with the separator and the leading zero the sizes say ("1,61", ".50").
std::wstring FormatValue(double value, std::optional<int32_t> decimals, const DimSizes& sizes);

// Every dimension of the host, then every line and text the command drew (form Drawn).
std::vector<DimGraphic> DimensionGraphics(const vex::Host& host);
std::vector<DimGraphic> DimensionGraphics(const vex::Host& host, const DimSizes& sizes);
// One line or text the command drew.
DimGraphic GraphicOfDrawing(const vex::Host& host, const vex::DrawingElement& drawing);
DimGraphic GraphicOf(const vex::Host& host, const vex::Dimension& dim, const DimSizes& sizes);

}  // namespace drawingio
