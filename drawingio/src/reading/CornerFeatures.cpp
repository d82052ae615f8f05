// Corner features: in a chain, an arc between two lines and tangent to both is a fillet, and a
// line between two lines that cuts off a corner with equal legs (each line at least twice the
// leg) is a chamfer, unless the corner is sharp (a gear tooth's or a star point's tip cut flat,
// which is material to measure to, not a chamfered corner). The neighbouring lines are then run
// on to the sharp corner they cut off, as the host holds them, so that dimensions measure to that
// corner and the chamfer legs can be found.
// Where other lines meet a chamfer's ends (a screw's thread lines ending at its tip chamfers, an
// inner line of the view starting at one), the chains met there may have run on into those lines
// instead of the chamfer's neighbours; such chains are cut and joined again so that the chamfer
// runs between the two lines whose corner it cuts off (a closed chain only when the outline
// closes again through the chamfer).
#include "Geometry.h"
#include "Reading.h"

#include <algorithm>
#include <cstdio>
#include <cstdint>
#include <unordered_map>
#include <unordered_set>

namespace drawingio::reading {

namespace {

constexpr double kTangent = 1e-6;  // sine of the angle still taken as tangent
constexpr double kPi = 3.14159265358979323846;
constexpr double kLeastCornerTurn = 10 * kPi / 180;  // a chamfer cuts off a corner of at least this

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

// The sharpest corner a chamfer cuts off. A flat across a sharper point is the tip of a tooth:
// involute teeth and racks meet at 40 to 70 degrees past their tips.
constexpr double kSharpestChamferedCorner = 75 * 3.14159265358979323846 / 180;

// A chamfer's two legs, and the legs of chamfers of one size, may differ by the rounding of the
// exported vertices: by this part of the leg (at least of one unit). Fusion's and Inkscape's four
// decimals give a C25 legs of 24.9995 and 25.
constexpr double kLegNoise = 2e-4;

bool EqualLegs(double l1, double l2) {
    return std::fabs(l1 - l2) <= kLegNoise * std::max({1.0, l1, l2});
}

// Whether the lines p (arriving) and n (leaving) meet in a corner sharper than a chamfer cuts.
bool SharpCorner(const Piece& p, const Piece& n) {
    return Dot(Unit(p.b, p.a), Unit(n.a, n.b)) > std::cos(kSharpestChamferedCorner);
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

// Whether the way turns from p to n by kLeastCornerTurn or more: a dense polyline of a smooth
// curve turns by hundredths of a degree from line to line and cuts off no corner.
bool TurnsAsACorner(const Piece& p, const Piece& n) {
    Vec2 dp = Unit(p.a, p.b), dn = Unit(n.a, n.b);
    return std::atan2(std::fabs(Cross(dp, dn)), Dot(dp, dn)) >= kLeastCornerTurn;
}

// Whether self, a line, cuts off the corner between p (arriving at self's start) and n (leaving
// its end) as a chamfer: equal legs, each neighbour at least twice the leg.
bool CutsCorner(const Piece& p, const Piece& self, const Piece& n) {
    if (p.arc || self.arc || n.arc) return false;
    // A piece of a flattened spline or ellipse is a stretch of a smooth curve, never a chamfer.
    if (self.flattened || SharpCorner(p, n) || !TurnsAsACorner(p, n)) return false;
    Vec2 corner;
    if (!Intersect(p, n, corner) || !CornerFits(p, n, corner)) return false;
    double l1 = Dist(corner, self.a), l2 = Dist(corner, self.b);
    if (l1 <= kJoin || !EqualLegs(l1, l2)) return false;
    return 2 * l1 <= Dist(p.a, p.b) && 2 * l1 <= Dist(n.a, n.b);
}

Piece Reversed(Piece p) {
    std::swap(p.a, p.b);
    if (p.arc) p.clockwise = !p.clockwise;
    return p;
}

// The chains as lists of piece ids, so that chains can be cut and joined while an index of line
// ends keeps finding the pieces.
class ChainRuns {
public:
    // Only the open chains, and the closed ones that reach an open chain's end, take part: a
    // chamfer missed by the chains has a chain ending at one of its ends.
    explicit ChainRuns(std::vector<Chain>& chains) : chains_(chains) {
        runs_.resize(chains.size());
        for (size_t c = 0; c < chains.size(); ++c) {
            const Chain& chain = chains[c];
            runs_[c].layer = chain.layer, runs_[c].order = chain.order, runs_[c].from = c;
            runs_[c].closed = chain.closed;
            if (chain.closed || chain.pieces.empty()) continue;
            for (Vec2 end : {chain.pieces.front().a, chain.pieces.back().b})
                for (const CellKey& key : CellsAround(end)) nearChainEnd_.insert(key);
        }
        if (nearChainEnd_.empty()) return;
        auto nearEnd = [&](const Piece& p) {
            return nearChainEnd_.count(CellAt(p.a)) != 0 || nearChainEnd_.count(CellAt(p.b)) != 0;
        };
        for (size_t c = 0; c < chains.size(); ++c) {
            const Chain& chain = chains[c];
            bool takesPart = !chain.closed;
            for (size_t k = 0; k < chain.pieces.size() && !takesPart; ++k)
                takesPart = Candidate(chain.pieces[k]) && nearEnd(chain.pieces[k]);
            if (!takesPart) continue;
            for (const Piece& p : chain.pieces) {
                size_t id = pieces_.size();
                pieces_.push_back(p);
                runs_[c].ids.push_back(id);
                if (Candidate(p)) {
                    ends_[CellAt(p.a)].push_back(id);
                    ends_[CellAt(p.b)].push_back(id);
                    if (nearEnd(p)) atChainEnds_.push_back(id);
                }
            }
        }
        where_.resize(pieces_.size());
        for (size_t r = 0; r < runs_.size(); ++r) Locate(r);
        // Chamfers their chains already hold stay as they are.
        for (const Run& run : runs_) {
            size_t n = run.ids.size();
            for (size_t k = 0; k < n && n >= 3; ++k) {
                if (!run.closed && (k == 0 || k + 1 == n)) continue;
                size_t before = run.ids[(k + n - 1) % n], self = run.ids[k], after = run.ids[(k + 1) % n];
                if (CutsCorner(pieces_[before], pieces_[self], pieces_[after])) Chamfer(before, self, after);
            }
        }
    }

    // Joins chains through each line that cuts off the corner between two lines of other chains
    // (or of other places in its own); returns how many. A closed chain is opened for it only when
    // the line lies on it and the outline closes again through the chamfer (a loop closed through
    // an inner line of the view instead of the outline's corner).
    int JoinThroughChamfers() {
        int joined = 0;
        for (size_t id : atChainEnds_)
            if (!runs_[where_[id].run].closed && TryAt(id)) ++joined;
        int opened = 0;
        for (size_t id : atChainEnds_) {
            if (opened >= kMostOpened) break;
            Place at = where_[id];
            if (!runs_[at.run].closed || !MayJoinAt(id)) continue;
            ++opened;
            Saved saved{pieces_, runs_, where_, locked_};
            // Opened at the line: the line first, the rest of the loop after it.
            Run& run = runs_[at.run];
            std::rotate(run.ids.begin(), run.ids.begin() + static_cast<long>(at.pos), run.ids.end());
            run.closed = false;
            Locate(at.run);
            int made = TryAt(id) ? 1 : 0;
            // Further chamfers along the joined chain, until it closes or none is left.
            while (made > 0 && !runs_[where_[id].run].closed) {
                std::vector<size_t> ids = runs_[where_[id].run].ids;
                bool more = false;
                for (size_t other : ids)
                    if (TryAt(other)) {
                        ++made, more = true;
                        break;
                    }
                if (!more) break;
            }
            if (made > 0 && runs_[where_[id].run].closed) {
                joined += made;
            } else {
                pieces_ = std::move(saved.pieces);
                runs_ = std::move(saved.runs);
                where_ = std::move(saved.where);
                locked_ = std::move(saved.locked);
                locked_.insert(Pair(id, id));  // tried: left as it is
            }
        }
        return joined;
    }

    // Writes the runs back in place of the chains; chains no join touched stay as they were.
    void Store() {
        std::vector<Chain> out;
        out.reserve(runs_.size());
        for (Run& run : runs_) {
            if (!run.changed) {
                out.push_back(std::move(chains_[run.from]));
                continue;
            }
            if (run.ids.empty()) continue;  // all taken into other chains
            Chain c;
            c.layer = run.layer;
            c.order = run.order;
            for (size_t id : run.ids) c.pieces.push_back(pieces_[id]);
            for (size_t k = 1; k < c.pieces.size(); ++k)
                if (!c.pieces[k].arc) c.pieces[k].a = c.pieces[k - 1].b;
            c.closed = run.closed;
            if (c.closed && !c.pieces.front().arc) c.pieces.front().a = c.pieces.back().b;
            out.push_back(std::move(c));
        }
        std::stable_sort(out.begin(), out.end(),
                         [](const Chain& a, const Chain& b) { return a.order < b.order; });
        chains_ = std::move(out);
    }

private:
    struct Run {
        std::vector<size_t> ids;
        int32_t layer = 0;
        uint32_t order = 0;
        size_t from = 0;  // the chain it came from
        bool closed = false;
        bool changed = false;  // cut or joined
    };
    struct Place {
        size_t run = 0, pos = 0;
    };
    // A line end met at a point: which piece, and whether it is the piece's start there.
    struct End {
        size_t id;
        bool atStart;
    };
    // At most this many line ends at one point are tried: a chamfer's corner holds a few, a star
    // of lines drawn through one point is no chamfer's.
    static constexpr size_t kMostEnds = 8;
    // A cell of the index holding more line ends than this is a crowd (copies of lines, a star),
    // and no chamfer's end.
    static constexpr size_t kCrowded = 64;
    // At most this many closed chains are opened to try a chamfer through them.
    static constexpr int kMostOpened = 256;

    struct Saved {
        std::vector<Piece> pieces;
        std::vector<Run> runs;
        std::vector<Place> where;
        std::unordered_set<uint64_t> locked;
    };

    static bool Candidate(const Piece& p) {
        return !p.arc && p.kind == VEX_FIG_LINE && Dist(p.a, p.b) > kJoin;
    }

    // Whether the line at id, on a closed run, cuts off the corner of two lines met at its ends:
    // lines of open runs or of its own run.
    bool MayJoinAt(size_t id) const {
        if (locked_.count(Pair(id, id)) != 0 || !Candidate(pieces_[id])) return false;
        size_t own = where_[id].run;
        const Piece& self = pieces_[id];
        for (const End& p : EndsAt(self.a, id, own))
            for (const End& n : EndsAt(self.b, id, own))
                if (p.id != n.id && CutsCorner(Arriving(p), self, Leaving(n))) return true;
        return false;
    }

    Piece Arriving(End e) const { return e.atStart ? Reversed(pieces_[e.id]) : pieces_[e.id]; }
    Piece Leaving(End e) const { return e.atStart ? pieces_[e.id] : Reversed(pieces_[e.id]); }

    // Joins the chains through the line at id when it cuts off the corner of two lines met at
    // its ends on open runs.
    bool TryAt(size_t id) {
        if (locked_.count(Pair(id, id)) != 0 || !Candidate(pieces_[id])) return false;
        if (runs_[where_[id].run].closed) return false;
        const Piece& self = pieces_[id];
        std::vector<End> before = EndsAt(self.a, id), after = EndsAt(self.b, id);
        for (const End& p : before)
            for (const End& n : after)
                if (p.id != n.id && CutsCorner(Arriving(p), self, Leaving(n)) && Join(p, id, n))
                    return true;
        return false;
    }

    static uint64_t Pair(size_t a, size_t b) {
        if (a > b) std::swap(a, b);
        return (static_cast<uint64_t>(a) << 32) ^ static_cast<uint64_t>(b);
    }
    void Lock(size_t a, size_t b) { locked_.insert(Pair(a, b)); }
    void Chamfer(size_t p, size_t self, size_t n) {
        Lock(p, self), Lock(self, n), locked_.insert(Pair(self, self));
    }
    bool Locked(size_t a, size_t b) const { return locked_.count(Pair(a, b)) != 0; }

    void Locate(size_t r) {
        for (size_t k = 0; k < runs_[r].ids.size(); ++k) where_[runs_[r].ids[k]] = {r, k};
    }

    // The ends of other lines of open runs (and of the run also) within kJoin of at (none when
    // too many meet there).
    std::vector<End> EndsAt(Vec2 at, size_t self, size_t also = SIZE_MAX) const {
        std::vector<End> found;
        for (const CellKey& key : CellsAround(at)) {
            auto cell = ends_.find(key);
            if (cell == ends_.end()) continue;
            if (cell->second.size() > kCrowded) return {};
            for (size_t id : cell->second) {
                if (id == self) continue;
                if (runs_[where_[id].run].closed && where_[id].run != also) continue;
                const Piece& p = pieces_[id];
                if (Dist(p.a, at) <= kJoin)
                    found.push_back({id, true});
                else if (Dist(p.b, at) <= kJoin)
                    found.push_back({id, false});
            }
        }
        std::sort(found.begin(), found.end(),
                  [](const End& a, const End& b) { return a.id < b.id; });
        found.erase(std::unique(found.begin(), found.end(),
                                [](const End& a, const End& b) { return a.id == b.id; }),
                    found.end());
        if (found.size() > kMostEnds) found.clear();
        return found;
    }

    // The pieces from the run's head (fromHead) or from its tail up to and including the piece at
    // place, in walking order from that end when turned is false, else the other way.
    std::vector<size_t> Side(Place at, bool fromHead, bool turned) const {
        const std::vector<size_t>& ids = runs_[at.run].ids;
        std::vector<size_t> side = fromHead ? std::vector<size_t>(ids.begin(), ids.begin() + at.pos + 1)
                                            : std::vector<size_t>(ids.begin() + at.pos, ids.end());
        if (turned) std::reverse(side.begin(), side.end());
        return side;
    }

    // Makes one chain of p's side, the chamfer and n's side, the rest of the runs they came from
    // staying chains of their own; or, when p and n lie on one run that walks from n to p, closes
    // that stretch with the chamfer. False when that would cut through a chamfer already joined
    // or take a piece twice.
    bool Join(End p, size_t self, End n) {
        Place pp = where_[p.id], sp = where_[self], np = where_[n.id];
        std::vector<size_t> ids;                  // the joined chain, in walking order
        std::unordered_set<size_t> turn;          // its pieces that run the other way now
        std::vector<std::pair<size_t, size_t>> cuts;  // neighbours in a run parted by the join
        auto cutAfter = [&](Place at) {
            const std::vector<size_t>& run = runs_[at.run].ids;
            if (at.pos + 1 < run.size()) cuts.push_back({run[at.pos], run[at.pos + 1]});
        };
        auto cutBefore = [&](Place at) {
            const std::vector<size_t>& run = runs_[at.run].ids;
            if (at.pos > 0) cuts.push_back({run[at.pos - 1], run[at.pos]});
        };
        cutBefore(sp);
        cutAfter(sp);
        // p arrives at the chamfer: the run's head up to p when p ends there, else p on to the
        // run's tail walked backwards; n likewise leaves it.
        std::vector<size_t> head = Side(pp, !p.atStart, p.atStart);
        std::vector<size_t> tail = Side(np, !n.atStart, !n.atStart);
        std::unordered_set<size_t> taken{self};
        bool apart = true;
        for (size_t id : head) apart = apart && taken.insert(id).second;
        for (size_t id : tail) apart = apart && taken.insert(id).second;
        bool closed = false;
        if (apart) {
            if (p.atStart) turn.insert(head.begin(), head.end()), cutBefore(pp);
            else cutAfter(pp);
            if (!n.atStart) turn.insert(tail.begin(), tail.end()), cutAfter(np);
            else cutBefore(np);
            ids = head;
            ids.push_back(self);
            ids.insert(ids.end(), tail.begin(), tail.end());
        } else {
            // One run through n and p: the stretch between them and the chamfer close a loop.
            if (pp.run != np.run) return false;
            bool forward = np.pos <= pp.pos && n.atStart && !p.atStart;
            bool backward = np.pos >= pp.pos && !n.atStart && p.atStart;
            if (!forward && !backward) return false;
            const std::vector<size_t>& run = runs_[pp.run].ids;
            size_t lo = std::min(pp.pos, np.pos), hi = std::max(pp.pos, np.pos);
            if (sp.run == pp.run && sp.pos >= lo && sp.pos <= hi) return false;
            std::vector<size_t> stretch(run.begin() + lo, run.begin() + hi + 1);
            if (backward) {
                std::reverse(stretch.begin(), stretch.end());
                turn.insert(stretch.begin(), stretch.end());
            }
            cutBefore({pp.run, lo});
            cutAfter({pp.run, hi});
            taken = {self};
            taken.insert(stretch.begin(), stretch.end());
            // The chamfer keeps its place before or after the stretch as its run had it.
            bool selfFirst = sp.run == pp.run && sp.pos < lo;
            if (selfFirst) ids.push_back(self);
            ids.insert(ids.end(), stretch.begin(), stretch.end());
            if (!selfFirst) ids.push_back(self);
            closed = true;
        }
        std::unordered_set<uint64_t> joins{Pair(p.id, self), Pair(self, n.id)};
        for (const auto& [a, b] : cuts) {
            if (joins.count(Pair(a, b)) != 0) continue;  // stays joined
            if (Locked(a, b)) return false;
        }
        for (size_t id : turn) pieces_[id] = Reversed(pieces_[id]);
        Run joined;
        joined.changed = true;
        joined.ids = std::move(ids);
        joined.layer = runs_[sp.run].layer;
        joined.order = std::min({runs_[pp.run].order, runs_[sp.run].order, runs_[np.run].order});
        joined.closed = closed || (joined.ids.size() >= 3 &&
                                   Dist(pieces_[joined.ids.front()].a, pieces_[joined.ids.back()].b) <= kJoin);
        // What is left of each run the pieces came from: its stretches between taken pieces.
        std::vector<size_t> from{pp.run, sp.run, np.run};
        std::sort(from.begin(), from.end());
        from.erase(std::unique(from.begin(), from.end()), from.end());
        std::vector<Run> rest;
        for (size_t r : from) {
            Run part{{}, runs_[r].layer, runs_[r].order, runs_[r].from, false, true};
            for (size_t id : runs_[r].ids) {
                if (taken.count(id) != 0) {
                    if (!part.ids.empty()) rest.push_back(part), part.ids.clear();
                    continue;
                }
                part.ids.push_back(id);
            }
            if (!part.ids.empty()) rest.push_back(part);
        }
        runs_[from[0]] = std::move(joined);
        Locate(from[0]);
        size_t next = 1;
        for (Run& part : rest) {
            size_t r = next < from.size() ? from[next++] : runs_.size();
            if (r == runs_.size()) runs_.emplace_back();
            runs_[r] = std::move(part);
            Locate(r);
        }
        for (; next < from.size(); ++next) runs_[from[next]].ids.clear(), runs_[from[next]].changed = true;
        Chamfer(p.id, self, n.id);
        return true;
    }

    std::vector<Chain>& chains_;
    std::vector<Piece> pieces_;
    std::vector<Run> runs_;
    std::vector<Place> where_;
    std::unordered_map<CellKey, std::vector<size_t>, CellHash> ends_;
    std::unordered_set<CellKey, CellHash> nearChainEnd_;  // cells around the open chains' ends
    std::vector<size_t> atChainEnds_;  // lines with an end in one of them
    std::unordered_set<uint64_t> locked_;  // joins that stay: Pair(a, b), and Pair(c, c) for a chamfer c
};

struct FeatureCount {
    int fillets = 0, chamfers = 0;
};

// The box of what a chain draws: its lines' ends and its arcs' own extremes.
void MaterialBox(const std::vector<Piece>& ps, Vec2& lo, Vec2& hi) {
    lo = {INFINITY, INFINITY}, hi = {-INFINITY, -INFINITY};
    auto add = [&](Vec2 q) { lo = {std::min(lo.x, q.x), std::min(lo.y, q.y)}, hi = {std::max(hi.x, q.x), std::max(hi.y, q.y)}; };
    for (const Piece& p : ps) {
        add(p.a);
        add(p.b);
        if (!p.arc) continue;
        // The points farthest along x and y that the arc passes.
        double a0 = std::atan2(p.a.y - p.centre.y, p.a.x - p.centre.x);
        double a1 = std::atan2(p.b.y - p.centre.y, p.b.x - p.centre.x);
        double sweep = std::remainder(a1 - a0, 2 * kPi);
        if (p.clockwise ? sweep > 0 : sweep < 0) sweep += p.clockwise ? -2 * kPi : 2 * kPi;
        for (int k = 0; k < 4; ++k) {
            double t = k * kPi / 2;
            double along = std::remainder(t - a0, 2 * kPi);
            if (sweep > 0 ? along < 0 : along > 0) along += sweep > 0 ? 2 * kPi : -2 * kPi;
            if (std::fabs(along) <= std::fabs(sweep))
                add({p.centre.x + p.radius * std::cos(t), p.centre.y + p.radius * std::sin(t)});
        }
    }
}

FeatureCount CornersOf(Chain& chain) {
    FeatureCount count;
    std::vector<Piece>& ps = chain.pieces;
    size_t n = ps.size();
    if (n < 3) return count;
    std::vector<Piece> original = ps;
    // A rounded corner whose sharp corner would stand outside what the chain draws (two slanted
    // sides) stays an arc: its lines are not run on, so the outline is measured to its material
    // however it is drawn (a polyline's bulge, or lines and arcs a hair off tangent).
    Vec2 lo, hi;
    MaterialBox(original, lo, hi);
    const double beyond = kJoin * std::max({1.0, hi.x - lo.x, hi.y - lo.y});
    auto outside = [&](Vec2 c) {
        return c.x < lo.x - beyond || c.x > hi.x + beyond || c.y < lo.y - beyond || c.y > hi.y + beyond;
    };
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
            if (outside(corner)) continue;
            ps[i].kind = VEX_FIG_FILLET;
            ++count.fillets;
        } else {
            if (self.flattened || !TurnsAsACorner(op, on)) continue;  // a stretch of a smooth curve
            if (SharpCorner(op, on)) continue;  // a tooth's tip
            double l1 = Dist(corner, self.a), l2 = Dist(corner, self.b);
            if (l1 <= kJoin || !EqualLegs(l1, l2)) continue;
            // A chamfer cuts a corner between two clearly longer lines: each neighbour at least
            // twice the leg, so that a polygon's own sides (a hexagon) are never chamfers.
            if (2 * l1 > Dist(op.a, op.b) || 2 * l1 > Dist(on.a, on.b)) continue;
            ps[i].kind = VEX_FIG_CHAMFER;
            ++count.chamfers;
        }
        prev.b = corner;
        next.a = corner;
    }
    return count;
}

// Chamfers whose legs differ by rounding noise (its two legs, or one chamfer's against
// another's) get one leg, their mean, so that they are called out as one size: each chamfer's
// ends move along its neighbours from the sharp corner they run on to. Returns how many moved,
// with the shortest and the longest leg among them as drawn.
int OneLegForNearlyEqualChamfers(std::vector<Chain>& chains, double& shortest, double& longest) {
    struct Cut {
        Piece* chamfer;
        Vec2 corner;
        double leg;
    };
    std::vector<Cut> cuts;
    for (Chain& chain : chains) {
        const size_t n = chain.pieces.size();
        for (size_t i = 0; i < n; ++i) {
            Piece& p = chain.pieces[i];
            if (p.kind != VEX_FIG_CHAMFER || (!chain.closed && (i == 0 || i + 1 == n))) continue;
            Vec2 corner = chain.pieces[(i + n - 1) % n].b;
            cuts.push_back({&p, corner, (Dist(corner, p.a) + Dist(corner, p.b)) / 2});
        }
    }
    std::sort(cuts.begin(), cuts.end(), [](const Cut& a, const Cut& b) { return a.leg < b.leg; });
    int moved = 0;
    for (size_t i = 0; i < cuts.size();) {
        size_t j = i + 1;
        double sum = cuts[i].leg;
        while (j < cuts.size() && EqualLegs(cuts[i].leg, cuts[j].leg)) sum += cuts[j++].leg;
        const double leg = sum / static_cast<double>(j - i);
        for (size_t k = i; k < j; ++k) {
            Piece& c = *cuts[k].chamfer;
            Vec2 at = cuts[k].corner;
            Vec2 a = Unit(at, c.a), b = Unit(at, c.b);
            Vec2 na{at.x + a.x * leg, at.y + a.y * leg}, nb{at.x + b.x * leg, at.y + b.y * leg};
            if (Dist(na, c.a) > kJoin || Dist(nb, c.b) > kJoin) {
                if (moved++ == 0) shortest = longest = Dist(at, c.a);
                for (double drawn : {Dist(at, c.a), Dist(at, c.b)})
                    shortest = std::min(shortest, drawn), longest = std::max(longest, drawn);
            }
            c.a = na, c.b = nb;
        }
        i = j;
    }
    return moved;
}

}  // namespace

void RecogniseCorners(Reading& r) {
    if (!r.options.cornerFeatures) return;
    ChainRuns runs(r.chains);
    int joined = runs.JoinThroughChamfers();
    if (joined > 0) {
        runs.Store();
        AddNote(r.summary.notes, "chamfer-between-chains",
                joined == 1 ? std::string("1 chamfer found where other lines meet its ends: the outline chained through it")
                            : std::to_string(joined) + " chamfers found where other lines meet their ends: the outline chained through them");
    }
    for (Chain& chain : r.chains) {
        FeatureCount f = CornersOf(chain);
        r.summary.fillets += f.fillets;
        r.summary.chamfers += f.chamfers;
    }
    double shortest = 0, longest = 0;
    if (int moved = OneLegForNearlyEqualChamfers(r.chains, shortest, longest); moved > 0) {
        char range[64];
        std::snprintf(range, sizeof range, "C%.6g to C%.6g", shortest, longest);
        AddNote(r.summary.notes, "chamfers-one-size",
                std::to_string(moved) + (moved == 1 ? " chamfer" : " chamfers") +
                    " whose legs differ by rounding noise (" + range + ") read as one size each, " +
                    (moved == 1 ? "its" : "their") + " mean");
    }
}

}  // namespace drawingio::reading
