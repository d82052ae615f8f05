// The inside of the stand-in host: the drawing's segments, elements, holes and dimensions, the
// hole records and lists handed out, the selection and the command's registered callbacks.
// Only the library's own sources see it; tests and vexhost go through VexHost.h.
#pragma once

#include "IdTable.h"
#include "SameHoleLists.h"
#include "VexHost.h"

#include <map>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

namespace vex {

struct HostState {
    struct Element {
        int32_t segment = -1;
        VexFigure figure{};
        bool isDimension = false;
        // Where it stands in its segment's element list, so that a step along the chain needs
        // no search; checked before use, kept where the list changes.
        size_t position = 0;
        // A line or text the command drew (VexElmCreateLine, VexElmCreateText).
        bool isDrawing = false;
    };
    struct DrawnShape {
        VexFigure figure{};
        Box box;
    };
    // What one handed-out hole record points into; the host owns it until it is released.
    struct Block {
        std::vector<wchar_t> text;              // with its terminating zero
        std::vector<HoleMachining> machining;  // handed out as null when empty
    };

    IdTable<Segment> segments_;
    std::vector<int32_t> segmentOrder_;
    IdTable<Element> elements_;
    IdTable<Hole> holes_;
    std::unordered_map<int32_t, int32_t> holeOfSegment_;  // first hole drawn by a segment
    std::unordered_map<std::string, std::vector<int32_t>> holesByKey_;  // same holes, in order
    std::vector<int32_t> holeOrder_;
    std::unordered_map<int32_t, Dimension> dimensions_;
    std::vector<int32_t> dimensionOrder_;
    std::vector<DrawnShape> drawn_;
    // The lines and texts the command drew, in creation order (deleted ones are passed over),
    // and each text's string and height.
    std::vector<int32_t> drawingOrder_;
    struct DrawingText {
        std::wstring text;
        double height = 0.0;
    };
    std::unordered_map<int32_t, DrawingText> drawingTexts_;
    // Application data by segment, then by application name.
    std::unordered_map<int32_t, std::map<std::wstring, std::wstring>> appData_;
    // The area search's extents of the segments, by place in segmentOrder_, each with what it
    // was taken for (the segment, its element count and end elements: the elements of part
    // geometry change only by deletion).
    struct KnownExtent {
        int32_t segment = -1;
        size_t count = 0;
        int32_t head = -1, tail = -1;
        std::optional<Box> box;
    };
    std::vector<KnownExtent> searchExtents_;
    // A dimension deleted from a segment leaves its place in the order to the next one
    // created in that segment, so a callout moved by deleting and creating it keeps its place.
    std::unordered_map<int32_t, size_t> vacatedOrder_;
    std::unordered_map<int32_t, Point> firstCalloutText_;  // by segment
    std::map<int32_t, Block> blocks_;  // hole records handed out, by HoleData::hostBlock
    // The node of the last record released, kept with its buffers for the next one handed out:
    // records are read and released one after another, so most reads allocate nothing.
    std::map<int32_t, Block>::node_type spareBlock_;
    SameHoleLists lists_;              // same-hole id lists handed out
    int32_t nextBlock_ = 1;
    std::vector<HostIdPair> selection_;
    size_t selectionCursor_ = 0;
    std::vector<int32_t> applicationList_;

    VexStartFunc start_ = nullptr;
    VexSecondFunc second_ = nullptr;
    VexEndFunc end_ = nullptr;
    VexExecuteFunc execute_ = nullptr;
    VexReadyFunc ready_ = nullptr;
    VexCompareFunc compare_ = nullptr;
    int32_t eventMask_ = 0;
    std::vector<int32_t> filter_;
    std::optional<Point> pendingPoint_;

    double charHeight_ = 2.5;
    double scale_ = 1.0;
    bool projectionNewId_ = false;
};

// The box of a figure record as the host extends extents by it; false for a kind without one.
bool BoxOfFigure(const VexFigure& figure, Box& box);

// The process-wide host as the C calls reach it: TheHost() without a call into the library's
// exported face for every host call. Set whenever TheHost() or ResetHost() makes the host.
__attribute__((visibility("hidden"))) extern Host* gCurrentHost;

inline Host& CurrentHost() { return gCurrentHost ? *gCurrentHost : TheHost(); }

}  // namespace vex
