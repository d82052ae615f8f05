// Translation of world-coordinate shapes into host segments. Contour pieces are chained through
// shared end points (within 1e-6), each chain oriented head to tail as the host walks it; at a
// corner of a chain an arc tangent to both neighbouring lines becomes a fillet and a short
// line with equal legs to the corner a chamfer, and the neighbours are then run on to the sharp
// corner, because that is where the host's dimensions and chamfer legs measure from.
#include "drawingio/HostDrawing.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <cwchar>
#include <map>
#include <set>
#include <unordered_map>

namespace drawingio {

namespace {

constexpr double kJoin = 1e-6;      // end points closer than this are one point
constexpr double kCell = 1e-5;      // grid of the end-point index
constexpr double kTangent = 1e-6;   // sine of the angle still taken as tangent

std::string Upper(std::string s) {
    for (char& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return s;
}

double Dist(Vec2 a, Vec2 b) { return std::hypot(a.x - b.x, a.y - b.y); }

// One oriented piece of a chain.
struct Piece {
    bool arc = false;
    Vec2 a, b;          // from, to
    Vec2 centre;
    double radius = 0;
    bool clockwise = false;
    int kind = VEX_FIG_LINE;  // becomes VEX_FIG_FILLET or VEX_FIG_CHAMFER
};

Piece PieceOf(const Shape& s) {
    Piece p;
    p.arc = s.kind == ShapeKind::Arc;
    p.a = s.a;
    p.b = s.b;
    if (p.arc) {
        p.centre = s.centre;
        p.radius = s.radius;
        p.kind = VEX_FIG_ARC;
    }
    return p;
}

Piece Reversed(Piece p) {
    std::swap(p.a, p.b);
    if (p.arc) p.clockwise = !p.clockwise;
    return p;
}

// A contour item: one shape, or the pieces of an open polyline, in file order.
struct Item {
    std::vector<Piece> pieces;
    uint32_t order = 0;
    int32_t layer = 0;
    bool used = false;
    Vec2 Start() const { return pieces.front().a; }
    Vec2 End() const { return pieces.back().b; }
};

void Reverse(Item& item) {
    std::reverse(item.pieces.begin(), item.pieces.end());
    for (Piece& p : item.pieces) p = Reversed(p);
}

// One axis of a cell. Far from the origin neighbouring doubles are already further apart than
// kJoin, so there the coordinate's own bits make the cell: a drawing placed far out (or an insert
// that scales it there) must not crowd into one clamped cell.
struct CellAxis {
    uint64_t index;  // wraps, never overflows
    bool far;
    bool operator==(const CellAxis& o) const { return index == o.index && far == o.far; }
};

CellAxis CellOf(double v) {
    constexpr double kGridLimit = 4.0e12;  // |v / kCell| stays well inside int64
    if (std::fabs(v) < kGridLimit)
        return {static_cast<uint64_t>(static_cast<int64_t>(std::floor(v / kCell))), false};
    uint64_t bits;
    std::memcpy(&bits, &v, sizeof bits);
    return {bits, true};
}

struct CellKey {
    CellAxis x, y;
    bool operator==(const CellKey& o) const { return x == o.x && y == o.y; }
};
struct CellHash {
    size_t operator()(const CellKey& k) const {
        uint64_t hx = k.x.index * 73856093ULL ^ (k.x.far ? 0x5bd1e995ULL : 0);
        uint64_t hy = k.y.index * 19349663ULL ^ (k.y.far ? 0x1b873593ULL : 0);
        return std::hash<uint64_t>()(hx ^ (hy << 1));
    }
};

CellKey CellAt(Vec2 p) { return {CellOf(p.x), CellOf(p.y)}; }

// The cell and its eight neighbours: every point within kJoin of p lies in one of them.
std::array<CellKey, 9> CellsAround(Vec2 p) {
    CellKey c = CellAt(p);
    std::array<CellKey, 9> around;
    size_t n = 0;
    for (uint64_t dx : {~uint64_t{0}, uint64_t{0}, uint64_t{1}})
        for (uint64_t dy : {~uint64_t{0}, uint64_t{0}, uint64_t{1}})
            around[n++] = {{c.x.index + dx, c.x.far}, {c.y.index + dy, c.y.far}};
    return around;
}

// End points of the contour items, for finding the next piece of a chain. Items sharing one exact
// end point (copies of a shape, a star of lines) sit in one bucket in file order, and used items
// are dropped from a bucket's head as they are met, so a query costs the distinct points of the
// nine cells around it rather than every item ever added there.
class EndIndex {
public:
    explicit EndIndex(size_t items) { points_.reserve(items * 2); }

    void Add(Vec2 p, int32_t item) {
        auto [it, added] = points_.try_emplace(PointKey{Bits(p.x), Bits(p.y)});
        Bucket& bucket = it->second;
        if (added) {
            bucket.at = p;
            cells_[CellAt(p)].push_back(&bucket);
        }
        if (bucket.items.empty() || bucket.items.back() != item) bucket.items.push_back(item);
    }

    // The first unused item in file order with an end point within kJoin of p.
    int32_t Find(Vec2 p, const std::vector<Item>& items) {
        int32_t best = -1;
        for (const CellKey& key : CellsAround(p)) {
            auto cell = cells_.find(key);
            if (cell == cells_.end()) continue;
            std::vector<Bucket*>& buckets = cell->second;
            for (size_t b = 0; b < buckets.size();) {
                Bucket& bucket = *buckets[b];
                while (bucket.head < bucket.items.size() &&
                       items[static_cast<size_t>(bucket.items[bucket.head])].used)
                    ++bucket.head;
                if (bucket.head == bucket.items.size()) {  // spent: forget it
                    buckets[b] = buckets.back();
                    buckets.pop_back();
                    continue;
                }
                int32_t first = bucket.items[bucket.head];
                if (Dist(bucket.at, p) <= kJoin && (best < 0 || first < best)) best = first;
                ++b;
            }
        }
        return best;
    }

private:
    struct Bucket {
        Vec2 at;
        std::vector<int32_t> items;  // ascending: added in file order
        size_t head = 0;             // items before it are used
    };
    struct PointKey {
        uint64_t x, y;
        bool operator==(const PointKey& o) const { return x == o.x && y == o.y; }
    };
    struct PointHash {
        size_t operator()(const PointKey& k) const {
            return std::hash<uint64_t>()(k.x) ^ (std::hash<uint64_t>()(k.y) * 0x9E3779B97F4A7C15ULL);
        }
    };
    static uint64_t Bits(double v) {
        if (v == 0) v = 0;  // -0 and +0 are one point
        uint64_t bits;
        std::memcpy(&bits, &v, sizeof bits);
        return bits;
    }

    std::unordered_map<PointKey, Bucket, PointHash> points_;  // node-based: buckets stay put
    std::unordered_map<CellKey, std::vector<Bucket*>, CellHash> cells_;
};

struct Chain {
    std::vector<Piece> pieces;
    bool closed = false;
    int32_t layer = 0;
    uint32_t order = 0;
};

std::vector<Chain> ChainItems(std::vector<Item>& items) {
    EndIndex index(items.size());
    for (size_t i = 0; i < items.size(); ++i) {
        index.Add(items[i].Start(), static_cast<int32_t>(i));
        index.Add(items[i].End(), static_cast<int32_t>(i));
    }
    std::vector<Chain> chains;
    for (size_t i = 0; i < items.size(); ++i) {
        if (items[i].used) continue;
        items[i].used = true;
        Chain chain;
        chain.layer = items[i].layer;
        chain.order = items[i].order;
        std::vector<Piece> front = items[i].pieces;
        std::vector<Piece> back;  // prepended pieces, nearest the start last
        auto startOf = [&]() { return back.empty() ? front.front().a : back.back().a; };
        while (!(front.size() + back.size() >= 2 && Dist(front.back().b, startOf()) <= kJoin)) {
            int32_t next = index.Find(front.back().b, items);
            if (next < 0) break;
            Item& item = items[static_cast<size_t>(next)];
            item.used = true;
            if (Dist(item.Start(), front.back().b) > kJoin) Reverse(item);
            for (const Piece& p : item.pieces) front.push_back(p);
        }
        if (front.size() >= 2 && Dist(front.back().b, front.front().a) <= kJoin) {
            chain.closed = true;
        } else {
            while (true) {
                Vec2 s = startOf();
                int32_t prev = index.Find(s, items);
                if (prev < 0) break;
                Item& item = items[static_cast<size_t>(prev)];
                item.used = true;
                if (Dist(item.End(), s) > kJoin) Reverse(item);
                for (auto it = item.pieces.rbegin(); it != item.pieces.rend(); ++it)
                    back.push_back(*it);
            }
        }
        chain.pieces.assign(back.rbegin(), back.rend());
        chain.pieces.insert(chain.pieces.end(), front.begin(), front.end());
        // Neighbours meet exactly, so the host's corner tests see one point.
        for (size_t k = 1; k < chain.pieces.size(); ++k)
            if (!chain.pieces[k].arc) chain.pieces[k].a = chain.pieces[k - 1].b;
        if (chain.closed && !chain.pieces.front().arc && chain.pieces.size() > 1)
            chain.pieces.front().a = chain.pieces.back().b;
        chains.push_back(std::move(chain));
    }
    return chains;
}

Vec2 Unit(Vec2 from, Vec2 to) {
    double l = Dist(from, to);
    return l > 0 ? Vec2{(to.x - from.x) / l, (to.y - from.y) / l} : Vec2{};
}

double Cross(Vec2 a, Vec2 b) { return a.x * b.y - a.y * b.x; }
double Dot(Vec2 a, Vec2 b) { return a.x * b.x + a.y * b.y; }

// Where the infinite lines of two pieces meet; false when they are parallel.
bool Intersect(const Piece& p, const Piece& n, Vec2& at) {
    Vec2 d1{p.b.x - p.a.x, p.b.y - p.a.y}, d2{n.b.x - n.a.x, n.b.y - n.a.y};
    double den = Cross(d1, d2);
    double l1 = std::hypot(d1.x, d1.y), l2 = std::hypot(d2.x, d2.y);
    if (l1 <= 0 || l2 <= 0 || std::fabs(den) <= 1e-9 * l1 * l2) return false;
    Vec2 w{n.a.x - p.a.x, n.a.y - p.a.y};
    double t = Cross(w, d2) / den;
    at = {p.a.x + d1.x * t, p.a.y + d1.y * t};
    return true;
}

// Tangent direction of an oriented arc at one of its points.
Vec2 ArcTangent(const Piece& arc, Vec2 at) {
    Vec2 r = Unit(arc.centre, at);
    return arc.clockwise ? Vec2{r.y, -r.x} : Vec2{-r.y, r.x};
}

bool Tangent(Vec2 lineDir, Vec2 arcDir) {
    return Dot(lineDir, arcDir) > 0 && std::fabs(Cross(lineDir, arcDir)) <= kTangent;
}

// Whether the corner lies ahead of p's end and behind n's start, and the moved lines keep
// their direction.
bool CornerFits(const Piece& p, const Piece& n, Vec2 corner) {
    Vec2 dp = Unit(p.a, p.b), dn = Unit(n.a, n.b);
    if (Dot({corner.x - p.b.x, corner.y - p.b.y}, dp) < -kJoin) return false;
    if (Dot({n.a.x - corner.x, n.a.y - corner.y}, dn) < -kJoin) return false;
    if (Dot({corner.x - p.a.x, corner.y - p.a.y}, dp) <= kJoin) return false;
    if (Dot({n.b.x - corner.x, n.b.y - corner.y}, dn) <= kJoin) return false;
    return true;
}

struct FeatureCount {
    int fillets = 0, chamfers = 0;
};

FeatureCount RecogniseCorners(Chain& chain) {
    FeatureCount count;
    std::vector<Piece>& ps = chain.pieces;
    size_t n = ps.size();
    if (n < 3) return count;
    std::vector<Piece> original = ps;
    auto neighbour = [&](size_t i, int step) -> long {
        long j = static_cast<long>(i) + step;
        if (j < 0 || j >= static_cast<long>(n)) {
            if (!chain.closed) return -1;
            j = (j + static_cast<long>(n)) % static_cast<long>(n);
        }
        return j;
    };
    for (size_t i = 0; i < n; ++i) {
        long pi = neighbour(i, -1), ni = neighbour(i, +1);
        if (pi < 0 || ni < 0 || pi == ni || pi == static_cast<long>(i)) continue;
        Piece& prev = ps[static_cast<size_t>(pi)];
        Piece& next = ps[static_cast<size_t>(ni)];
        if (prev.arc || next.arc || prev.kind != VEX_FIG_LINE || next.kind != VEX_FIG_LINE) continue;
        const Piece& op = original[static_cast<size_t>(pi)];
        const Piece& on = original[static_cast<size_t>(ni)];
        const Piece& self = original[i];
        Vec2 corner;
        if (!Intersect(op, on, corner)) continue;
        if (!CornerFits(prev, next, corner)) continue;
        if (self.arc) {
            if (!Tangent(Unit(op.a, op.b), ArcTangent(self, self.a))) continue;
            if (!Tangent(Unit(on.a, on.b), ArcTangent(self, self.b))) continue;
            ps[i].kind = VEX_FIG_FILLET;
            ++count.fillets;
        } else {
            double l1 = Dist(corner, self.a), l2 = Dist(corner, self.b);
            if (l1 <= kJoin || std::fabs(l1 - l2) >= kJoin * std::max(1.0, l1)) continue;
            if (l1 >= Dist(op.a, op.b) || l1 >= Dist(on.a, on.b)) continue;
            ps[i].kind = VEX_FIG_CHAMFER;
            ++count.chamfers;
        }
        prev.b = corner;
        next.a = corner;
    }
    return count;
}

VexFigure FigureOf(const Piece& p) {
    vex::Point a{p.a.x, p.a.y}, b{p.b.x, p.b.y}, c{p.centre.x, p.centre.y};
    switch (p.kind) {
    case VEX_FIG_ARC: return vex::ArcFigure(c, a, b, p.clockwise);
    case VEX_FIG_FILLET: return vex::FilletFigure(c, a, b, p.clockwise);
    case VEX_FIG_CHAMFER: return vex::ChamferFigure(a, b);
    default: return vex::LineFigure(a, b);
    }
}

std::string FormatDiameter(double d) {
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.3f", d);
    std::string s = buf;
    while (!s.empty() && s.back() == '0') s.pop_back();
    if (!s.empty() && s.back() == '.') s.pop_back();
    return s;
}

const wchar_t* KindLabel(int32_t code) {
    static const wchar_t* const kLabels[] = {L"",   L"보링", L"리머", L"탭", L"C'B",
                                             L"JG", L"JB",   L"WC",   L"MC"};
    if (code >= 1001 && code <= 1099) return L"장공";
    if (code < 101 || code > 999 || code % 100 == 0) return L"";
    return kLabels[code / 100 - 1];
}

struct HoleBuild {
    Vec2 centre;
    int32_t layer = 0;
    std::vector<double> radii;
    std::vector<int32_t> codes;
    std::set<double> knownRadii;  // the radii, for the drawn-twice test
};

}  // namespace

bool IsHoleLayer(const std::string& layer) { return Upper(layer).rfind("HOLE", 0) == 0; }

bool IsCentreLine(const std::string& layer, const std::string& linetype) {
    return Upper(linetype).rfind("CENTER", 0) == 0 ||
           Upper(layer).find("CENTER") != std::string::npos;
}

int32_t MachiningCodeOfLayer(const std::string& layer) {
    size_t i = 4;
    while (i < layer.size() && !std::isdigit(static_cast<unsigned char>(layer[i]))) ++i;
    if (i >= layer.size()) return 101;
    int64_t v = 0;
    while (i < layer.size() && std::isdigit(static_cast<unsigned char>(layer[i])) && v < 100000000)
        v = v * 10 + (layer[i++] - '0');
    return static_cast<int32_t>(v);
}

int32_t HostLayerOfName(const std::string& layer) {
    if (layer.empty() || layer.size() > 9) return 0;
    for (char c : layer)
        if (!std::isdigit(static_cast<unsigned char>(c))) return 0;
    return static_cast<int32_t>(std::stol(layer));
}

std::wstring HoleTextOfSteps(const std::vector<vex::MachiningStep>& steps) {
    std::wstring text;
    for (const vex::MachiningStep& s : steps) {
        if (!text.empty()) text += L" / ";
        std::string d = FormatDiameter(s.diameter);
        text += L"Ø";
        text += std::wstring(d.begin(), d.end());
        std::wstring label = KindLabel(s.code);
        if (!label.empty()) text += L" " + label;
    }
    return text;
}

BuildSummary BuildHostDrawing(const DxfDrawing& drawing, const ExpandResult& expanded,
                              vex::Host& host, const BuildOptions& options) {
    Notes ignored;
    return BuildHostDrawing(drawing, expanded, host, options, ignored);
}

BuildSummary BuildHostDrawing(const DxfDrawing& drawing, const ExpandResult& expanded,
                              vex::Host& host, const BuildOptions& options, Notes& notes) {
    BuildSummary summary;
    size_t repeatedCircles = 0;
    std::string firstRepeat;
    summary.skipped = expanded.skipped;
    std::unordered_map<int32_t, int32_t> hostLayer;
    auto layerOf = [&](int32_t name) {
        auto it = hostLayer.find(name);
        if (it != hostLayer.end()) return it->second;
        int32_t n = HostLayerOfName(drawing.Name(name));
        hostLayer.emplace(name, n);
        return n;
    };

    // Centre-line and hole tests by (layer, linetype): a drawing has few of either.
    std::unordered_map<int64_t, uint8_t> roles;
    auto roleOf = [&](const Shape& s) {
        int64_t key = (static_cast<int64_t>(s.layer) << 32) ^ static_cast<uint32_t>(s.linetype);
        auto it = roles.find(key);
        if (it != roles.end()) return it->second;
        const std::string& layerName = drawing.Name(s.layer);
        uint8_t role = (IsCentreLine(layerName, EffectiveLinetype(drawing, s)) ? 1 : 0) |
                       (IsHoleLayer(layerName) ? 2 : 0);
        roles.emplace(key, role);
        return role;
    };

    std::vector<Item> contours;
    std::vector<HoleBuild> holes;
    std::unordered_map<CellKey, std::vector<size_t>, CellHash> holeCells;
    const auto& shapes = expanded.shapes;

    // First pass, in file order: centre lines, free circles and points go to the host at once;
    // holes and contours are gathered for the passes after.
    for (size_t i = 0; i < shapes.size(); ++i) {
        const Shape& s = shapes[i];
        if (s.fromDimension || s.kind == ShapeKind::Text) continue;
        uint8_t role = roleOf(s);
        bool centre = (role & 1) != 0;
        vex::SegmentSpec spec;
        spec.layer = layerOf(s.layer);
        if (s.kind == ShapeKind::Point) {
            spec.elements.push_back(vex::PointFigure({s.a.x, s.a.y}));
            host.AddSegment(spec);
            ++summary.points;
            continue;
        }
        if (s.kind == ShapeKind::Circle) {
            if (!centre && (role & 2) != 0) {
                size_t found = holes.size();
                for (const CellKey& key : CellsAround(s.centre)) {
                    auto it = holeCells.find(key);
                    if (it == holeCells.end()) continue;
                    for (size_t h : it->second)
                        if (Dist(holes[h].centre, s.centre) <= kJoin) {
                            found = h;
                            break;
                        }
                    if (found != holes.size()) break;
                }
                if (found == holes.size()) {
                    HoleBuild h;
                    h.centre = s.centre;
                    h.layer = spec.layer;
                    holes.push_back(h);
                    holeCells[CellAt(s.centre)].push_back(found);
                }
                HoleBuild& h = holes[found];
                auto near = h.knownRadii.lower_bound(s.radius - kJoin);
                bool same = near != h.knownRadii.end() && std::fabs(*near - s.radius) < kJoin;
                if (!same) {
                    h.knownRadii.insert(s.radius);
                    h.radii.push_back(s.radius);
                    h.codes.push_back(MachiningCodeOfLayer(drawing.Name(s.layer)));
                } else if (repeatedCircles++ == 0) {
                    const RawEntity& e = drawing.entities[drawing.modelFirst + s.source];
                    firstRepeat = (drawing.path.empty() ? "line " : drawing.path + ":") +
                                  std::to_string(e.line);
                }
                continue;
            }
            spec.elements.push_back(vex::CircleFigure({s.centre.x, s.centre.y}, s.radius));
            host.AddSegment(spec);
            ++summary.circles;
            continue;
        }
        if (centre && s.kind == ShapeKind::Line) {
            // One segment per entity: the pieces of a centre-line polyline stay together.
            spec.attributes = {vex::kCentreLineAttribute};
            size_t j = i;
            while (j < shapes.size() && (j == i || (s.polylinePiece && shapes[j].polylinePiece &&
                                                   shapes[j].group == s.group))) {
                Piece p = PieceOf(shapes[j]);
                spec.elements.push_back(FigureOf(p));
                ++j;
            }
            spec.closed = s.closedPolyline;
            host.AddSegment(spec);
            ++summary.centreLines;
            i = j - 1;
            continue;
        }
        if (centre && s.kind == ShapeKind::Arc && !s.polylinePiece) {
            // A pitch arc: a segment of its own, never part of an outline.
            spec.elements.push_back(FigureOf(PieceOf(s)));
            host.AddSegment(spec);
            ++summary.contours;
            continue;
        }
        // Contours: a lone shape, an open polyline as one item, a closed polyline as a chain.
        Item item;
        item.order = static_cast<uint32_t>(i);
        item.layer = spec.layer;
        size_t j = i;
        while (j < shapes.size() && (j == i || (s.polylinePiece && shapes[j].polylinePiece &&
                                               shapes[j].group == s.group))) {
            if (shapes[j].kind == ShapeKind::Line || shapes[j].kind == ShapeKind::Arc)
                item.pieces.push_back(PieceOf(shapes[j]));
            ++j;
        }
        i = j - 1;
        if (item.pieces.empty()) continue;
        if (s.closedPolyline) item.used = true;  // marks a chain of its own, see below
        contours.push_back(std::move(item));
    }

    if (repeatedCircles > 0)
        AddNote(notes, "repaired-repeated-hole-circle",
                std::to_string(repeatedCircles) + " hole circle(s) drawn again over a step of the "
                "same hole were taken as that one step", firstRepeat);

    // Holes, in the order of their first circle.
    for (HoleBuild& h : holes) {
        std::vector<size_t> order(h.radii.size());
        for (size_t k = 0; k < order.size(); ++k) order[k] = k;
        std::stable_sort(order.begin(), order.end(),
                         [&](size_t a, size_t b) { return h.radii[a] < h.radii[b]; });
        vex::SegmentSpec spec;
        spec.attributes = {vex::kHoleAttribute};
        spec.layer = h.layer;
        vex::HoleSpec hole;
        for (size_t k : order) {
            spec.elements.push_back(vex::CircleFigure({h.centre.x, h.centre.y}, h.radii[k]));
            hole.steps.push_back({h.codes[k], 2.0 * h.radii[k]});
        }
        hole.text = HoleTextOfSteps(hole.steps);
        hole.segments.push_back(host.AddSegment(spec));
        host.AddHole(hole);
        ++summary.holes;
    }

    // Contours: closed polylines are chains as they stand; the rest are chained.
    std::vector<Item> open;
    std::vector<Chain> chains;
    for (Item& item : contours) {
        if (item.used) {
            Chain c;
            c.pieces = std::move(item.pieces);
            c.closed = true;
            c.layer = item.layer;
            c.order = item.order;
            chains.push_back(std::move(c));
        } else {
            open.push_back(std::move(item));
        }
    }
    std::vector<Chain> joined = ChainItems(open);
    chains.insert(chains.end(), std::make_move_iterator(joined.begin()),
                  std::make_move_iterator(joined.end()));
    std::stable_sort(chains.begin(), chains.end(),
                     [](const Chain& a, const Chain& b) { return a.order < b.order; });
    for (Chain& chain : chains) {
        if (options.cornerFeatures) {
            FeatureCount f = RecogniseCorners(chain);
            summary.fillets += f.fillets;
            summary.chamfers += f.chamfers;
        }
        vex::SegmentSpec spec;
        spec.layer = chain.layer;
        spec.closed = chain.closed;
        for (const Piece& p : chain.pieces) spec.elements.push_back(FigureOf(p));
        host.AddSegment(spec);
        ++summary.contours;
    }
    return summary;
}

}  // namespace drawingio
