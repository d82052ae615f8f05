// Size callouts of slots, windows and notches. Equal features make one group and one callout
// with the count of the group in front ("4-SLOT 10.95 x 4.95"), its text placed on a free slot
// of the frame as a hole's is, its leader starting on the feature where it comes nearest the
// text. The callout stands in place of what the feature's arcs would otherwise say (the two
// end radii of a slot, the corner radii of a window): the run leaves those out.
#include "features/FeatureDims.h"
#include "features/FeatureSlots.h"

#include "layout/LayerRule.h"
#include "settings/DimSettings.h"
#include "VexLib.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr double kFeatureLeaderAngle = 50.0;

// The foot of the perpendicular from p, held to the segment by clamping t. With a = (0,0), b =
// (10,0), p = (14,3), t is 140 / 100, clamped to 1, which gives the end (10,0).
FigPoint NearestOnLine(FigPoint a, FigPoint b, FigPoint p) {
    const double dx = b.x - a.x, dy = b.y - a.y, l2 = dx * dx + dy * dy;
    // A segment of no length has no direction and would divide by zero below; the negated test
    // sends a NaN length this way too.
    if (!(l2 > 0.0)) return a;
    const double t = std::clamp(((p.x - a.x) * dx + (p.y - a.y) * dy) / l2, 0.0, 1.0);
    return {a.x + t * dx, a.y + t * dy};
}

// The nearest point of a full circle lies on the ray from the centre through p. It holds for the
// arc only if that direction falls within the sweep; otherwise the nearer end point is the answer.
FigPoint NearestOnArc(const VexFigure& f, FigPoint p) {
    const double cx = f.u.arc.cx, cy = f.u.arc.cy, r = f.u.arc.r;
    const FigPoint s{f.u.arc.sx, f.u.arc.sy}, e{f.u.arc.ex, f.u.arc.ey};
    const double pi = Pi();
    double from = std::atan2(s.y - cy, s.x - cx), to = std::atan2(e.y - cy, e.x - cx);
    // From here on the arc is read counter-clockwise, so a clockwise one trades its ends.
    if (f.direction == VEX_ARC_CLOCKWISE) std::swap(from, to);
    // Differences of two atan2 results lie within one turn either way, so the added two turns keep
    // fmod's argument positive. From 170° to -170° gives -340 + 720 = 380, hence a sweep of 20°.
    const double sweep = std::fmod(to - from + 4 * pi, 2 * pi);
    const double a = std::atan2(p.y - cy, p.x - cx);
    if (std::fmod(a - from + 4 * pi, 2 * pi) <= sweep) return {cx + r * std::cos(a), cy + r * std::sin(a)};
    return std::hypot(p.x - s.x, p.y - s.y) <= std::hypot(p.x - e.x, p.y - e.y) ? s : e;
}

// An arc's direction at its start, counter-clockwise, and how far it turns.
void TurnOf(const VexFigure& f, double& from, double& sweep) {
    const double pi = Pi();
    from = std::atan2(f.u.arc.sy - f.u.arc.cy, f.u.arc.sx - f.u.arc.cx);
    double to = std::atan2(f.u.arc.ey - f.u.arc.cy, f.u.arc.ex - f.u.arc.cx);
    // For a clockwise arc, from is therefore the angle of its drawn end point, and sweep is never
    // negative; LastMeet tests its angles against that pair.
    if (f.direction == VEX_ARC_CLOCKWISE) std::swap(from, to);
    sweep = std::fmod(to - from + 4 * pi, 2 * pi);
}

// The largest s in [0, limit] at which o + s u lies on the figure, or -1; from and sweep: an
// arc's, as TurnOf gives them.
double LastMeet(const VexFigure& f, double from, double sweep, FigPoint o, FigPoint u, double limit) {
    double best = -1.0;
    if (f.kind == VEX_FIG_LINE || f.kind == VEX_FIG_CHAMFER) {
        const FigPoint a{f.u.line.x1, f.u.line.y1}, d{f.u.line.x2 - a.x, f.u.line.y2 - a.y};
        // The cross product of the ray's and the line's directions. It is zero when they are
        // parallel, so a line the ray runs along counts as not met.
        const double den = u.x * d.y - u.y * d.x;
        if (den == 0.0) return -1.0;
        const double wx = a.x - o.x, wy = a.y - o.y;
        // Solves o + s u = a + k d: s measures along the ray, k is the fraction along the line.
        // From (0,0) towards (1,0), the line (5,-2)-(5,2) gives den = 4, s = 5 and k = 0.5.
        const double s = (wx * d.y - wy * d.x) / den, k = (wx * u.y - wy * u.x) / den;
        // The slack on k keeps a ray through a corner from slipping between the two lines that
        // meet there through rounding.
        if (k >= -1e-12 && k <= 1.0 + 1e-12 && s >= 0.0 && s <= limit) best = s;
        return best;
    }
    if (f.kind != VEX_FIG_ARC && f.kind != VEX_FIG_FILLET && f.kind != VEX_FIG_CIRCLE) return -1.0;
    // A circle's centre is read through the arc's fields too, so this relies on both records
    // holding cx and cy in the same place; just the radius is chosen by kind.
    const double cx = f.u.arc.cx, cy = f.u.arc.cy, r = f.kind == VEX_FIG_CIRCLE ? f.u.circle.r : f.u.arc.r;
    const double wx = o.x - cx, wy = o.y - cy;
    // These are the terms of s² + 2bs + c = 0, which has this short form because u is of unit
    // length; a longer u would give wrong distances. From the centre itself b = 0 and c = -r², so
    // the roots are r and -r.
    const double b = wx * u.x + wy * u.y, c = wx * wx + wy * wy - r * r, disc = b * b - c;
    if (disc < 0.0) return -1.0;
    const double root = std::sqrt(disc), pi = Pi();
    // Both roots are tried, as the far crossing may fall on the part of the circle the arc doesn't
    // cover while the near one is on the arc.
    for (const double s : {-b + root, -b - root}) {
        if (s < 0.0 || s > limit || s <= best) continue;
        const double a = std::atan2(o.y + s * u.y - cy, o.x + s * u.x - cx);
        if (f.kind == VEX_FIG_CIRCLE || std::fmod(a - from + 4 * pi, 2 * pi) <= sweep + 1e-12) best = s;
    }
    return best;
}

std::wstring Degrees(double radians) {
    wchar_t text[32];
    std::swprintf(text, 32, L"%.0f\u00B0", radians * 180.0 / Pi());
    return text;
}

}  // namespace

std::wstring ShapeFeatureText(const ShapeFeature& f, int32_t decimals) {
    // A radius takes precedence over a chamfer, and a feature with neither adds nothing. Slot
    // texts don't use this suffix.
    const std::wstring corner = f.cornerRadius > 0.0    ? L" R" + ShownValue(f.cornerRadius, decimals)
                                : f.cornerChamfer > 0.0 ? L" C" + ShownValue(f.cornerChamfer, decimals)
                                                        : L"";
    switch (f.kind) {
    case ShapeFeatureKind::Slot:
        return L"SLOT " + ShownValue(f.length, decimals) + L" x " + ShownValue(f.width, decimals);
    case ShapeFeatureKind::ArcSlot:
        // An arc slot's length field is the radius of its middle arc, not a distance along it,
        // hence the R in front.
        return L"ARC SLOT " + ShownValue(f.width, decimals) + L" R" + ShownValue(f.length, decimals) + L" " +
               Degrees(f.sweep);
    case ShapeFeatureKind::Window:
        return ShownValue(f.width, decimals) + L" x " + ShownValue(f.length, decimals) + corner;
    case ShapeFeatureKind::Notch:
        // A half circle's radius is half the width: the width says it.
        return L"NOTCH " + ShownValue(f.width, decimals) + L" x " + ShownValue(f.length, decimals) +
               (f.cornerRadius > 0.0 && std::fabs(2 * f.cornerRadius - f.width) > 1e-9 * f.width ? corner : L"");
    }
    return L"";
}

// Takes the closest of the figures' own nearest points; on a tie the earlier figure wins. An
// outline with no usable figure returns p itself.
FigPoint NearestOnOutline(const std::vector<VexFigure>& outline, FigPoint p) {
    FigPoint best = p;
    double bestDistance = INFINITY;
    for (const VexFigure& f : outline) {
        FigPoint q = p;
        switch (f.kind) {
        case VEX_FIG_LINE:
        case VEX_FIG_CHAMFER: q = NearestOnLine({f.u.line.x1, f.u.line.y1}, {f.u.line.x2, f.u.line.y2}, p); break;
        case VEX_FIG_ARC:
        case VEX_FIG_FILLET: q = NearestOnArc(f, p); break;
        case VEX_FIG_CIRCLE: {
            const double l = std::hypot(p.x - f.u.circle.cx, p.y - f.u.circle.cy);
            // Moves from the centre towards p by one radius. At the centre every direction is
            // equally near, so the point at angle 0 stands in and the division by zero is avoided.
            q = l > 0.0 ? FigPoint{f.u.circle.cx + f.u.circle.r * (p.x - f.u.circle.cx) / l,
                                   f.u.circle.cy + f.u.circle.r * (p.y - f.u.circle.cy) / l}
                        : FigPoint{f.u.circle.cx + f.u.circle.r, f.u.circle.cy};
            break;
        }
        // Skips the comparison as well: q still equals p here, and its distance of 0 would beat
        // every real figure.
        default: continue;
        }
        const double d = std::hypot(q.x - p.x, q.y - p.y);
        if (d < bestDistance) best = q, bestDistance = d;
    }
    return best;
}

// An aimed callout sends a ray from its aim through the text and starts the leader at the farthest
// crossing with the outline, so the leader points back at the aim. Without an aim, with the text
// exactly on it, or with no crossing, the nearest outline point is used.
FigPoint NoteLeaderStart(const MadeCallout& c, FigPoint t) {
    if (!c.aimed) return NearestOnOutline(c.outline, t);
    const double l = std::hypot(t.x - c.aim.x, t.y - c.aim.y);
    if (!(l > 0.0)) return NearestOnOutline(c.outline, t);
    const FigPoint u{(t.x - c.aim.x) / l, (t.y - c.aim.y) / l};
    double s = -1.0;
    // turns holds two entries per outline figure, in the outline's order, so both lists must grow
    // together. No crossing lies beyond outer; the small factor allows for rounding at that limit.
    for (size_t k = 0; k < c.outline.size(); ++k)
        s = std::max(s, LastMeet(c.outline[k], c.turns[2 * k], c.turns[2 * k + 1], c.aim, u, c.outer * (1.0 + 1e-9)));
    if (s < 0.0) return NearestOnOutline(c.outline, t);
    return {c.aim.x + s * u.x, c.aim.y + s * u.y};
}

// Works from the callout alone, so segment, note, label and count must be set before the call. The
// count goes in as a separate note, which is why label must not contain it.
int32_t CreateNoteCallout(const MadeCallout& c) {
    const int32_t dimension = VexDimCreateNote(c.segment, &c.note, c.label.c_str());
    if (dimension == -1) return -1;
    if (c.count > 1) VexDimSetNote(dimension, 1, CountNote(c.count).c_str(), L"");
    ApplyLayerRule(dimension);
    return dimension;
}

// Each feature not yet claimed opens a group and claims its equals among the later ones. Returns
// the last dimension made, or 0 if there is none or if the host refuses one; callouts made before
// a refusal stay recorded.
int32_t ShapeFeatureDims(const std::vector<ShapeFeature>& features, VxStFigDimPosition& frame) {
    const int32_t decimals = gDimSettings.m_DecimalPlace;
    std::vector<char> grouped(features.size(), 0);
    int32_t last = 0;
    for (size_t g = 0; g < features.size(); ++g) {
        if (grouped[g]) continue;
        std::vector<const ShapeFeature*> group;
        // The search starts at g itself, so the group holds at least that feature as long as
        // SameShapeFeature accepts a feature compared with itself; group[0] below depends on it.
        for (size_t k = g; k < features.size(); ++k)
            if (!grouped[k] && SameShapeFeature(features[g], features[k])) {
                grouped[k] = 1;
                group.push_back(&features[k]);
            }
        // The centres keep the group's order, so the member index of the chosen slot also picks
        // the feature from group.
        std::vector<double> cx, cy;
        for (const ShapeFeature* f : group) cx.push_back(f->centre.x), cy.push_back(f->centre.y);
        SlotChoice choice = PlaceLeaderText(frame, cx, cy, gDimSettings.m_HoleDim_Arrange, kFeatureLeaderAngle);
        const bool slotFound = choice.found;
        if (!choice.found) {
            if (!ArrangingRecord()) continue;
            choice.member = 0;
            choice.position = WaitingPlace(frame, group[0]->centre);
        }
        const ShapeFeature& f = *group[static_cast<size_t>(choice.member)];
        MadeCallout made;
        made.kind = CalloutKind::Note;
        made.segment = NewFeatureSegment();
        made.count = group.size();
        made.label = ShapeFeatureText(f, decimals);
        made.text = (made.count > 1 ? CountNote(made.count) : L"") + made.label;
        made.outline = f.figures;
        for (const VexFigure& e : f.figures) {
            // Figures that are not arcs add two zeros, which keeps entry 2k in step with figure k.
            double from = 0.0, sweep = 0.0;
            if (e.kind == VEX_FIG_ARC || e.kind == VEX_FIG_FILLET) TurnOf(e, from, sweep);
            made.turns.push_back(from);
            made.turns.push_back(sweep);
        }
        // Every two points of the feature lie within its box's diagonal (arcs by their circles).
        double x0 = INFINITY, y0 = INFINITY, x1 = -INFINITY, y1 = -INFINITY;
        const auto extend = [&](double x, double y, double r) {
            x0 = std::min(x0, x - r), y0 = std::min(y0, y - r), x1 = std::max(x1, x + r), y1 = std::max(y1, y + r);
        };
        for (const VexFigure& e : f.figures) {
            if (e.kind == VEX_FIG_LINE || e.kind == VEX_FIG_CHAMFER) {
                extend(e.u.line.x1, e.u.line.y1, 0.0);
                extend(e.u.line.x2, e.u.line.y2, 0.0);
            } else {
                extend(e.u.arc.cx, e.u.arc.cy, e.kind == VEX_FIG_CIRCLE ? e.u.circle.r : e.u.arc.r);
            }
        }
        made.reach = std::hypot(x1 - x0, y1 - y0);
        // Slots and windows are aimed at from their middle (an arc slot's on its middle arc),
        // which every ray leaves once; a notch, open to the outside, gets the nearest point.
        if (f.kind != ShapeFeatureKind::Notch) {
            made.aim = f.centre;
            if (f.kind == ShapeFeatureKind::ArcSlot) {
                // Halfway round the middle arc: centre (0,0), length 20, fromAngle 0 and a sweep
                // of 90° give an aim near (14.14, 14.14). The centre itself lies outside the
                // slot's band.
                const double a = f.fromAngle + f.sweep / 2;
                made.aim = {f.centre.x + f.length * std::cos(a), f.centre.y + f.length * std::sin(a)};
            }
            // inner is the distance from the aim to the nearest outline point, outer that to the
            // farthest box corner. A 10 x 20 window with square corners, aimed from its middle,
            // has inner 5 and outer about 11.18.
            made.inner = INFINITY;
            for (const VexFigure& e : f.figures) {
                const FigPoint q = NearestOnOutline({e}, made.aim);
                made.inner = std::min(made.inner, std::hypot(q.x - made.aim.x, q.y - made.aim.y));
            }
            made.outer = std::max({std::hypot(x0 - made.aim.x, y0 - made.aim.y), std::hypot(x1 - made.aim.x, y0 - made.aim.y),
                                   std::hypot(x0 - made.aim.x, y1 - made.aim.y), std::hypot(x1 - made.aim.x, y1 - made.aim.y)});
            // A feature without figures leaves inner infinite, so it stays unaimed and its leader
            // falls back to the nearest point.
            made.aimed = std::isfinite(made.inner) && std::isfinite(made.outer) && made.outer >= made.inner;
        }
        // Needs outline, turns, aim, outer and aimed, so it comes after all of them are filled in.
        const FigPoint start = NoteLeaderStart(made, choice.position);
        made.note.startX = start.x;
        made.note.startY = start.y;
        made.note.element = f.elements.empty() ? -1 : f.elements.front();
        made.note.owner = f.owner;
        made.note.textX = choice.position.x;
        made.note.textY = choice.position.y;
        made.slotFound = slotFound;
        const int32_t dimension = CreateNoteCallout(made);
        if (dimension == -1) return 0;
        // Set before recording, so that the recorded callout names its dimension.
        made.dimension = dimension;
        last = dimension;
        RecordCallout(made);
    }
    return last;
}
