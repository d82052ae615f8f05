// The DXF splice. The input text is copied unchanged except at a few places the reader noted:
// new LAYER and BLOCK_RECORD entries before their ENDTAB, the dimension blocks before the
// BLOCKS section's ENDSEC, the entities before the ENTITIES section's ENDSEC, our own
// dimension style "MENSOR" before the DIMSTYLE table's ENDTAB (or over an earlier MENSOR
// entry), and the value of $HANDSEED. The drawing's own $DIM* values and styles are left as
// they are, so its existing dimensions look as before. Files
// from R13 on get handles counted up from $HANDSEED, owners and subclass markers; R12 files
// get handles only when they use them, and their callouts are drawn with lines, a solid and a
// text because R12 has no LEADER.
#include "drawingio/DxfWriter.h"
#include "drawingio/AsciiCase.h"
#include "drawingio/BinaryDxf.h"
#include "drawingio/HostDrawing.h"
#include "drawingio/TextCodec.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <numbers>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <unistd.h>

namespace drawingio {

namespace {

std::string Num(double v) {
    if (!std::isfinite(v)) v = 0.0;
    if (std::fabs(v) < 1e-12) v = 0.0;
    char buf[64];
    auto [ptr, ec] = std::to_chars(buf, buf + sizeof buf, v);
    if (ec != std::errc()) return "0";
    std::string s(buf, ptr);
    if (s.find_first_of(".e") == std::string::npos) s += ".0";
    return s;
}

std::string Hex(uint64_t v) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%llX", static_cast<unsigned long long>(v));
    return buf;
}

// Groups in the file's line ends.
class Out {
public:
    explicit Out(bool crlf) : eol_(crlf ? "\r\n" : "\n") {}
    Out& G(int code, const std::string& value) {
        char buf[16];
        std::snprintf(buf, sizeof buf, "%3d", code);
        s_ += buf;
        s_ += eol_;
        s_ += value;
        s_ += eol_;
        return *this;
    }
    Out& G(int code, double v) { return G(code, Num(v)); }
    Out& I(int code, long v) { return G(code, std::to_string(v)); }
    Out& P(int code, Vec2 p) { return G(code, p.x).G(code + 10, p.y).G(code + 20, 0.0); }
    std::string Take() { return std::move(s_); }
    bool Empty() const { return s_.empty(); }

private:
    std::string s_;
    const char* eol_;
};

class Splicer {
public:
    Splicer(const DxfDrawing& d, const DimSizes& z) : d_(d), z_(z) {
        modern_ = d.Modern();
        utf8_ = d.Utf8Text();
        handles_ = modern_ || d.handseed > 0;
        next_ = std::max<uint64_t>(d.handseed, d.splice.maxHandle + 1);
        if (next_ == 0) next_ = 1;
        anon_ = d.splice.maxAnonymousDimension;
        continuous_ = ChooseContinuous();
    }

    DxfPieces Build(const std::vector<DimGraphic>& dims, DxfWriteSummary& summary);
    void NoteLibreCadSize(DxfWriteSummary& summary) const;

private:
    std::string NewHandle() { return Hex(next_++); }
    void Handle(Out& o) {
        if (handles_) o.G(5, NewHandle());
    }
    // Handle, owner, layer and colour (-1: none given), then the entity's own subclass.
    void Owned(Out& o, const std::string& owner, const char* subclass, const std::string& layer,
               int colour = -1) {
        Handle(o);
        if (modern_) {
            if (!owner.empty()) o.G(330, owner);
            o.G(100, "AcDbEntity");
        }
        o.G(8, layer);
        if (colour >= 0) o.I(62, colour);
        if (modern_ && subclass) o.G(100, subclass);
    }
    std::string ChooseContinuous() const {
        for (const std::string& s : d_.linetypes)
            if (AsciiUpper(s) == "CONTINUOUS") return s;
        return modern_ ? "Continuous" : "CONTINUOUS";
    }
    std::string LayerName(int32_t hostLayer) const {
        // A current layer whose name DXF does not allow (some writers make them) is no place
        // for new entities that other programs should read without complaint.
        if (hostLayer == 0)
            return d_.currentLayer.empty() || d_.currentLayer.find_first_of("<>/\\\":;?*|=`") != std::string::npos
                       ? "0"
                       : d_.currentLayer;
        // A layer whose name is that number, whatever its spelling ("07" is layer 7).
        for (const Layer& l : d_.layers)
            if (HostLayerOfName(d_.Name(l.name)) == hostLayer) return d_.Name(l.name);
        return std::to_string(hostLayer);
    }
    bool LayerExists(const std::string& name) const {
        for (const Layer& l : d_.layers)
            if (AsciiUpper(d_.Name(l.name)) == AsciiUpper(name)) return true;
        return false;
    }
    std::string Text(const std::wstring& t, bool mtext) const { return EncodeDxfText(t, utf8_, mtext); }

    void BlockEntityLine(Out& o, const std::string& owner, Vec2 a, Vec2 b) {
        Owned(o, owner, "AcDbLine", "0", 0);
        o.P(10, a).P(11, b);
    }
    void Solid(Out& o, const std::string& owner, const std::array<Vec2, 3>& t, const std::string& layer,
               bool byBlock) {
        o.G(0, "SOLID");
        Owned(o, owner, "AcDbTrace", layer, byBlock ? 0 : -1);
        o.P(10, t[0]).P(11, t[1]).P(12, t[2]).P(13, t[2]);
    }
    void TextEntity(Out& o, const std::string& owner, const DimLabel& l, const std::string& layer,
                    bool byBlock) {
        int h = 1, v = 1;
        switch (l.anchor) {
        case TextAnchor::BottomCentre: h = 1; v = 1; break;
        case TextAnchor::BottomLeft: h = 0; v = 1; break;
        case TextAnchor::BottomRight: h = 2; v = 1; break;
        case TextAnchor::MiddleLeft: h = 0; v = 2; break;
        case TextAnchor::MiddleRight: h = 2; v = 2; break;
        }
        double deg = l.rotation * 180.0 / std::numbers::pi;
        // The first alignment point: where the baseline starts (readers place the text by the
        // second one, group 11, when alignments are given).
        double w = TextWidth(l.text, z_.text);
        double c = std::cos(l.rotation), s = std::sin(l.rotation);
        Vec2 mid = l.middle;
        Vec2 start{mid.x - c * w / 2 + s * z_.text / 2, mid.y - s * w / 2 - c * z_.text / 2};
        o.G(0, "TEXT");
        Owned(o, owner, "AcDbText", layer, byBlock ? 0 : -1);
        o.P(10, start).G(40, z_.text).G(1, Text(l.text, false));
        if (std::fabs(deg) > 1e-9) o.G(50, deg);
        if (h) o.I(72, h);
        o.P(11, l.at);
        if (modern_) o.G(100, "AcDbText");
        o.I(73, v);
    }

    // Our dimension style: the sizes our dimensions are drawn with, for programs that redraw
    // a dimension from its style.
    void OwnDimStyle(Out& o, const std::string& handle) {
        o.G(0, "DIMSTYLE");
        if (modern_) {
            o.G(105, handle.empty() ? NewHandle() : handle);
            if (!d_.splice.dimstyleTableHandle.empty()) o.G(330, d_.splice.dimstyleTableHandle);
            o.G(100, "AcDbSymbolTableRecord").G(100, "AcDbDimStyleTableRecord");
        }
        o.G(2, dimstyle_).I(70, 0);
        o.G(40, 1.0).G(41, z_.arrow).G(42, z_.extOffset).G(44, z_.extBeyond);
        o.I(73, 0).I(74, 0).I(77, 1);
        o.G(140, z_.text).G(144, 1.0).G(147, z_.gap);
    }
    // Each returns the handle of the entity that stands for the dimension ("" without handles).
    std::string DimensionEntity(Out& o, const DimGraphic& g, const std::string& block, const std::string& layer);
    void DimensionBlock(Out& blocks, Out& records, const DimGraphic& g, const std::string& name);
    std::string LeaderEntities(Out& o, const DimGraphic& g, const std::string& layer);
    // The handle the next entity written gets.
    std::string NextHandle() const { return handles_ ? Hex(next_) : std::string(); }

    const DxfDrawing& d_;
    DimSizes z_;
    bool modern_ = false, utf8_ = false, handles_ = false;
    uint64_t next_ = 1;
    int anon_ = 0;
    const std::string dimstyle_ = "MENSOR";
    std::string continuous_;
};

std::string Splicer::DimensionEntity(Out& o, const DimGraphic& g, const std::string& block,
                                     const std::string& layer) {
    int type = 0;
    switch (g.form) {
    case DimForm::Linear: type = 0; break;
    case DimForm::OrdinateX: type = 6 | 64; break;
    case DimForm::OrdinateY: type = 6; break;
    case DimForm::Radius: type = 4; break;
    case DimForm::Diameter: type = 3; break;
    case DimForm::Leader: return {};
    }
    const std::string handle = NextHandle();
    o.G(0, "DIMENSION");
    Owned(o, d_.splice.modelSpaceHandle, "AcDbDimension", layer);
    o.G(2, block);
    o.P(10, g.p10).P(11, g.label.middle);
    o.I(70, type | 32);
    if (modern_) o.I(71, 5);
    o.G(1, Text(g.label.text, false));
    if (modern_) o.G(42, g.measurement);
    o.G(3, dimstyle_);
    switch (g.form) {
    case DimForm::Linear:
        if (modern_) o.G(100, "AcDbAlignedDimension");
        o.P(13, g.p13).P(14, g.p14);
        o.G(50, g.angle);
        if (modern_) o.G(100, "AcDbRotatedDimension");
        break;
    case DimForm::OrdinateX:
    case DimForm::OrdinateY:
        if (modern_) o.G(100, "AcDbOrdinateDimension");
        o.P(13, g.p13).P(14, g.p14);
        break;
    case DimForm::Radius:
        if (modern_) o.G(100, "AcDbRadialDimension");
        o.P(15, g.p15).G(40, g.leaderLength);
        break;
    case DimForm::Diameter:
        if (modern_) o.G(100, "AcDbDiametricDimension");
        o.P(15, g.p15).G(40, g.leaderLength);
        break;
    case DimForm::Leader: break;
    }
    return handle;
}

void Splicer::DimensionBlock(Out& blocks, Out& records, const DimGraphic& g, const std::string& name) {
    std::string record;
    if (modern_) {
        record = NewHandle();
        records.G(0, "BLOCK_RECORD").G(5, record);
        if (!d_.splice.blockRecordTableHandle.empty()) records.G(330, d_.splice.blockRecordTableHandle);
        records.G(100, "AcDbSymbolTableRecord").G(100, "AcDbBlockTableRecord").G(2, name).G(340, "0");
    }
    blocks.G(0, "BLOCK");
    Owned(blocks, record, "AcDbBlockBegin", "0");
    blocks.G(2, name).I(70, 1).P(10, {0, 0}).G(3, name).G(1, "");
    for (const auto& line : g.lines) {
        blocks.G(0, "LINE");
        BlockEntityLine(blocks, record, line[0], line[1]);
    }
    for (const auto& arrow : g.arrows) Solid(blocks, record, arrow, "0", true);
    TextEntity(blocks, record, g.label, "0", true);
    blocks.G(0, "ENDBLK");
    Owned(blocks, record, "AcDbBlockEnd", "0");
}

std::string Splicer::LeaderEntities(Out& o, const DimGraphic& g, const std::string& layer) {
    if (!modern_) {
        for (const auto& line : g.lines) {
            o.G(0, "LINE");
            Owned(o, "", "AcDbLine", layer);
            o.P(10, line[0]).P(11, line[1]);
        }
        for (const auto& arrow : g.arrows) Solid(o, "", arrow, layer, false);
        const std::string text = NextHandle();
        TextEntity(o, "", g.label, layer, false);
        return text;
    }
    std::string leader = NewHandle(), mtext = NewHandle();
    const std::string& ms = d_.splice.modelSpaceHandle;
    o.G(0, "LEADER").G(5, leader);
    if (!ms.empty()) o.G(330, ms);
    o.G(100, "AcDbEntity").G(8, layer).G(100, "AcDbLeader").G(3, dimstyle_);
    o.I(71, 1).I(72, 0).I(73, 0).I(74, 0).I(75, 0);
    double width = TextWidth(g.label.text, z_.text);
    o.G(40, z_.text).G(41, width);
    o.I(76, static_cast<long>(g.leader.size()));
    for (Vec2 p : g.leader) o.P(10, p);
    o.G(340, mtext);
    o.G(210, 0.0).G(220, 0.0).G(230, 1.0);
    o.G(211, 1.0).G(221, 0.0).G(231, 0.0);
    o.G(0, "MTEXT").G(5, mtext);
    o.G(102, "{ACAD_REACTORS").G(330, leader).G(102, "}");
    if (!ms.empty()) o.G(330, ms);
    o.G(100, "AcDbEntity").G(8, layer).G(100, "AcDbMText");
    o.P(10, g.label.at).G(40, z_.text).G(41, 0.0);
    o.I(71, g.label.anchor == TextAnchor::BottomRight ? 9 : 7).I(72, 1);
    o.G(1, Text(g.label.text, true));
    return leader;
}

}  // namespace

bool WrittenAsLeader(const DimGraphic& g) {
    return g.form == DimForm::Leader || g.form == DimForm::Radius || g.form == DimForm::Diameter;
}

namespace {

// LibreCAD draws every dimension, ours too, at the header's $DIMTXT x $DIMSCALE (2.5 and 1 when
// the header has none) and takes no dimension style: the user is told when that is far from
// the size ours are written at, as the header stays the drawing's.
void Splicer::NoteLibreCadSize(DxfWriteSummary& summary) const {
    if (summary.dimensions + summary.leaders == 0 || !(z_.text > 0)) return;
    const double header = (d_.dimtxt > 0 ? d_.dimtxt : 2.5) * (d_.dimscale > 0 ? d_.dimscale : 1.0);
    if (!std::isfinite(header) || (header >= 0.5 * z_.text && header <= 2.0 * z_.text)) return;
    char text[256];
    std::snprintf(text, sizeof text,
                  "LibreCAD draws every dimension at the header's size (%.6g) whatever its style, so "
                  "there the dimensions written %.6g high look %s; other readers draw them as written",
                  header, z_.text, header < z_.text ? "smaller" : "larger");
    AddNote(summary.notes, "librecad-dimension-size", text, d_.path);
}

DxfPieces Splicer::Build(const std::vector<DimGraphic>& dims, DxfWriteSummary& summary) {
    Out entities(d_.crlf), blocks(d_.crlf), records(d_.crlf), layers(d_.crlf);
    std::set<std::string> wanted;
    for (const DimGraphic& g : dims) {
        std::string layer = LayerName(g.layer);
        wanted.insert(layer);
        if (WrittenAsLeader(g)) {
            summary.written.push_back({g.id, LeaderEntities(entities, g, layer), layer});
            ++summary.leaders;
            continue;
        }
        std::string name = "*D" + std::to_string(++anon_);
        DimensionBlock(blocks, records, g, name);
        summary.written.push_back({g.id, DimensionEntity(entities, g, name, layer), layer});
        ++summary.dimensions;
    }
    if (!dims.empty()) wanted.insert("0");
    NoteLibreCadSize(summary);
    for (const std::string& name : wanted) {
        if (LayerExists(name)) continue;
        layers.G(0, "LAYER");
        if (modern_) {
            layers.G(5, NewHandle());
            if (!d_.splice.layerTableHandle.empty()) layers.G(330, d_.splice.layerTableHandle);
            layers.G(100, "AcDbSymbolTableRecord").G(100, "AcDbLayerTableRecord");
        }
        layers.G(2, name).I(70, 0).I(62, 7).G(6, continuous_);
    }

    // Everything to put in, by offset; at equal offsets by order (see TextRepair), then as
    // pushed. A new section goes after the ENDSEC that closes a section left open at its place.
    const int kNewSection = 4;
    struct Insert {
        size_t at;
        int order;
        std::string text;
    };
    std::vector<Insert> inserts;
    std::vector<std::pair<TextSpan, std::string>> replaces;
    const SpliceMap& sp = d_.splice;
    // Tables the drawing lacks are made whole here and go at the end of TABLES.
    std::string newTables;
    auto newTable = [&](const char* name, const char* subclass, std::string entries) {
        Out table(d_.crlf), end(d_.crlf);
        table.G(0, "TABLE").G(2, name);
        if (modern_) table.G(5, NewHandle()).G(100, "AcDbSymbolTable");
        table.I(70, 1);
        if (modern_ && subclass) table.G(100, subclass);
        end.G(0, "ENDTAB");
        newTables += table.Take() + entries + end.Take();
    };
    if (!layers.Empty()) {
        if (sp.layerTableEnd != std::string_view::npos) inserts.push_back({sp.layerTableEnd, 0, layers.Take()});
        else newTable("LAYER", nullptr, layers.Take());
    }
    if (!dims.empty()) {
        const DimStyleEntry* earlier = nullptr;
        for (const DimStyleEntry& s : d_.dimstyles)
            if (AsciiUpper(s.name) == dimstyle_) earlier = &s;
        Out style(d_.crlf);
        OwnDimStyle(style, earlier ? earlier->handle : std::string());
        if (earlier) replaces.push_back({earlier->span, style.Take()});
        else if (sp.dimstyleTableEnd != std::string_view::npos) inserts.push_back({sp.dimstyleTableEnd, 0, style.Take()});
        else newTable("DIMSTYLE", "AcDbDimStyleTable", style.Take());
    }
    if (!newTables.empty()) {
        if (sp.tablesEnd != std::string_view::npos) {
            inserts.push_back({sp.tablesEnd, 2, newTables});
        } else {
            Out s(d_.crlf), e(d_.crlf);
            s.G(0, "SECTION").G(2, "TABLES");
            e.G(0, "ENDSEC");
            // TABLES go before the first BLOCKS or ENTITIES section.
            size_t at = std::min(sp.blocksBegin, sp.entitiesBegin);
            inserts.push_back({at, kNewSection, s.Take() + newTables + e.Take()});
        }
    }
    if (!records.Empty() && sp.blockRecordTableEnd != std::string_view::npos)
        inserts.push_back({sp.blockRecordTableEnd, 0, records.Take()});
    else if (!records.Empty())
        AddNote(summary.notes, "writer-no-block-records",
                "the drawing has no BLOCK_RECORD table; dimension blocks are not registered",
                d_.path);
    if (!blocks.Empty()) {
        if (sp.blocksEnd != std::string_view::npos) {
            inserts.push_back({sp.blocksEnd, 2, blocks.Take()});
        } else {
            Out s(d_.crlf), e(d_.crlf);
            s.G(0, "SECTION").G(2, "BLOCKS");
            e.G(0, "ENDSEC");
            inserts.push_back({sp.entitiesBegin, kNewSection, s.Take() + blocks.Take() + e.Take()});
        }
    }
    inserts.push_back({sp.entitiesEnd, 0, entities.Take()});
    bool needEof = sp.eof == std::string_view::npos;
    // What the reader passed over or found missing is mended too.
    for (const TextRepair& r : sp.repairs) {
        if (r.end > r.begin) replaces.push_back({TextSpan{r.begin, r.end}, r.text});
        else inserts.push_back({r.begin, r.order, r.text});
    }
    // $HANDSEED last, once every new handle is handed out.
    Out header(d_.crlf);
    auto headerVar = [&](const TextSpan& span, const char* var, int code, const std::string& value) {
        Out v(d_.crlf);
        v.G(code, value);
        if (span.Found()) replaces.push_back({span, v.Take()});
        else header.G(9, var).G(code, value);
    };
    if (handles_ && next_ > std::max<uint64_t>(d_.handseed, 1))
        headerVar(sp.handseedValue, "$HANDSEED", 5, Hex(next_));
    if (!header.Empty()) {
        if (sp.headerEnd != std::string_view::npos) {
            inserts.push_back({sp.headerEnd, 0, header.Take()});
        } else {
            Out section(d_.crlf);
            section.G(0, "SECTION").G(2, "HEADER");
            inserts.push_back({0, kNewSection, section.Take() + header.Take() + [&] {
                                  Out e(d_.crlf);
                                  e.G(0, "ENDSEC");
                                  return e.Take();
                              }()});
        }
    }

    // Assemble: replacements are spans, insertions points; neither overlaps another. An
    // insertion at the start of a replaced span goes before it. The texts move into the result
    // (a deque, so the pieces' views into them stay valid as it grows).
    DxfPieces result;
    std::vector<std::tuple<size_t, size_t, int, const std::string*>> ordered;
    for (auto& [span, text] : replaces) {
        result.texts.push_back(std::move(text));
        ordered.emplace_back(span.begin, span.end, kNewSection + 1, &result.texts.back());
    }
    for (auto& [at, order, text] : inserts) {
        result.texts.push_back(std::move(text));
        ordered.emplace_back(at, at, order, &result.texts.back());
    }
    std::stable_sort(ordered.begin(), ordered.end(), [](const auto& a, const auto& b) {
        return std::get<0>(a) != std::get<0>(b) ? std::get<0>(a) < std::get<0>(b) : std::get<2>(a) < std::get<2>(b);
    });
    const std::string_view source(d_.source);
    size_t pos = 0;
    for (auto& [begin, end, order, text] : ordered) {
        if (begin > pos) result.pieces.push_back(source.substr(pos, begin - pos));
        if (!text->empty()) result.pieces.push_back(*text);
        pos = end;
    }
    if (pos < source.size()) result.pieces.push_back(source.substr(pos));
    if (needEof) {
        // A blank line the file ends with would now stand where a group code belongs.
        while (!result.pieces.empty()) {
            std::string_view& last = result.pieces.back();
            size_t keep = last.find_last_not_of(" \t\r\n");
            if (keep != std::string_view::npos) {
                last = last.substr(0, keep + 1);
                break;
            }
            result.pieces.pop_back();
        }
        Out e(d_.crlf);
        e.G(0, "EOF");
        result.texts.push_back((result.pieces.empty() ? "" : (d_.crlf ? "\r\n" : "\n")) + e.Take());
        result.pieces.push_back(result.texts.back());
    }
    return result;
}

}  // namespace

DxfPieces BuildDimensionedDxfPieces(const DxfDrawing& input, const std::vector<DimGraphic>& dims,
                                    const DimSizes& sizes, DxfWriteSummary* summary) {
    DxfWriteSummary local;
    DxfWriteSummary& said = summary ? *summary : local;
    Splicer s(input, sizes);
    DxfPieces pieces = s.Build(dims, said);
    if (!input.binary) return pieces;
    if (!input.Modern())
        AddNote(said.notes, "librecad-binary-r12",
                "the output is binary DXF R12 as its input was: LibreCAD 2.2 opens binary DXF from R13 on "
                "only; ezdxf and other readers open it",
                input.path);
    // A binary drawing is written back in binary: its groups are the text's, encoded again.
    DxfPieces binary;
    binary.texts.push_back(BinaryFromAsciiDxf(pieces.pieces, input.binaryForm));
    binary.pieces.push_back(binary.texts.back());
    return binary;
}

std::string DxfPieces::Text() const {
    size_t total = 0;
    for (std::string_view p : pieces) total += p.size();
    std::string out;
    out.reserve(total);
    for (std::string_view p : pieces) out += p;
    return out;
}

std::string BuildDimensionedDxf(const DxfDrawing& input, const std::vector<DimGraphic>& dims,
                                const DimSizes& sizes, DxfWriteSummary* summary) {
    return BuildDimensionedDxfPieces(input, dims, sizes, summary).Text();
}

std::string NewDxfOfHost(const vex::Host& host) {
    Out o(false);
    o.G(999, "drawn by vexhost from a scene");
    o.G(0, "SECTION").G(2, "HEADER").G(9, "$ACADVER").G(1, "AC1009").G(9, "$CLAYER").G(8, "0");
    // The header is ours: its dimension sizes are the host's, which LibreCAD draws every
    // dimension at.
    const DimSizes sizes = SizesOfHost(host);
    o.G(9, "$DIMTXT").G(40, sizes.text).G(9, "$DIMASZ").G(40, sizes.arrow);
    o.G(0, "ENDSEC");
    o.G(0, "SECTION").G(2, "TABLES");
    o.G(0, "TABLE").G(2, "LTYPE").I(70, 2);
    o.G(0, "LTYPE").G(2, "CONTINUOUS").I(70, 0).G(3, "Solid line").I(72, 65).I(73, 0).G(40, 0.0);
    o.G(0, "LTYPE").G(2, "CENTER").I(70, 0).G(3, "Center ____ _ ____ _").I(72, 65).I(73, 4)
        .G(40, 50.8).G(49, 31.75).G(49, -6.35).G(49, 6.35).G(49, -6.35);
    o.G(0, "ENDTAB");
    o.G(0, "TABLE").G(2, "LAYER").I(70, 3);
    o.G(0, "LAYER").G(2, "0").I(70, 0).I(62, 7).G(6, "CONTINUOUS");
    o.G(0, "LAYER").G(2, "HOLE").I(70, 0).I(62, 3).G(6, "CONTINUOUS");
    o.G(0, "LAYER").G(2, "CENTER").I(70, 0).I(62, 1).G(6, "CENTER");
    o.G(0, "ENDTAB");
    o.G(0, "TABLE").G(2, "STYLE").I(70, 1);
    o.G(0, "STYLE").G(2, "STANDARD").I(70, 0).G(40, 0.0).G(41, 1.0).G(50, 0.0).I(71, 0)
        .G(42, 2.5).G(3, "txt").G(4, "");
    o.G(0, "ENDTAB");
    o.G(0, "TABLE").G(2, "DIMSTYLE").I(70, 1);
    o.G(0, "DIMSTYLE").G(2, "STANDARD").I(70, 0);
    o.G(0, "ENDTAB");
    o.G(0, "ENDSEC");
    o.G(0, "SECTION").G(2, "BLOCKS").G(0, "ENDSEC");
    o.G(0, "SECTION").G(2, "ENTITIES");
    for (int32_t id : host.SegmentIds()) {
        const vex::Segment* seg = host.FindSegment(id);
        if (!seg || seg->type == vex::kDimensionSegmentType) continue;
        bool hole = std::find(seg->attributes.begin(), seg->attributes.end(), vex::kHoleAttribute) !=
                    seg->attributes.end();
        bool centre = std::find(seg->attributes.begin(), seg->attributes.end(),
                                vex::kCentreLineAttribute) != seg->attributes.end();
        std::string layer = hole ? "HOLE" : centre ? "CENTER" : "0";
        const std::vector<int32_t>& els = seg->elements;
        auto at = [&](size_t i, int step) -> const VexFigure* {
            long j = static_cast<long>(i) + step;
            long n = static_cast<long>(els.size());
            if (j < 0 || j >= n) {
                if (!seg->closed || n < 2) return nullptr;
                j = (j + n) % n;
            }
            return host.FindFigure(els[static_cast<size_t>(j)]);
        };
        for (size_t i = 0; i < els.size(); ++i) {
            const VexFigure* f = host.FindFigure(els[i]);
            if (!f) continue;
            switch (f->kind) {
            case VEX_FIG_LINE:
            case VEX_FIG_CHAMFER: {
                // The host runs a line on to the corner a fillet or chamfer cuts off; the
                // picture stops it where the fillet or chamfer begins.
                Vec2 a{f->u.line.x1, f->u.line.y1}, b{f->u.line.x2, f->u.line.y2};
                const VexFigure* prev = f->kind == VEX_FIG_LINE ? at(i, -1) : nullptr;
                const VexFigure* next = f->kind == VEX_FIG_LINE ? at(i, +1) : nullptr;
                if (prev && prev->kind == VEX_FIG_FILLET) a = {prev->u.arc.ex, prev->u.arc.ey};
                if (prev && prev->kind == VEX_FIG_CHAMFER) a = {prev->u.line.x2, prev->u.line.y2};
                if (next && next->kind == VEX_FIG_FILLET) b = {next->u.arc.sx, next->u.arc.sy};
                if (next && next->kind == VEX_FIG_CHAMFER) b = {next->u.line.x1, next->u.line.y1};
                o.G(0, "LINE").G(8, layer).P(10, a).P(11, b);
                break;
            }
            case VEX_FIG_CIRCLE:
                o.G(0, "CIRCLE").G(8, layer).P(10, {f->u.circle.cx, f->u.circle.cy}).G(40, f->u.circle.r);
                break;
            case VEX_FIG_ARC:
            case VEX_FIG_FILLET: {
                const auto& a = f->u.arc;
                double s = std::atan2(a.sy - a.cy, a.sx - a.cx) * 180.0 / std::numbers::pi;
                double en = std::atan2(a.ey - a.cy, a.ex - a.cx) * 180.0 / std::numbers::pi;
                if (f->direction == VEX_ARC_CLOCKWISE) std::swap(s, en);
                o.G(0, "ARC").G(8, layer).P(10, {a.cx, a.cy}).G(40, a.r).G(50, s).G(51, en);
                break;
            }
            case VEX_FIG_POINT:
                o.G(0, "POINT").G(8, layer).P(10, {f->u.point.x, f->u.point.y});
                break;
            default: break;
            }
        }
    }
    o.G(0, "ENDSEC").G(0, "EOF");
    return o.Take();
}

}  // namespace drawingio
