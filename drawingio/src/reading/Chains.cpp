// Chains: contour pieces (lines, arcs, the pieces of open polylines) are chained through shared
// end points (within kJoin) into chains, in chain order, each piece turned so that it runs from
// where the previous one ends; where three or more pieces meet, the one earliest in the file is
// taken; an edge drawn a second time over the one just walked is read once, and so is an open
// polyline drawn twice. A closed polyline is a closed chain as it stands.
#include "Geometry.h"
#include "Reading.h"

#include <algorithm>
#include <cmath>
#include <unordered_map>

namespace drawingio::reading {

namespace {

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

// Whether an item is one piece lying on the given piece (either way round): an edge drawn twice.
bool CopyOf(const Item& item, const Piece& p) {
    if (item.pieces.size() != 1) return false;
    const Piece& q = item.pieces.front();
    if (q.arc != p.arc) return false;
    if (q.arc && (Dist(q.centre, p.centre) > kJoin || std::fabs(q.radius - p.radius) > kJoin))
        return false;
    // An arc is the same arc only when it sweeps the same way between the same ends.
    bool same = Dist(q.a, p.a) <= kJoin && Dist(q.b, p.b) <= kJoin &&
                (!q.arc || q.clockwise == p.clockwise);
    bool turned = Dist(q.a, p.b) <= kJoin && Dist(q.b, p.a) <= kJoin &&
                  (!q.arc || q.clockwise != p.clockwise);
    return same || turned;
}

bool SamePiece(const Piece& p, const Piece& q) {
    if (p.arc != q.arc || Dist(p.a, q.a) > kJoin || Dist(p.b, q.b) > kJoin) return false;
    return !p.arc || (p.clockwise == q.clockwise && Dist(p.centre, q.centre) <= kJoin &&
                      std::fabs(p.radius - q.radius) <= kJoin);
}

// Whether item b draws item a's pieces again, in the same order or the other way round.
bool SameItem(const Item& a, const Item& b) {
    size_t n = a.pieces.size();
    if (b.pieces.size() != n) return false;
    bool same = true, turned = true;
    for (size_t k = 0; k < n && (same || turned); ++k) {
        same = same && SamePiece(a.pieces[k], b.pieces[k]);
        turned = turned && SamePiece(a.pieces[k], Reversed(b.pieces[n - 1 - k]));
    }
    return same || turned;
}

// Marks used each item of two or more pieces that draws an earlier one again (a polyline drawn
// twice). Walked as it stands, the copy would carry a chain back along the first one, from
// where the two miss closing by a hair, instead of letting the first close; returns how many.
int LeaveOutRepeatedItems(std::vector<Item>& items) {
    std::unordered_map<CellKey, std::vector<size_t>, CellHash> byStart;
    int repeated = 0;
    for (size_t i = 0; i < items.size(); ++i) {
        Item& item = items[i];
        if (item.pieces.size() < 2) continue;
        bool copy = false;
        for (Vec2 end : {item.Start(), item.End()}) {
            for (const CellKey& key : CellsAround(end)) {
                auto cell = byStart.find(key);
                if (cell == byStart.end()) continue;
                for (size_t j : cell->second)
                    if (SameItem(items[j], item)) {
                        copy = true;
                        break;
                    }
                if (copy) break;
            }
            if (copy) break;
        }
        if (copy) {
            item.used = true;
            ++repeated;
            continue;
        }
        byStart[CellAt(item.Start())].push_back(i);
    }
    return repeated;
}

std::vector<Chain> ChainItems(std::vector<Item>& items, int& doubles) {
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
            if (CopyOf(item, front.back())) {  // would run back over the edge just walked
                ++doubles;
                continue;
            }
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
                if (CopyOf(item, back.empty() ? front.front() : back.back())) {
                    ++doubles;
                    continue;
                }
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

}  // namespace

void ChainContours(Reading& r) {
    std::vector<Item> open;
    for (size_t i = 0; i < r.entries.size(); ++i) {
        if (r.entries[i].role != Role::Contour) continue;
        const Shape& s = *r.entries[i].shape;
        // A lone shape, an open polyline as one item, a closed polyline as a chain.
        Item item;
        item.order = static_cast<uint32_t>(i);
        item.layer = r.HostLayer(s.layer);
        size_t end = r.GroupEnd(i);
        for (size_t j = i; j < end; ++j) {
            const Shape& piece = *r.entries[j].shape;
            if (piece.kind == ShapeKind::Line || piece.kind == ShapeKind::Arc)
                item.pieces.push_back(PieceOf(piece));
        }
        i = end - 1;
        if (item.pieces.empty()) continue;
        if (s.closedPolyline) {
            Chain c;
            c.pieces = std::move(item.pieces);
            c.closed = true;
            c.layer = item.layer;
            c.order = item.order;
            r.chains.push_back(std::move(c));
        } else {
            open.push_back(std::move(item));
        }
    }
    int repeated = LeaveOutRepeatedItems(open);
    if (repeated > 0)
        AddNote(r.summary.notes, "merged-double",
                std::to_string(repeated) + (repeated == 1 ? " polyline" : " polylines") +
                    " drawn twice read once");
    int doubles = 0;
    std::vector<Chain> joined = ChainItems(open, doubles);
    if (doubles > 0)
        AddNote(r.summary.notes, "merged-double",
                std::to_string(doubles) + (doubles == 1 ? " edge" : " edges") +
                    " drawn twice read once");
    r.chains.insert(r.chains.end(), std::make_move_iterator(joined.begin()),
                    std::make_move_iterator(joined.end()));
    std::stable_sort(r.chains.begin(), r.chains.end(),
                     [](const Chain& a, const Chain& b) { return a.order < b.order; });
}

}  // namespace drawingio::reading
