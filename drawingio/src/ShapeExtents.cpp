// The size check of a drawing's world shapes: a coordinate near the largest double reads fine
// but makes the extents, the picture's size and every distance infinite, so such a drawing is
// refused as the file's fault, at the entity that holds it.
#include "drawingio/DxfDrawing.h"

#include <cmath>

namespace drawingio {

namespace {

bool Within(double v) { return std::fabs(v) <= kMaxCoordinate; }  // false for NaN too
bool Within(Vec2 p) { return Within(p.x) && Within(p.y); }

bool ShapeWithin(const Shape& s) {
    switch (s.kind) {
    case ShapeKind::Line: return Within(s.a) && Within(s.b);
    case ShapeKind::Point: return Within(s.a);
    case ShapeKind::Arc:
    case ShapeKind::Circle:
        return Within(s.centre) && Within(s.radius) && Within(s.a) && Within(s.b) &&
               Within(s.start) && Within(s.end);
    case ShapeKind::Text: return Within(s.a) && Within(s.height) && Within(s.rotation);
    }
    return true;
}

}  // namespace

bool CheckShapeExtents(const DxfDrawing& drawing, const ExpandResult& shapes,
                       const std::string& path, std::string& error) {
    for (const Shape& s : shapes.shapes) {
        if (ShapeWithin(s)) continue;
        std::string place;
        if (s.source < drawing.modelCount)
            place = "line " + std::to_string(drawing.entities[drawing.modelFirst + s.source].line) + ": ";
        error = path + ": " + place +
                "a coordinate beyond 1e12 (with its blocks placed); the drawing's extents would overflow";
        return false;
    }
    return true;
}

}  // namespace drawingio
