// Drawing a hole table. The tags go beside their holes, at the first of four diagonal places
// that meets no circle, tag, callout text or leader. The table stands to the right of everything
// the run made, its top level with the view's, moved further right past anything the drawing
// shows there; one row per hole under the header "기호 X Y 규격", the columns as wide as their
// widest text. The datum gets a cross and "0,0".
#include "layout/HoleTable.h"

#include "layout/LayerRule.h"
#include "layout/TextArrangement.h"
#include "settings/DimSettings.h"
#include "VexLib.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <cwchar>

namespace {

constexpr wchar_t kPluginApplication[] = L"MENSOR";
const wchar_t* const kHeader[4] = {L"기호", L"X", L"Y", L"규격"};

struct Rect {
    double minX, minY, maxX, maxY;
    bool Meets(const Rect& o) const {
        return minX < o.maxX && o.minX < maxX && minY < o.maxY && o.minY < maxY;
    }
};

double TextHeight() {
    double scale = 1.0;
    if (VexEnvGetScale(&scale) == -1 || !(scale > 0.0) || !std::isfinite(scale)) scale = 1.0;
    const double h = VexDimGetCurrentCharHeight() / scale;
    return h > 0.0 && std::isfinite(h) ? h : 2.5;
}

std::wstring JsonNumber(double v) {
    if (!std::isfinite(v)) return L"null";
    wchar_t text[40];
    std::swprintf(text, 40, L"%.17g", v);
    return text;
}

std::wstring JsonString(const std::wstring& s) {
    std::wstring out = L"\"";
    for (wchar_t c : s) {
        if (c == L'"' || c == L'\\') {
            out += L'\\';
            out += c;
        } else if (static_cast<uint32_t>(c) < 0x20) {
            wchar_t esc[8];
            std::swprintf(esc, 8, L"\\u%04x", static_cast<unsigned>(c));
            out += esc;
        } else {
            out += c;
        }
    }
    return out + L"\"";
}

std::wstring JsonPoint(double x, double y) { return L"[" + JsonNumber(x) + L", " + JsonNumber(y) + L"]"; }

void Line(int32_t segment, double x1, double y1, double x2, double y2) {
    const double a[2] = {x1, y1}, b[2] = {x2, y2};
    VexElmCreateLine(segment, a, b);
}

void Text(int32_t segment, double x, double y, double h, const std::wstring& text) {
    const double at[2] = {x, y};
    VexElmCreateText(segment, at, h, text.c_str());
}

// Distance from a point to a rectangle (0 inside).
double DistanceToRect(FigPoint p, const Rect& r) {
    const double dx = std::max({r.minX - p.x, 0.0, p.x - r.maxX});
    const double dy = std::max({r.minY - p.y, 0.0, p.y - r.maxY});
    return std::hypot(dx, dy);
}

bool SegmentMeetsRect(FigPoint a, FigPoint b, const Rect& r) {
    // Clip the segment against the rectangle (Liang-Barsky).
    double t0 = 0.0, t1 = 1.0;
    const double dx = b.x - a.x, dy = b.y - a.y;
    const double p[4] = {-dx, dx, -dy, dy};
    const double q[4] = {a.x - r.minX, r.maxX - a.x, a.y - r.minY, r.maxY - a.y};
    for (int i = 0; i < 4; ++i) {
        if (p[i] == 0.0) {
            if (q[i] < 0.0) return false;
            continue;
        }
        const double t = q[i] / p[i];
        if (p[i] < 0.0) t0 = std::max(t0, t);
        else t1 = std::min(t1, t);
        if (t0 > t1) return false;
    }
    return true;
}

// What a tag must keep clear of: the callouts' texts and leaders.
struct Callouts {
    std::vector<Rect> texts;
    std::vector<std::pair<FigPoint, FigPoint>> leaders;
};

FigPoint CalloutText(const MadeCallout& c) {
    switch (c.kind) {
    case CalloutKind::Chamfer: return {c.chamfer.textX, c.chamfer.textY};
    case CalloutKind::Radius:
    case CalloutKind::Diameter: return {c.radius.textX, c.radius.textY};
    case CalloutKind::Hole: return {c.hole.textX, c.hole.textY};
    }
    return {};
}

FigPoint CalloutFeature(const MadeCallout& c) {
    if (c.kind == CalloutKind::Hole) return {c.hole.startX, c.hole.startY};
    return CalloutText(c);
}

Callouts CalloutShapes(const MadeDims& made, double h) {
    Callouts out;
    const double gap = 0.25 * h;
    for (const MadeCallout& c : made.callouts) {
        const FigPoint t = CalloutText(c);
        const FigPoint f = CalloutFeature(c);
        const double w = TextWidthOf(c.text, h);
        const bool right = t.x >= f.x;
        out.texts.push_back(right ? Rect{t.x, t.y, t.x + w + 2 * gap, t.y + h + gap}
                                  : Rect{t.x - w - 2 * gap, t.y, t.x, t.y + h + gap});
        if (c.kind == CalloutKind::Hole) out.leaders.push_back({f, t});
    }
    return out;
}

// The far right of everything the run made: lines, ordinate texts and callout texts.
double RightOfEverything(const MadeDims& made, double right, double h) {
    for (int32_t id : made.linear) {
        DimLineData d{};
        if (VexDimGetDimension(id, &d) != 0) continue;
        const bool vertical = std::fabs(d.angle) >= 45.0;
        right = std::max({right, d.x1, d.x2});
        if (vertical) right = std::max(right, d.x1 - d.offset + 0.5 * h);
    }
    for (const MadeOrdinate& o : made.ordinates) {
        const DimPointData& d = o.data;
        if (std::fabs(d.angle) < 45.0) {
            right = std::max(right, d.px + h);
        } else {
            const double line = d.ox - d.offset;
            right = std::max(right, line + TextWidthOf(ShownValue(std::fabs(d.py - d.oy), o.decimals), h) + h);
        }
    }
    for (const Rect& r : CalloutShapes(made, h).texts) right = std::max(right, r.maxX);
    return right;
}

// The first shape the drawing shows in the area, if any: its right edge.
struct AreaHit {
    bool hit = false;
    double maxX = 0.0;
};

int32_t NoteHit(int32_t, int32_t, const VexFigure* shape, void* context) {
    AreaHit& hit = *static_cast<AreaHit*>(context);
    double maxX = 0.0;
    switch (shape->kind) {
    case VEX_FIG_LINE:
    case VEX_FIG_CHAMFER: maxX = std::max(shape->u.line.x1, shape->u.line.x2); break;
    case VEX_FIG_CIRCLE: maxX = shape->u.circle.cx + shape->u.circle.r; break;
    case VEX_FIG_ARC:
    case VEX_FIG_FILLET: maxX = shape->u.arc.cx + shape->u.arc.r; break;
    case VEX_FIG_POINT: maxX = shape->u.point.x; break;
    case VEX_FIG_TEXT: maxX = shape->u.v[0] + std::fabs(shape->u.v[2]) + std::fabs(shape->u.v[3]); break;
    default: return 1;
    }
    hit.maxX = hit.hit ? std::max(hit.maxX, maxX) : maxX;
    hit.hit = true;
    return 1;
}

void DrawTags(const HoleTablePlan& plan, const Callouts& callouts, double h) {
    const int32_t segment = VexSgmCreateSegment(1, 0);
    std::vector<Rect> placed;
    const double gap = 0.3 * h;
    const Rect view{plan.box[0].x, plan.box[0].y, plan.box[1].x, plan.box[2].y};
    for (size_t i = 0; i < plan.rows.size(); ++i) {
        const LocationTarget& t = plan.rows[i];
        const std::wstring& tag = plan.tags[i];
        const double w = TextWidthOf(tag, h);
        const double along = (t.radius + gap) * std::sqrt(0.5);
        Rect best{};
        bool chosen = false;
        for (const FigPoint dir : {FigPoint{1, 1}, FigPoint{-1, 1}, FigPoint{1, -1}, FigPoint{-1, -1}}) {
            const FigPoint corner{t.centre.x + dir.x * along, t.centre.y + dir.y * along};
            const Rect r{dir.x > 0 ? corner.x : corner.x - w, dir.y > 0 ? corner.y : corner.y - h,
                         dir.x > 0 ? corner.x + w : corner.x, dir.y > 0 ? corner.y + h : corner.y};
            if (!chosen) best = r;
            bool clear = r.minX >= view.minX && r.maxX <= view.maxX && r.minY >= view.minY && r.maxY <= view.maxY;
            for (const LocationTarget& other : plan.rows)
                if (clear && DistanceToRect(other.centre, r) < other.radius + 0.1 * h) clear = false;
            for (const Rect& p : placed)
                if (clear && p.Meets(r)) clear = false;
            for (const Rect& c : callouts.texts)
                if (clear && c.Meets(r)) clear = false;
            for (const auto& [a, b] : callouts.leaders)
                if (clear && SegmentMeetsRect(a, b, r)) clear = false;
            if (clear) {
                best = r;
                break;
            }
            chosen = true;
        }
        placed.push_back(best);
        Text(segment, best.minX, best.minY, h, tag);
    }
    ApplyLayerRuleToSegment(segment);
}

void DrawDatumMark(const HoleTablePlan& plan, double h) {
    const int32_t segment = VexSgmCreateSegment(1, 0);
    const FigPoint d = plan.datum;
    const double arm = 1.2 * h;
    Line(segment, d.x - arm, d.y, d.x + arm, d.y);
    Line(segment, d.x, d.y - arm, d.x, d.y + arm);
    // "0,0" outward of the view's middle, clear of the cross.
    const double midX = (plan.box[0].x + plan.box[1].x) / 2, midY = (plan.box[0].y + plan.box[2].y) / 2;
    const std::wstring label = L"0,0";
    const double w = TextWidthOf(label, h);
    const double x = d.x <= midX ? d.x - 0.3 * h - w : d.x + 0.3 * h;
    const double y = d.y <= midY ? d.y - 0.3 * h - h : d.y + 0.3 * h;
    Text(segment, x, y, h, label);
    ApplyLayerRuleToSegment(segment);
}

void DrawTable(const HoleTablePlan& plan, const MadeDims& made, double h) {
    std::vector<std::array<std::wstring, 4>> cells;
    cells.push_back({kHeader[0], kHeader[1], kHeader[2], kHeader[3]});
    for (size_t i = 0; i < plan.rows.size(); ++i) {
        const LocationTarget& t = plan.rows[i];
        cells.push_back({plan.tags[i], ShownValue(t.centre.x - plan.datum.x, t.decimals),
                         ShownValue(t.centre.y - plan.datum.y, t.decimals), t.size});
    }
    const double pad = 0.5 * h, rowHeight = 1.8 * h;
    double widths[4] = {};
    for (const auto& row : cells)
        for (int c = 0; c < 4; ++c) widths[c] = std::max(widths[c], TextWidthOf(row[c], h) + 2 * pad);
    const double width = widths[0] + widths[1] + widths[2] + widths[3];
    const double height = rowHeight * static_cast<double>(cells.size());

    const double top = plan.box[2].y;
    double left = RightOfEverything(made, plan.box[1].x, h) + 3 * h;
    // Past whatever the drawing shows there (a neighbour, a frame, an earlier table).
    for (int tries = 0; tries < 50; ++tries) {
        AreaHit hit;
        const double area[4] = {left - h, top - height - h, left + width + h, top + h};
        VexSgmSearchArea(area, NoteHit, &hit);
        if (!hit.hit) break;
        left = std::max(left + h, hit.maxX + 2 * h);
    }

    const int32_t segment = VexSgmCreateSegment(1, 0);
    for (size_t r = 0; r <= cells.size(); ++r) {
        const double y = top - rowHeight * static_cast<double>(r);
        Line(segment, left, y, left + width, y);
    }
    double x = left;
    Line(segment, x, top, x, top - height);
    for (double w : widths) {
        x += w;
        Line(segment, x, top, x, top - height);
    }
    for (size_t r = 0; r < cells.size(); ++r) {
        const double baseline = top - rowHeight * static_cast<double>(r + 1) + (rowHeight - h) / 2;
        double cellLeft = left;
        for (int c = 0; c < 4; ++c) {
            const std::wstring& text = cells[r][c];
            // Numbers stand to the right of their cells, names to the left.
            const double tw = TextWidthOf(text, h);
            const bool number = r > 0 && (c == 1 || c == 2);
            Text(segment, number ? cellLeft + widths[c] - pad - tw : cellLeft + pad, baseline, h, text);
            cellLeft += widths[c];
        }
    }
    ApplyLayerRuleToSegment(segment);
    VexSgmSetAppData(segment, kPluginApplication, HoleTableReportEntry(plan).c_str());
}

}  // namespace

std::wstring HoleTableReportEntry(const HoleTablePlan& plan) {
    std::wstring rows;
    for (size_t i = 0; i < plan.rows.size(); ++i) {
        const LocationTarget& t = plan.rows[i];
        if (!rows.empty()) rows += L", ";
        rows += L"{\"tag\": " + JsonString(plan.tags[i]) + L", \"at\": " +
                JsonPoint(t.centre.x - plan.datum.x, t.centre.y - plan.datum.y) + L", \"size\": " +
                JsonString(t.size) + L"}";
    }
    return L"{\"holeTable\": {\"origin\": " + JsonPoint(plan.datum.x, plan.datum.y) + L", \"rows\": [" +
           rows + L"]}}";
}

void DrawHoleTables(const std::vector<HoleTablePlan>& plans, const MadeDims& made) {
    if (plans.empty()) return;
    const double h = TextHeight();
    const Callouts callouts = CalloutShapes(made, h);
    for (const HoleTablePlan& plan : plans) {
        DrawTags(plan, callouts, h);
        DrawDatumMark(plan, h);
        DrawTable(plan, made, h);
    }
}
