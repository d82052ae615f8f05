// dxflib as the reference reader: the entities it reports for a file, and ours for the same
// file, both as flat records (kind, container block, layer, linetype, numbers), so that a test
// can compare them entity by entity.
#include "DxflibReference.h"
#include "drawingio/AsciiCase.h"

#include <dxflib/dl_creationadapter.h>
#include <dxflib/dl_dxf.h>

#include <cctype>
#include <cmath>
#include <sstream>

namespace {

// dxflib makes one callback per entity, and each goes through Add, which builds a flat record from
// the state of the moment: the block being read and the attributes dxflib holds. A polyline comes
// in pieces, first its header and then its vertices, so poly_ remembers which record the vertices
// extend.
class Collector : public DL_CreationAdapter {
public:
    std::vector<EntityRecord> records;

    // Entities reported until endBlock carry this name. Outside a block the name is empty, which
    // is how RecordsOf marks the model space.
    void addBlock(const DL_BlockData& b) override { block_ = b.name; }
    void endBlock() override { block_.clear(); }
    void addLine(const DL_LineData& d) override { Add("LINE", {d.x1, d.y1, d.x2, d.y2}); }
    void addPoint(const DL_PointData& d) override { Add("POINT", {d.x, d.y}); }
    void addCircle(const DL_CircleData& d) override { Add("CIRCLE", {d.cx, d.cy, d.radius}); }
    void addArc(const DL_ArcData& d) override {
        Add("ARC", {d.cx, d.cy, d.radius, d.angle1, d.angle2});
    }
    void addPolyline(const DL_PolylineData& d) override {
        // Bit 1 of the flags means closed, so flags of 129 give 1.0 and 128 gives 0.0, the same
        // form RecordsOf makes from closed.
        Add("POLYLINE", {static_cast<double>(d.flags & 1)});
        // Has to follow Add, which resets poly_.
        poly_ = records.size() - 1;
    }
    void addVertex(const DL_VertexData& d) override {
        // With no polyline open, poly_ is the largest size_t and fails this test, so a stray
        // vertex is dropped.
        if (poly_ < records.size()) {
            auto& v = records[poly_].values;
            v.insert(v.end(), {d.x, d.y, d.bulge});
        }
    }
    void addInsert(const DL_InsertData& d) override {
        // The order of the numbers must match the Insert case of RecordsOf, since SameRecord
        // compares by position.
        Add("INSERT", {d.ipx, d.ipy, d.sx, d.sy, d.angle, static_cast<double>(d.cols),
                       static_cast<double>(d.rows)});
        records.back().name = d.name;
    }

private:
    void Add(const char* kind, std::vector<double> values) {
        EntityRecord r;
        r.kind = kind;
        r.block = block_;
        DL_Attributes a = getAttributes();
        r.layer = a.getLayer();
        r.linetype = drawingio::AsciiUpper(a.getLinetype());
        // An extrusion along (0, 0, -1) counts as mirrored; (0, 0, 1) or no extrusion does not.
        r.mirrored = getExtrusion() && getExtrusion()->getDirection()[2] < -0.5;
        r.values = std::move(values);
        records.push_back(std::move(r));
        // Any new entity ends the polyline before it.
        poly_ = static_cast<size_t>(-1);
    }
    std::string block_;
    size_t poly_ = static_cast<size_t>(-1);
};

}  // namespace

std::vector<EntityRecord> ReadWithDxflib(const std::string& text) {
    Collector c;
    DL_Dxf dxf;
    std::istringstream in(text);
    dxf.in(in, &c);
    return c.records;
}

// Block contents come first and the model space after, as the BLOCKS section precedes ENTITIES in
// a DXF file, so both lists can be walked side by side.
std::vector<EntityRecord> RecordsOf(const drawingio::DxfDrawing& d) {
    std::vector<EntityRecord> out;
    auto add = [&](const drawingio::RawEntity& e, const std::string& block) {
        EntityRecord r;
        r.block = block;
        r.layer = d.Name(e.layer);
        // The two special values are tested first, because only other values are looked up as
        // names.
        r.linetype = e.linetype == drawingio::kByLayer   ? "BYLAYER"
                     : e.linetype == drawingio::kByBlock ? "BYBLOCK"
                                                         : drawingio::AsciiUpper(d.Name(e.linetype));
        r.mirrored = e.mirrored;
        switch (e.kind) {
        case drawingio::EntityKind::Line: r.kind = "LINE"; r.values = {e.p1.x, e.p1.y, e.p2.x, e.p2.y}; break;
        case drawingio::EntityKind::Point: r.kind = "POINT"; r.values = {e.p1.x, e.p1.y}; break;
        case drawingio::EntityKind::Circle: r.kind = "CIRCLE"; r.values = {e.p1.x, e.p1.y, e.radius}; break;
        case drawingio::EntityKind::Arc:
            r.kind = "ARC";
            r.values = {e.p1.x, e.p1.y, e.radius, e.angle1, e.angle2};
            break;
        case drawingio::EntityKind::Polyline:
            r.kind = "POLYLINE";
            r.values = {e.closed ? 1.0 : 0.0};
            // Each vertex adds three numbers after the closed flag, so two vertices make seven
            // values.
            for (uint32_t i = 0; i < e.vertexCount; ++i) {
                const auto& v = d.vertices[e.firstVertex + i];
                r.values.insert(r.values.end(), {v.p.x, v.p.y, v.bulge});
            }
            break;
        case drawingio::EntityKind::Insert:
            r.kind = "INSERT";
            r.name = e.name >= 0 ? d.Name(e.name) : "";
            r.values = {e.p1.x, e.p1.y, e.scale.x, e.scale.y, e.angle1,
                        static_cast<double>(e.columns), static_cast<double>(e.rows)};
            break;
        // Leaves the lambda before push_back, so other kinds give no record.
        default: return;
        }
        out.push_back(std::move(r));
    };
    for (const auto& b : d.blocks)
        for (uint32_t i = 0; i < b.count; ++i) add(d.entities[b.first + i], d.Name(b.name));
    for (uint32_t i = 0; i < d.modelCount; ++i) {
        const auto& e = d.entities[d.modelFirst + i];
        if (!e.paperSpace) add(e, "");
    }
    return out;
}

// A line reads like "LINE [] layer 0 lt BYLAYER: 0 0 40 0", with empty brackets for the model
// space.
std::string Describe(const EntityRecord& r) {
    std::ostringstream o;
    o << r.kind << " [" << r.block << "] layer " << r.layer << " lt " << r.linetype
      << (r.mirrored ? " mirrored" : "") << (r.name.empty() ? "" : " " + r.name) << ":";
    for (double v : r.values) o << " " << v;
    return o.str();
}

bool SameRecord(const EntityRecord& a, const EntityRecord& b) {
    // Equal value counts are required here, so the loop below can index both lists.
    if (a.kind != b.kind || a.block != b.block || a.layer != b.layer || a.linetype != b.linetype ||
        a.mirrored != b.mirrored || a.name != b.name || a.values.size() != b.values.size())
        return false;
    // The tolerance is relative above 1 and absolute below it: 1e-6 for a value of 1000, 1e-9 for
    // 0.001.
    for (size_t i = 0; i < a.values.size(); ++i)
        if (std::fabs(a.values[i] - b.values[i]) > 1e-9 * std::max(1.0, std::fabs(a.values[i])))
            return false;
    return true;
}
