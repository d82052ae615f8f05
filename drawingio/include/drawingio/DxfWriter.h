// Writes the dimensioned drawing: the input DXF text kept byte for byte, with the created
// dimensions spliced in as real DIMENSION entities (each with its own "*D" block of drawn
// geometry) and chamfer, radius, diameter and hole callouts as leaders, new layers and handles
// where the file needs them, and a dimension style of our own ("MENSOR", a copy of the
// drawing's current one with the host's sizes), which our dimensions and leaders name; the
// drawing's own $DIM* values and styles stay as they are. Every entity we write carries our
// XDATA; what earlier runs of ours wrote can be taken out in the same pass.
#pragma once

#include "drawingio/DimensionGraphics.h"
#include "drawingio/DxfDrawing.h"
#include "drawingio/OutputFiles.h"

#include "VexHost.h"

#include <deque>
#include <string>
#include <string_view>
#include <vector>

namespace drawingio {

// Where one of the host's dimensions went in the written file.
struct WrittenDimension {
    int32_t id = -1;     // the host's dimension id
    // The handle of its DIMENSION or LEADER (in R12, which has no LEADER, of the callout's TEXT);
    // empty when the file holds no handles.
    std::string handle;
    std::string layer;   // its DXF layer name, as the file spells it
};

struct DxfWriteOptions {
    // One flag per item of the input's ownWork (what earlier runs of ours wrote): taken out, as
    // this run's dimensions replace it.
    std::vector<bool> removeOwn;
    // The layer of new entities that would go on the current layer when that layer holds part
    // geometry (created when missing); with forceLayer, always.
    std::string dimensionLayer = "DIMENSIONS";
    bool forceLayer = false;
    // The input's layers that hold part geometry (name indices; BuildSummary::partLayers).
    std::vector<int32_t> partLayers;
};

struct DxfWriteSummary {
    int dimensions = 0;  // DIMENSION entities written
    int leaders = 0;     // chamfer, radius, diameter and hole callouts
    std::vector<WrittenDimension> written;  // in the order of the graphics given
    int ordinates = 0;   // of the DIMENSIONs, ordinates
    int removed = 0;     // entities of earlier runs of ours taken out
    int drawn = 0;       // the lines and texts the command drew (in blocks, one a segment)
    Notes notes;  // what the file's version cannot hold as asked, and how LibreCAD will draw it
};

// Callouts are written as a LEADER with its MTEXT (R12: lines, a solid and a TEXT): radius and
// diameter callouts too, because viewers rebuild a radial or diametric DIMENSION from its
// definition points (LibreCAD draws its text turned along the radius, without the leader to a
// level text), while every viewer draws a leader as written.
bool WrittenAsLeader(const DimGraphic& g);

// The layer our entities go on that the host holds on its current layer: the drawing's current
// layer, unless DXF does not allow its name (then "0") or it holds part geometry (then the
// options' dimension layer); with forceLayer, always the dimension layer.
std::string LayerOfNewEntities(const DxfDrawing& drawing, const DxfWriteOptions& options);
// The colour a dimension layer the writer makes is given: one no layer of part geometry has.
int OwnLayerColour(const DxfDrawing& drawing, const DxfWriteOptions& options);
// The paint of our dimensions with the colour of the layer they are written on (sizes of
// SizesOfDrawing know only the drawing's current layer).
void PaintWhereWritten(const DxfDrawing& drawing, const DxfWriteOptions& options, DimensionPaint& paint);

// The output text as pieces: views into the input's source text and into the new texts it
// holds, valid while both live. Written one after another they make the file, so a drawing of
// many megabytes is not copied whole once more.
struct DxfPieces {
    DxfPieces() = default;
    DxfPieces(DxfPieces&&) = default;  // a deque's elements stay where they are
    DxfPieces& operator=(DxfPieces&&) = default;
    DxfPieces(const DxfPieces&) = delete;  // a copy's views would point into the original
    DxfPieces& operator=(const DxfPieces&) = delete;
    std::deque<std::string> texts;
    std::vector<std::string_view> pieces;
    std::string Text() const;
};
DxfPieces BuildDimensionedDxfPieces(const DxfDrawing& input, const std::vector<DimGraphic>& dims,
                                    const DimSizes& sizes, DxfWriteSummary* summary = nullptr,
                                    const DxfWriteOptions& options = {});

// The output text. The graphics are those of DimensionGraphics (same host).
std::string BuildDimensionedDxf(const DxfDrawing& input, const std::vector<DimGraphic>& dims,
                                const DimSizes& sizes, DxfWriteSummary* summary = nullptr,
                                const DxfWriteOptions& options = {});

// A new R12 drawing of what the host holds (for drawings that did not come from a DXF file):
// outlines on layer "0", holes on "HOLE", centre lines on "CENTER" with the CENTER linetype;
// the header's $DIMTXT and $DIMASZ are the host's text height.
std::string NewDxfOfHost(const vex::Host& host);

}  // namespace drawingio
