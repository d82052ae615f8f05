// After the host segments: what the drawing shows besides its part geometry goes to the host
// as drawn shapes (texts as their boxes, existing dimensions, frames, title blocks, hidden and
// dashed lines), so that the command's callouts can keep clear of them. Shapes on layers that
// are switched off, and on Defpoints, which is never plotted, are not shown and are left out.
#include "Reading.h"

#include "drawingio/AsciiCase.h"
#include "drawingio/TextCodec.h"

#include <algorithm>
#include <cmath>

namespace drawingio::reading {

// The lower left corner, width and height of a text's box, turned with the text about its
// insertion point. TEXT aligns by its 72/73 groups, MTEXT by its attachment point; an MTEXT of
// several lines (paragraphs, and lines wrapped at its reference width) runs down from the top at
// the usual line spacing.
VexFigure TextBox(const DxfDrawing& d, const Shape& s, const TextDecoder& decoder) {
    if (s.text < 0 || static_cast<size_t>(s.text) >= d.texts.size() || !(s.height > 0.0)) return {};
    // MTEXT's paragraphs (\P) are lines of their own.
    const std::string& raw = d.texts[static_cast<size_t>(s.text)];
    // A CAD stroke font (LibreCAD's) runs about a third wider than the picture's sans-serif; an
    // MTEXT's paragraphs wrap at its reference width in it.
    constexpr double kStrokeFont = 4.0 / 3.0;
    const std::vector<std::wstring> texts =
        s.mtext ? WrapMtextLines(DecodeMtextLines(raw, decoder), s.width, s.height, kStrokeFont)
                : std::vector<std::wstring>{DecodeDxfText(raw, decoder, false)};
    double width = 0.0;
    const int lines = static_cast<int>(texts.size());
    for (const std::wstring& line : texts) width = std::max(width, TextWidth(line, s.height) * kStrokeFont);
    if (!(width > 0.0)) return {};
    const double h = s.height;
    const double height = h * (1.0 + 1.667 * (lines - 1)) + 0.25 * h;  // with the descenders
    double dx = 0.0, dy = -0.25 * h;  // corner from the insertion point, in the text's axes
    if (s.mtext) {
        const int column = s.halign > 0 ? (s.halign - 1) % 3 : 0;  // left, centre, right
        const int row = s.halign > 0 ? (s.halign - 1) / 3 : 0;     // top, middle, bottom
        dx = column == 1 ? -width / 2 : column == 2 ? -width : 0.0;
        dy = row == 0 ? -height : row == 1 ? -height / 2 : 0.0;
    } else {
        // Centred (1, 4) on its point; right (2), aligned or fitted (3, 5) ending at it.
        dx = s.halign == 1 || s.halign == 4 ? -width / 2 : s.halign == 2 || s.halign == 3 || s.halign == 5 ? -width : 0.0;
        if (s.valign == 2 || s.halign == 4) dy = -h / 2 - 0.25 * h;  // middle, or centred both ways
        else if (s.valign == 3) dy = -height;
    }
    const double c = std::cos(s.rotation), n = std::sin(s.rotation);
    return vex::TextFigure({s.a.x + c * dx - n * dy, s.a.y + n * dx + c * dy}, width, height, s.rotation);
}

VexFigure TextBox(const DxfDrawing& d, const Shape& s) {
    return TextBox(d, s, TextDecoder(d.Utf8Text(), d.codePage));
}

void HandOverDrawnShape(const DxfDrawing& d, const Shape& s, vex::Host& host) {
    const Layer* layer = d.FindLayer(s.layer);
    if ((layer && layer->colour < 0) || AsciiUpper(d.Name(s.layer)) == "DEFPOINTS") return;
    switch (s.kind) {
    case ShapeKind::Line: host.AddDrawnShape(vex::LineFigure({s.a.x, s.a.y}, {s.b.x, s.b.y})); break;
    case ShapeKind::Circle: host.AddDrawnShape(vex::CircleFigure({s.centre.x, s.centre.y}, s.radius)); break;
    case ShapeKind::Arc:
        host.AddDrawnShape(vex::ArcFigure({s.centre.x, s.centre.y}, {s.a.x, s.a.y}, {s.b.x, s.b.y}, false));
        break;
    case ShapeKind::Text: {
        const VexFigure box = TextBox(d, s);
        if (box.kind == VEX_FIG_TEXT) host.AddDrawnShape(box);
        break;
    }
    case ShapeKind::Point: break;
    }
}

void HandOverDrawnShapes(Reading& r, vex::Host& host) {
    // What earlier runs of ours wrote is handed over by the caller, which knows what of it stays.
    for (const Entry& e : r.entries)
        if (e.role == Role::Left && !e.shape->own) HandOverDrawnShape(r.drawing, *e.shape, host);
}

}  // namespace drawingio::reading
