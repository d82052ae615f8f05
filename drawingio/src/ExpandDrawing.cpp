// Turns the model space of a DXF drawing into world-coordinate shapes: object coordinates of
// mirrored entities flipped, polyline bulges made into arcs, blocks inserted with their base
// point, scale, rotation and column/row arrays, and layer 0, BYLAYER and BYBLOCK resolved the
// way CAD programs resolve them. Existing dimensions are drawn from their blocks.
#include "drawingio/DxfDrawing.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <string_view>
#include <unordered_map>

namespace drawingio {

namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr int kMaxDepth = 16;

// p' = m * p + t
struct Transform {
    double m00 = 1, m01 = 0, m10 = 0, m11 = 1;
    double tx = 0, ty = 0;

    Vec2 Apply(Vec2 p) const { return {m00 * p.x + m01 * p.y + tx, m10 * p.x + m11 * p.y + ty}; }
    Vec2 Direction(Vec2 d) const { return {m00 * d.x + m01 * d.y, m10 * d.x + m11 * d.y}; }
    double Det() const { return m00 * m11 - m01 * m10; }
    // The scale when the transform is a similarity (no shear, equal scales); 0 otherwise.
    double UniformScale() const {
        double sx = std::hypot(m00, m10), sy = std::hypot(m01, m11);
        double dot = m00 * m01 + m10 * m11;
        if (sx <= 0 || std::fabs(sx - sy) > 1e-9 * std::max(sx, sy) ||
            std::fabs(dot) > 1e-9 * sx * sy)
            return 0.0;
        return sx;
    }
    Transform Then(const Transform& outer) const {  // outer ∘ this
        Transform r;
        r.m00 = outer.m00 * m00 + outer.m01 * m10;
        r.m01 = outer.m00 * m01 + outer.m01 * m11;
        r.m10 = outer.m10 * m00 + outer.m11 * m10;
        r.m11 = outer.m10 * m01 + outer.m11 * m11;
        Vec2 t = outer.Apply({tx, ty});
        r.tx = t.x;
        r.ty = t.y;
        return r;
    }
};

const Transform kFlipX{-1, 0, 0, 1, 0, 0};

struct Context {
    Transform toWorld;
    int32_t layer = -1;      // insert's effective layer for entities on layer 0; -1 at the top
    int32_t linetype = -1;   // insert's resolved linetype for BYBLOCK
    int16_t colour = 7;      // insert's colour for BYBLOCK
    bool dimension = false;
    uint32_t source = 0;
    int depth = 0;
};

class Expander {
public:
    Expander(const DxfDrawing& d) : d_(d) {
        zero_ = FindName("0");
        continuous_ = FindName("CONTINUOUS");
    }

    void Entity(const RawEntity& e, const Context& ctx);
    // The notes of what was left out, one per entity of the file, in the order first met.
    void TakeNotes(Notes& notes, bool stopped);
    ExpandResult result;

private:
    int32_t FindName(const char* name) const {
        auto it = d_.nameIndex_.find(name);
        return it == d_.nameIndex_.end() ? -1 : it->second;
    }
    Shape Base(const RawEntity& e, const Context& ctx) const;
    bool Push(const Shape& s) {
        if (result.shapes.size() >= kMaxExpandedShapes) {
            result.stopped = true;
            return false;
        }
        result.shapes.push_back(s);
        return true;
    }
    void AddArc(const RawEntity& e, Shape s, const Transform& t, Vec2 c, double r, Vec2 sp,
                Vec2 ep, bool full);
    void LeftOut(const RawEntity& e, const char* code, const char* why);
    void Polyline(const RawEntity& e, const Context& ctx, const Transform& t);
    void Insert(const RawEntity& e, const Context& ctx);
    void BlockContents(const Block& b, const Context& ctx);

    const DxfDrawing& d_;
    int32_t zero_ = -1, continuous_ = -1;
    uint32_t piece_ = 0;
    uint32_t group_ = 0;
    size_t placements_ = 0;  // of blocks, nested ones included
    struct LeftOutEntity {
        Note note;
        size_t times = 0;
    };
    std::vector<LeftOutEntity> leftOut_;
    std::unordered_map<const RawEntity*, size_t> leftOutIndex_;
};

std::string TypeName(const DxfDrawing& d, const RawEntity& e) {
    switch (e.kind) {
    case EntityKind::Line: return "LINE";
    case EntityKind::Arc: return "ARC";
    case EntityKind::Circle: return "CIRCLE";
    case EntityKind::Point: return "POINT";
    case EntityKind::Polyline: return "POLYLINE";
    case EntityKind::Text: return e.mtext ? "MTEXT" : "TEXT";
    case EntityKind::Insert: return "INSERT";
    case EntityKind::Dimension: return "DIMENSION";
    case EntityKind::Other: return e.name >= 0 ? d.Name(e.name) : "entity";
    }
    return "entity";
}

// Entities that annotate or arrange the drawing rather than draw the part: leaving them out of
// the analysis loses nothing of the part's shape.
bool Annotation(std::string_view type) {
    for (std::string_view t : {"ATTRIB", "ATTDEF", "VIEWPORT", "LEADER", "MLEADER", "MULTILEADER",
                               "TOLERANCE", "ACAD_TABLE", "SEQEND"})
        if (type == t) return true;
    return false;
}

std::string LowerCode(std::string s) {
    for (char& c : s) c = c == '_' ? '-' : static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

void Expander::LeftOut(const RawEntity& e, const char* code, const char* why) {
    auto [it, fresh] = leftOutIndex_.try_emplace(&e, leftOut_.size());
    if (fresh) {
        std::string type = TypeName(d_, e);
        std::string where = (d_.path.empty() ? "line " : d_.path + ":") + std::to_string(e.line);
        leftOut_.push_back({Note{code[0] ? code : "left-out-" + LowerCode(type),
                                 type + " left out: " + why, where},
                            0});
    }
    ++leftOut_[it->second].times;
}

void Expander::TakeNotes(Notes& notes, bool stopped) {
    for (LeftOutEntity& l : leftOut_) {
        if (l.times > 1)
            l.note.text += " (" + std::to_string(l.times) + " times, through block inserts)";
        notes.push_back(std::move(l.note));
    }
    leftOut_.clear();
    leftOutIndex_.clear();
    if (stopped)
        AddNote(notes, "cut-short-inserts",
                "its inserts unfold into more than " + std::to_string(kMaxExpandedShapes) +
                    " shapes or " + std::to_string(kMaxBlockPlacements) +
                    " block placements; only the part before that limit was read",
                d_.path);
}

Shape Expander::Base(const RawEntity& e, const Context& ctx) const {
    Shape s;
    s.fromDimension = ctx.dimension;
    s.source = ctx.source;
    s.layer = (ctx.layer >= 0 && e.layer == zero_) ? ctx.layer : e.layer;
    const Layer* layer = d_.FindLayer(s.layer);
    if (e.linetype == kByBlock) s.linetype = ctx.linetype;
    else if (e.linetype == kByLayer) s.linetype = layer ? layer->linetype : kByLayer;
    else s.linetype = e.linetype;
    if (e.colour == 0) s.colour = ctx.colour;
    else if (e.colour == 256 || e.colour == 257) s.colour = layer ? static_cast<int16_t>(std::abs(layer->colour)) : 7;
    else s.colour = static_cast<int16_t>(std::abs(e.colour));
    return s;
}

void Expander::AddArc(const RawEntity& e, Shape s, const Transform& t, Vec2 c, double r,
                      Vec2 sp, Vec2 ep, bool full) {
    double k = t.UniformScale();
    if (k <= 0.0 || r <= 0.0) {
        ++result.skipped;
        if (r <= 0.0) LeftOut(e, "left-out-zero-radius", "its radius is not positive");
        else LeftOut(e, "left-out-distorted-arc",
                     "a block scale that is not the same in x and y makes it no circular arc");
        return;
    }
    s.centre = t.Apply(c);
    s.radius = r * k;
    if (full) {
        s.kind = ShapeKind::Circle;
        Push(s);
        return;
    }
    Vec2 a = t.Apply(sp), b = t.Apply(ep);
    if (t.Det() < 0) std::swap(a, b);  // a mirror turns the sweep round
    s.kind = ShapeKind::Arc;
    s.a = a;
    s.b = b;
    s.start = std::atan2(a.y - s.centre.y, a.x - s.centre.x);
    s.end = std::atan2(b.y - s.centre.y, b.x - s.centre.x);
    Push(s);
}

void Expander::Polyline(const RawEntity& e, const Context& ctx, const Transform& t) {
    uint32_t n = e.vertexCount;
    if (n < 2) return;
    uint32_t pieces = e.closed ? n : n - 1;
    uint32_t group = ++group_;
    for (uint32_t i = 0; i < pieces; ++i) {
        const PolyVertex& v1 = d_.vertices[e.firstVertex + i];
        const PolyVertex& v2 = d_.vertices[e.firstVertex + (i + 1) % n];
        double dx = v2.p.x - v1.p.x, dy = v2.p.y - v1.p.y;
        double chord = std::hypot(dx, dy);
        if (chord < 1e-12) continue;  // repeated vertex
        Shape s = Base(e, ctx);
        s.polylinePiece = true;
        s.closedPolyline = e.closed;
        s.group = group;
        s.piece = piece_++;
        double bulge = v1.bulge;
        if (std::fabs(bulge) < 1e-12) {
            s.kind = ShapeKind::Line;
            s.a = t.Apply(v1.p);
            s.b = t.Apply(v2.p);
            Push(s);
            continue;
        }
        // The centre lies off the chord's middle along its left normal.
        double along = (1.0 - bulge * bulge) / (4.0 * bulge);
        Vec2 c{(v1.p.x + v2.p.x) * 0.5 - dy * along, (v1.p.y + v2.p.y) * 0.5 + dx * along};
        double r = chord * (1.0 + bulge * bulge) / (4.0 * std::fabs(bulge));
        if (bulge > 0) AddArc(e, s, t, c, r, v1.p, v2.p, false);
        else AddArc(e, s, t, c, r, v2.p, v1.p, false);
    }
}

void Expander::BlockContents(const Block& b, const Context& ctx) {
    for (uint32_t i = 0; i < b.count; ++i) Entity(d_.entities[b.first + i], ctx);
}

void Expander::Insert(const RawEntity& e, const Context& ctx) {
    if (ctx.depth >= kMaxDepth || e.name < 0) {
        ++result.skipped;
        LeftOut(e, "left-out-deep-insert",
                e.name < 0 ? "it names no block"
                           : "blocks nested more than 16 deep (or a block that inserts itself)");
        return;
    }
    const Block* block = d_.FindBlock(e.name);
    if (!block) return;
    Shape base = Base(e, ctx);
    Context inner = ctx;
    inner.depth = ctx.depth + 1;
    inner.layer = base.layer;
    inner.linetype = base.linetype;
    inner.colour = base.colour;
    double rot = e.angle1 * kPi / 180.0;
    double c = std::cos(rot), s = std::sin(rot);
    for (int row = 0; row < e.rows; ++row) {
        for (int col = 0; col < e.columns; ++col) {
            // block point q: ins + R * (S * (q - base) + array offset)
            Transform local;
            local.m00 = e.scale.x;
            local.m11 = e.scale.y;
            local.tx = -e.scale.x * block->base.x + col * e.columnSpacing;
            local.ty = -e.scale.y * block->base.y + row * e.rowSpacing;
            Transform place{c, -s, s, c, e.p1.x, e.p1.y};
            Transform t = local.Then(place);
            if (e.mirrored) t = t.Then(kFlipX);
            inner.toWorld = t.Then(ctx.toWorld);
            if (result.stopped || ++placements_ > kMaxBlockPlacements) {
                result.stopped = true;
                return;
            }
            BlockContents(*block, inner);
        }
    }
}

void Expander::Entity(const RawEntity& e, const Context& ctx) {
    if (e.tilted) {
        ++result.skipped;
        LeftOut(e, "left-out-tilted", "its extrusion is tilted, so it does not lie in the drawing plane");
        return;
    }
    Transform ocs = e.mirrored ? kFlipX.Then(ctx.toWorld) : ctx.toWorld;
    switch (e.kind) {
    case EntityKind::Line: {
        Shape s = Base(e, ctx);
        s.kind = ShapeKind::Line;
        s.a = ctx.toWorld.Apply(e.p1);
        s.b = ctx.toWorld.Apply(e.p2);
        s.piece = piece_++;
        Push(s);
        return;
    }
    case EntityKind::Point: {
        Shape s = Base(e, ctx);
        s.kind = ShapeKind::Point;
        s.a = ctx.toWorld.Apply(e.p1);
        s.piece = piece_++;
        Push(s);
        return;
    }
    case EntityKind::Circle: {
        Shape s = Base(e, ctx);
        s.piece = piece_++;
        AddArc(e, s, ocs, e.p1, e.radius, {}, {}, true);
        return;
    }
    case EntityKind::Arc: {
        Shape s = Base(e, ctx);
        s.piece = piece_++;
        double a1 = e.angle1 * kPi / 180.0, a2 = e.angle2 * kPi / 180.0;
        Vec2 sp{e.p1.x + e.radius * std::cos(a1), e.p1.y + e.radius * std::sin(a1)};
        Vec2 ep{e.p1.x + e.radius * std::cos(a2), e.p1.y + e.radius * std::sin(a2)};
        double sweep = std::fmod(e.angle2 - e.angle1, 360.0);
        if (sweep < 0) sweep += 360.0;
        if (sweep < 1e-9) {  // a zero-length arc draws nothing
            ++result.skipped;
            LeftOut(e, "left-out-empty-arc", "its start and end angles are the same");
            return;
        }
        AddArc(e, s, ocs, e.p1, e.radius, sp, ep, false);
        return;
    }
    case EntityKind::Polyline:
        Polyline(e, ctx, ocs);
        return;
    case EntityKind::Text: {
        Shape s = Base(e, ctx);
        s.kind = ShapeKind::Text;
        bool aligned = !e.mtext && (e.halign != 0 || e.valign != 0);
        s.a = ocs.Apply(aligned ? e.p2 : e.p1);
        s.height = e.height * std::sqrt(std::fabs(ocs.Det()));
        Vec2 dir = ocs.Direction({std::cos(e.angle1 * kPi / 180.0), std::sin(e.angle1 * kPi / 180.0)});
        s.rotation = std::atan2(dir.y, dir.x);
        s.halign = e.halign;
        s.valign = e.valign;
        s.mtext = e.mtext;
        s.text = e.text;
        s.piece = piece_++;
        Push(s);
        return;
    }
    case EntityKind::Insert:
        Insert(e, ctx);
        return;
    case EntityKind::Dimension: {
        if (ctx.dimension || e.name < 0) return;
        const Block* block = d_.FindBlock(e.name);
        if (!block) return;
        Context inner = ctx;
        inner.dimension = true;
        Shape base = Base(e, ctx);
        inner.layer = base.layer;
        inner.linetype = base.linetype;
        inner.colour = base.colour;
        inner.depth = ctx.depth + 1;
        BlockContents(*block, inner);
        return;
    }
    case EntityKind::Other:
        // Kept in the written file and the picture's source, but not part of the pick.
        if (!ctx.dimension && !Annotation(TypeName(d_, e))) LeftOut(e, "", "it is not analysed");
        return;
    }
}

std::string Upper(std::string s) {
    for (char& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return s;
}

}  // namespace

ExpandResult ExpandDrawing(const DxfDrawing& drawing, Notes& notes) {
    Expander x(drawing);
    x.result.shapes.reserve(drawing.modelCount);
    for (uint32_t i = 0; i < drawing.modelCount; ++i) {
        const RawEntity& e = drawing.entities[drawing.modelFirst + i];
        if (e.paperSpace) continue;
        Context ctx;
        ctx.source = i;
        x.Entity(e, ctx);
    }
    x.TakeNotes(notes, x.result.stopped);
    return std::move(x.result);
}

ExpandResult ExpandDrawing(const DxfDrawing& drawing) {
    Notes ignored;
    return ExpandDrawing(drawing, ignored);
}

std::string EffectiveLinetype(const DxfDrawing& drawing, const Shape& shape) {
    if (shape.linetype < 0) return "CONTINUOUS";
    return Upper(drawing.Name(shape.linetype));
}

}  // namespace drawingio
