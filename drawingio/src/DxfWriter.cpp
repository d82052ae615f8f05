// The DXF splice. The input text is copied unchanged except at a few places the reader noted:
// new LAYER, STYLE, APPID and BLOCK_RECORD entries before their ENDTAB, the dimension blocks
// before the BLOCKS section's ENDSEC, the entities before the ENTITIES section's ENDSEC, our own
// dimension style "MENSOR" before the DIMSTYLE table's ENDTAB (or over an earlier MENSOR
// entry), the values of $HANDSEED, $EXTMIN and $EXTMAX, and what an earlier run of ours wrote,
// which a run that replaces it takes out. The drawing's own $DIM* values and styles are left as
// they are, so its existing dimensions look as before. Files from R13 on get handles counted up
// from $HANDSEED, owners and subclass markers; R12 files get handles only when they use them,
// and their callouts are drawn with lines, a solid and a text in a block of their own because
// R12 has no LEADER.
#include "drawingio/DxfWriter.h"
#include "drawingio/AsciiCase.h"
#include "drawingio/BinaryDxf.h"
#include "drawingio/DrawingDimStyle.h"
#include "drawingio/DxfTokenizer.h"
#include "drawingio/HostDrawing.h"
#include "drawingio/OwnWork.h"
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

// Uses the shortest text that reads back to the same double, and adds ".0" when neither a point
// nor an exponent marks it as real: 5 gives "5.0", while 100000 comes out as "1e+05" and is left
// so.
std::string Num(double v) {
    if (!std::isfinite(v)) v = 0.0;
    // Besides dropping rounding dust, this turns a negative zero into a plain one, so "-0.0" is
    // not written.
    if (std::fabs(v) < 1e-12) v = 0.0;
    char buf[64];
    auto [ptr, ec] = std::to_chars(buf, buf + sizeof buf, v);
    if (ec != std::errc()) return "0";
    std::string s(buf, ptr);
    if (s.find_first_of(".e") == std::string::npos) s += ".0";
    return s;
}

// Upper-case digits without prefix or padding, the form DXF handles take: 255 gives "FF".
std::string Hex(uint64_t v) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%llX", static_cast<unsigned long long>(v));
    return buf;
}

// Groups in the file's line ends. Every entity begun while a tag is set ends with it (our XDATA).
class Out {
public:
    explicit Out(bool crlf) : eol_(crlf ? "\r\n" : "\n") {}
    Out& G(int code, const std::string& value) {
        if (code == 0) {
            EndEntity();
            open_ = true;
        }
        char buf[16];
        auto [end, ec] = std::to_chars(buf, buf + sizeof buf, code);
        const size_t n = ec == std::errc() ? static_cast<size_t>(end - buf) : 0;
        if (n < 3) s_.append(3 - n, ' ');
        s_.append(buf, n);
        s_ += eol_;
        s_ += value;
        s_ += eol_;
        return *this;
    }
    Out& G(int code, double v) { return G(code, Num(v)); }
    Out& I(int code, long v) { return G(code, std::to_string(v)); }
    Out& P(int code, Vec2 p) { return G(code, p.x).G(code + 10, p.y).G(code + 20, 0.0); }
    // The XDATA the entities begun from now on end with; empty: none.
    void Tag(std::string xdata) {
        EndEntity();
        tag_ = std::move(xdata);
    }
    std::string Take() {
        EndEntity();
        return std::move(s_);
    }
    bool Empty() const { return s_.empty(); }

private:
    void EndEntity() {
        if (open_) s_ += tag_;
        open_ = false;
    }
    std::string s_;
    std::string tag_;
    bool open_ = false;
    const char* eol_;
};

// The point an entity of ours measures from: a linear dimension's first measured point, an
// ordinate's feature, a callout's arrow tip. A later run replaces what stands on its pick.
Vec2 FeaturePoint(const DimGraphic& g) {
    if (g.form == DimForm::Drawn) return g.anchor ? *g.anchor : g.lines.empty() ? g.label.at : g.lines.front()[0];
    if (!g.leader.empty()) return g.leader.front();
    return g.form == DimForm::Leader ? g.label.at : g.p13;
}

// The DIMSTYLE groups our style writes, in this order; R12 knows only the first ones.
constexpr int kStyleCodes[] = {3,   4,   5,   6,   7,   40,  41,  42,  43,  44,  45,  46,  47,  48,  140,
                               141, 142, 143, 144, 145, 146, 147, 71,  72,  73,  74,  75,  76,  77,  78,
                               170, 171, 172, 173, 174, 175, 176, 177, 178, 49,  148, 79,  179, 270, 271,
                               272, 273, 274, 275, 276, 277, 278, 279, 280, 281, 282, 283, 284, 285, 286,
                               287, 288, 289, 340, 341, 342, 343, 344, 371, 372};
bool InR12Style(int code) { return code < 179 && code != 48 && code != 49 && code != 79 && code != 148; }

class Splicer {
public:
    Splicer(const DxfDrawing& d, const DimSizes& z, const DxfWriteOptions& options)
        : d_(d), z_(z), options_(options), style_(DimStyleOfDrawing(d)) {
        modern_ = d.Modern();
        utf8_ = d.Utf8Text();
        handles_ = modern_ || d.handseed > 0;
        next_ = std::max<uint64_t>(d.handseed, d.splice.maxHandle + 1);
        if (next_ == 0) next_ = 1;
        anon_ = d.splice.maxAnonymousDimension;
        for (const Block& b : d.blocks) {
            const std::string& name = d.Name(b.name);
            if (IsOwnCalloutBlock(name))
                callouts_ = std::max(callouts_, std::atol(name.c_str() + kOwnCalloutBlock.size()));
            if (IsOwnDrawingBlock(name))
                drawings_ = std::max(drawings_, std::atol(name.c_str() + kOwnDrawingBlock.size()));
        }
        continuous_ = ChooseContinuous();
        colourLines_ = style_.Colour(176);
        colourExtensions_ = style_.Colour(177);
        colourTexts_ = style_.Colour(178);
        currentLayer_ = LayerOfNewEntities(d, options);
    }

    DxfPieces Build(const std::vector<DimGraphic>& dims, DxfWriteSummary& summary);
    void NoteLibreCadSize(const std::vector<DimGraphic>& dims, DxfWriteSummary& summary) const;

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
        if (hostLayer == 0) return currentLayer_;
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
    std::string Tag(const DimGraphic& g) const;

    void BlockEntityLine(Out& o, const std::string& owner, Vec2 a, Vec2 b, int colour) {
        Owned(o, owner, "AcDbLine", "0", colour);
        o.P(10, a).P(11, b);
    }
    void Solid(Out& o, const std::string& owner, const std::array<Vec2, 3>& t, const std::string& layer, int colour) {
        o.G(0, "SOLID");
        Owned(o, owner, "AcDbTrace", layer, colour);
        o.P(10, t[0]).P(11, t[1]).P(12, t[2]).P(13, t[2]);
    }
    void TextEntity(Out& o, const std::string& owner, const DimLabel& l, const std::string& layer, int colour) {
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
        const double th = l.height > 0 ? l.height : z_.text;
        double w = TextWidth(l.text, th);
        double c = std::cos(l.rotation), s = std::sin(l.rotation);
        Vec2 mid = l.middle;
        Vec2 start{mid.x - c * w / 2 + s * th / 2, mid.y - s * w / 2 - c * th / 2};
        o.G(0, "TEXT");
        Owned(o, owner, "AcDbText", layer, colour);
        o.P(10, start).G(40, th).G(1, Text(l.text, false));
        if (std::fabs(deg) > 1e-9) o.G(50, deg);
        o.G(7, std::string(kOwnTextStyle));
        if (h) o.I(72, h);
        o.P(11, l.at);
        if (modern_) o.G(100, "AcDbText");
        o.I(73, v);
    }
    // The lines, arrowheads and text of a graphic, as the entities of a block.
    void BlockContents(Out& o, const std::string& owner, const DimGraphic& g) {
        for (size_t i = 0; i < g.lines.size(); ++i) {
            o.G(0, "LINE");
            const bool extension = i < g.extension.size() && g.extension[i];
            BlockEntityLine(o, owner, g.lines[i][0], g.lines[i][1], extension ? colourExtensions_ : colourLines_);
        }
        for (const auto& arrow : g.arrows) Solid(o, owner, arrow, "0", colourLines_);
        TextEntity(o, owner, g.label, "0", colourTexts_);
    }

    void OwnDimStyle(Out& o, const std::string& handle);
    void OwnTextStyle(Out& o, const std::string& handle);
    std::string BlockRecordHandle(const std::string& name) const {
        for (const TableEntry& r : d_.blockRecords)
            if (!name.empty() && AsciiUpper(r.name) == AsciiUpper(name)) return r.handle;
        return {};
    }
    // Each returns the handle of the entity that stands for the dimension ("" without handles).
    std::string DimensionEntity(Out& o, const DimGraphic& g, const std::string& block, const std::string& layer);
    // A BLOCK's head (and its BLOCK_RECORD); returns the record's handle ("" in R12).
    std::string BlockBegin(Out& blocks, Out& records, const std::string& name, int flags, Vec2 base);
    void BlockEnd(Out& blocks, const std::string& record);
    void DimensionBlock(Out& blocks, Out& records, const DimGraphic& g, const std::string& name, int flags);
    void DrawnBlock(Out& o, Out& blocks, Out& records, const std::vector<const DimGraphic*>& group,
                    const std::string& layer);
    std::string LeaderEntities(Out& o, Out& blocks, Out& records, const DimGraphic& g, const std::string& layer);
    // The handle the next entity written gets.
    std::string NextHandle() const { return handles_ ? Hex(next_) : std::string(); }
    bool ExtentsGrown(const std::vector<DimGraphic>& dims, Vec2& lo, Vec2& hi) const;

    const DxfDrawing& d_;
    DimSizes z_;
    const DxfWriteOptions& options_;
    DrawingDimStyle style_;
    bool modern_ = false, utf8_ = false, handles_ = false;
    uint64_t next_ = 1;
    int anon_ = 0;
    long callouts_ = 0;  // the greatest n of a "MENSOR_Cn" block
    long drawings_ = 0;  // the greatest n of a "MENSOR_Tn" block
    const std::string dimstyle_{kOwnDimStyle};
    std::string continuous_;
    std::string currentLayer_;  // where entities on the host's current layer go
    int colourLines_ = 0, colourExtensions_ = 0, colourTexts_ = 0;
    int styleDecimals_ = -1;      // DIMDEC of our style: the decimals most of our dimensions show
    std::string textStyleHandle_;  // of our text style (R13 on)
};

// Our XDATA: the kind and the feature point (a later run replaces what stands on its pick), and
// for a dimension whose decimals are not our style's, those decimals as an override (ACAD DSTYLE).
std::string Splicer::Tag(const DimGraphic& g) const {
    Out x(d_.crlf);
    if (modern_ && g.form != DimForm::Leader && !WrittenAsLeader(g) && g.decimals >= 0 && g.decimals != styleDecimals_)
        x.G(1001, "ACAD").G(1000, "DSTYLE").G(1002, "{").I(1070, 271).I(1070, g.decimals).G(1002, "}");
    const Vec2 p = FeaturePoint(g);
    // A line or text the command drew (a hole table, tags) is ours as a drawing.
    const std::string kind = g.form == DimForm::Drawn ? "drawing" : vex::DimensionKindName(g.kind);
    x.G(1001, std::string(kOwnApplication)).G(1000, kind);
    x.G(1010, p.x).G(1020, p.y).G(1030, 0.0);
    return x.Take();
}

// Our dimension style: a copy of the drawing's current one with the sizes our dimensions are
// drawn with (no DIMSCALE), our decimals, trailing zeros shown, decimal units, the text above
// the line and aligned with it, the value as measured (no rounding, factor, suffix, alternate
// units or tolerances), the drawing's separator, leading zeros, arrowheads and colours.
void Splicer::OwnDimStyle(Out& o, const std::string& handle) {
    std::map<int, std::string> g = style_.groups;
    const double scale = [&] {
        const double s = style_.Real(40).value_or(1.0);
        return s > 0 ? s : 1.0;
    }();
    for (int code : {43, 46, 49, 141})  // lengths drawn at DIMSCALE, which ours drop
        if (auto v = style_.Real(code)) g[code] = Num(*v * scale);
    if (style_.Real(142).value_or(0.0) > 0) g[142] = Num(z_.arrow / 2);
    g[40] = Num(1.0);
    g[41] = Num(z_.arrow);
    g[42] = Num(z_.extOffset);
    g[44] = Num(z_.extBeyond);
    g[140] = Num(z_.text);
    g[147] = Num(z_.gap);
    for (int code : {71, 72, 73, 74, 75, 76, 145, 170, 280, 281, 282}) g[code] = "0";
    g[77] = "1";
    g[144] = Num(1.0);
    g.erase(3);
    g.erase(45);
    g[78] = std::to_string(style_.Int(78).value_or(0) & ~8L);
    g[277] = "2";
    if (styleDecimals_ >= 0) g[271] = std::to_string(styleDecimals_);
    // The arrowheads and the text style by name (R12) or by handle.
    g.erase(5); g.erase(6); g.erase(7);
    if (!modern_) {
        if (!style_.arrowBlock.empty()) g[5] = style_.arrowBlock;
        if (!style_.firstArrowBlock.empty()) g[6] = style_.firstArrowBlock;
        if (!style_.secondArrowBlock.empty()) g[7] = style_.secondArrowBlock;
    } else {
        if (!textStyleHandle_.empty()) g[340] = textStyleHandle_;
        const std::pair<int, const std::string*> blocks[] = {{341, &style_.leaderArrowBlock},
                                                             {342, &style_.arrowBlock},
                                                             {343, &style_.firstArrowBlock},
                                                             {344, &style_.secondArrowBlock}};
        for (const auto& [code, name] : blocks)
            if (std::string h = BlockRecordHandle(*name); !h.empty()) g[code] = h;
    }
    o.G(0, "DIMSTYLE");
    if (modern_) {
        o.G(105, handle.empty() ? NewHandle() : handle);
        if (!d_.splice.dimstyleTableHandle.empty()) o.G(330, d_.splice.dimstyleTableHandle);
        o.G(100, "AcDbSymbolTableRecord").G(100, "AcDbDimStyleTableRecord");
    }
    o.G(2, dimstyle_).I(70, 0);
    for (int code : kStyleCodes) {
        auto it = g.find(code);
        if (it == g.end() || (!modern_ && !InR12Style(code))) continue;
        o.G(code, it->second);
    }
}

// Our text style: a copy of the one the drawing's dimensions are written in (else STANDARD), of
// no fixed height, so that our texts look like the drawing's and are known as ours.
void Splicer::OwnTextStyle(Out& o, const std::string& handle) {
    const TableEntry* source = nullptr;
    for (const char* wanted : {style_.textStyle.c_str(), "STANDARD"})
        for (const TableEntry& s : d_.textStyles)
            if (!source && *wanted && AsciiUpper(s.name) == AsciiUpper(wanted)) source = &s;
    std::vector<std::pair<int, std::string>> kept;
    if (source && source->span.Found()) {
        DxfTokenizer t(std::string_view(d_.source).substr(source->span.begin, source->span.end - source->span.begin));
        DxfPair p;
        bool inGroup = false;
        t.Next(p);  // "0 STYLE"
        while (t.Next(p)) {
            if (p.code == 102) inGroup = TrimBlanks(p.value).substr(0, 1) == "{";
            if (inGroup || p.code == 102) continue;
            if (p.code == 3 || p.code == 4 || p.code == 41 || p.code == 50 || p.code == 71 || p.code >= 1000)
                kept.emplace_back(p.code, std::string(TrimBlanks(p.value)));
        }
    }
    const auto has = [&](int code) {
        return std::any_of(kept.begin(), kept.end(), [&](const auto& g) { return g.first == code; });
    };
    o.G(0, "STYLE");
    if (modern_) {
        o.G(5, handle);
        if (!d_.splice.styleTableHandle.empty()) o.G(330, d_.splice.styleTableHandle);
        o.G(100, "AcDbSymbolTableRecord").G(100, "AcDbTextStyleTableRecord");
    }
    o.G(2, std::string(kOwnTextStyle)).I(70, 0).G(40, 0.0);
    if (!has(41)) o.G(41, 1.0);
    for (const auto& [code, value] : kept)
        if (code < 1000 && code != 3 && code != 4) o.G(code, value);
    o.G(42, z_.text);
    o.G(3, has(3) ? std::find_if(kept.begin(), kept.end(), [](const auto& g) { return g.first == 3; })->second : "txt");
    o.G(4, has(4) ? std::find_if(kept.begin(), kept.end(), [](const auto& g) { return g.first == 4; })->second : "");
    for (const auto& [code, value] : kept)
        if (code >= 1000) o.G(code, value);
}

std::string Splicer::DimensionEntity(Out& o, const DimGraphic& g, const std::string& block,
                                     const std::string& layer) {
    int type = 0;
    switch (g.form) {
    case DimForm::Linear: type = 0; break;
    case DimForm::OrdinateX: type = 6 | 64; break;
    case DimForm::OrdinateY: type = 6; break;
    case DimForm::Radius: type = 4; break;
    case DimForm::Diameter: type = 3; break;
    case DimForm::Leader:
    case DimForm::Drawn: return {};
    }
    const std::string handle = NextHandle();
    o.G(0, "DIMENSION");
    Owned(o, d_.splice.modelSpaceHandle, "AcDbDimension", layer);
    o.G(2, block);
    o.P(10, g.p10).P(11, g.label.middle);
    o.I(70, type | 32);
    if (modern_) o.I(71, 5);
    // The value shown as the measurement, so that it follows when the geometry is edited: no
    // text, or the note around "<>". R12 holds no decimals for it, so it keeps the text.
    if (!modern_ || !g.measured) o.G(1, Text(g.label.text, false));
    else if (!g.note.empty()) o.G(1, Text(g.note + L"<>", false));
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
    case DimForm::Leader:
    case DimForm::Drawn: break;
    }
    return handle;
}

std::string Splicer::BlockBegin(Out& blocks, Out& records, const std::string& name, int flags, Vec2 base) {
    std::string record;
    if (modern_) {
        record = NewHandle();
        records.G(0, "BLOCK_RECORD").G(5, record);
        if (!d_.splice.blockRecordTableHandle.empty()) records.G(330, d_.splice.blockRecordTableHandle);
        records.G(100, "AcDbSymbolTableRecord").G(100, "AcDbBlockTableRecord").G(2, name).G(340, "0");
    }
    blocks.G(0, "BLOCK");
    Owned(blocks, record, "AcDbBlockBegin", "0");
    blocks.G(2, name).I(70, flags).P(10, base).G(3, name).G(1, "");
    return record;
}

void Splicer::BlockEnd(Out& blocks, const std::string& record) {
    blocks.G(0, "ENDBLK");
    Owned(blocks, record, "AcDbBlockEnd", "0");
}

void Splicer::DimensionBlock(Out& blocks, Out& records, const DimGraphic& g, const std::string& name, int flags) {
    const std::string record = BlockBegin(blocks, records, name, flags, {0, 0});
    BlockContents(blocks, record, g);
    BlockEnd(blocks, record);
}

// The lines and texts the command drew in one segment (a hole table with its tags and datum
// mark) as a block of their own, inserted where they stand: its base and insertion point is
// the point of the part they belong to (the table's datum), so that a later run knows where
// they belong also when a re-save dropped our XDATA, and no reader takes them for part
// geometry. The block's entities take the insert's layer and colour.
void Splicer::DrawnBlock(Out& o, Out& blocks, Out& records, const std::vector<const DimGraphic*>& group,
                         const std::string& layer) {
    const Vec2 base = FeaturePoint(*group.front());
    const std::string name = std::string(kOwnDrawingBlock) + std::to_string(++drawings_);
    const std::string record = BlockBegin(blocks, records, name, 0, base);
    for (const DimGraphic* g : group) {
        for (const auto& line : g->lines) {
            blocks.G(0, "LINE");
            BlockEntityLine(blocks, record, line[0], line[1], 0);
        }
        if (!g->label.text.empty()) TextEntity(blocks, record, g->label, "0", 0);
    }
    BlockEnd(blocks, record);
    o.G(0, "INSERT");
    Owned(o, d_.splice.modelSpaceHandle, "AcDbBlockReference", layer);
    o.G(2, name).P(10, base);
}

std::string Splicer::LeaderEntities(Out& o, Out& blocks, Out& records, const DimGraphic& g, const std::string& layer) {
    if (!modern_) {
        // R12 has no LEADER: the callout's lines, arrowhead and text in a block of their own,
        // inserted where they stand, so that no reader takes them for the part's geometry.
        const std::string name = std::string(kOwnCalloutBlock) + std::to_string(++callouts_);
        DimensionBlock(blocks, records, g, name, 0);
        const std::string insert = NextHandle();
        o.G(0, "INSERT");
        Owned(o, d_.splice.modelSpaceHandle, "AcDbBlockReference", layer);
        o.G(2, name).P(10, {0, 0});
        return insert;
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
    o.G(100, "AcDbEntity").G(8, layer);
    if (colourTexts_ > 0 && colourTexts_ < 256) o.I(62, colourTexts_);
    o.G(100, "AcDbMText");
    // A reference width the text fits in with room to spare in any reader's font: ezdxf wraps an
    // MTEXT of width 0 at every blank ("4-SLOT 10 x 5" a word a line).
    o.P(10, g.label.at).G(40, z_.text).G(41, 1.5 * TextWidth(g.label.text, z_.text));
    o.I(71, g.label.anchor == TextAnchor::BottomRight ? 9 : 7).I(72, 1);
    o.G(1, Text(g.label.text, true));
    o.G(7, std::string(kOwnTextStyle));
    return leader;
}

// The box of the drawing's stated extents grown to hold the new dimensions; false when they
// were not set (ezdxf's 1e20 of a drawing never measured) or already hold them.
bool Splicer::ExtentsGrown(const std::vector<DimGraphic>& dims, Vec2& lo, Vec2& hi) const {
    const auto read = [](const HeaderVariable& v, Vec2& p) {
        bool x = false, y = false;
        for (const auto& [code, value] : v.values) {
            if (code != 10 && code != 20) continue;
            auto r = ParseReal(value);
            if (!r || !std::isfinite(*r) || std::fabs(*r) >= 1e19) return false;
            (code == 10 ? p.x : p.y) = *r;
            (code == 10 ? x : y) = true;
        }
        return x && y;
    };
    if (dims.empty() || !read(d_.extMin, lo) || !read(d_.extMax, hi) || lo.x > hi.x || lo.y > hi.y) return false;
    const Vec2 lo0 = lo, hi0 = hi;
    auto add = [&](Vec2 p) {
        lo = {std::min(lo.x, p.x), std::min(lo.y, p.y)};
        hi = {std::max(hi.x, p.x), std::max(hi.y, p.y)};
    };
    for (const DimGraphic& g : dims) {
        for (const auto& l : g.lines) add(l[0]), add(l[1]);
        for (const auto& a : g.arrows) add(a[0]), add(a[1]), add(a[2]);
        if (g.label.text.empty()) continue;  // a line the command drew has no text
        // The text's box from its anchor, in a CAD program's stroke font, which runs about a
        // third wider than the picture's, with room for its ascenders and descenders.
        const DimLabel& l = g.label;
        const double th = l.height > 0 ? l.height : z_.text;
        const double w = TextWidth(l.text, th) * 4.0 / 3.0;
        double x0 = -w / 2, y0 = 0.0;
        switch (l.anchor) {
        case TextAnchor::BottomCentre: break;
        case TextAnchor::BottomLeft: x0 = 0.0; break;
        case TextAnchor::BottomRight: x0 = -w; break;
        case TextAnchor::MiddleLeft: x0 = 0.0, y0 = -th / 2; break;
        case TextAnchor::MiddleRight: x0 = -w, y0 = -th / 2; break;
        }
        const double c = std::cos(l.rotation), s = std::sin(l.rotation);
        for (double u : {x0, x0 + w})
            for (double v : {y0 - 0.5 * th, y0 + 1.5 * th}) add({l.at.x + c * u - s * v, l.at.y + s * u + c * v});
    }
    return lo.x < lo0.x || lo.y < lo0.y || hi.x > hi0.x || hi.y > hi0.y;
}

}  // namespace

// Radius and diameter forms count as leaders too, so Build gives them no *D block and adds them to
// summary.leaders.
bool WrittenAsLeader(const DimGraphic& g) {
    return g.form == DimForm::Leader || g.form == DimForm::Radius || g.form == DimForm::Diameter;
}

std::string LayerOfNewEntities(const DxfDrawing& d, const DxfWriteOptions& options) {
    // A current layer whose name DXF does not allow (some writers make them) is no place for
    // new entities that other programs should read without complaint; nor is one that holds
    // part geometry (the sheet would be cut along the dimensions).
    const std::string& current = d.currentLayer;
    const bool allowed = !current.empty() && current.find_first_of("<>/\\\":;?*|=`") == std::string::npos;
    const std::string layer = allowed ? current : "0";
    const bool partOnCurrent = std::any_of(options.partLayers.begin(), options.partLayers.end(), [&](int32_t l) {
        return l >= 0 && static_cast<size_t>(l) < d.names.size() && AsciiUpper(d.Name(l)) == AsciiUpper(layer);
    });
    if ((options.forceLayer || partOnCurrent) && !options.dimensionLayer.empty()) return options.dimensionLayer;
    return layer;
}

int OwnLayerColour(const DxfDrawing& d, const DxfWriteOptions& options) {
    std::set<int> used;
    for (int32_t name : options.partLayers)
        if (const Layer* l = d.FindLayer(name)) used.insert(std::abs(l->colour));
    for (int c : {3, 4, 6, 2, 5, 1})
        if (!used.count(c)) return c;
    return 3;
}

void PaintWhereWritten(const DxfDrawing& d, const DxfWriteOptions& options, DimensionPaint& paint) {
    const std::string layer = AsciiUpper(LayerOfNewEntities(d, options));
    paint.currentLayer = 7;
    bool found = false;
    for (const Layer& l : d.layers)
        if (!found && AsciiUpper(d.Name(l.name)) == layer) {
            paint.currentLayer = l.colour;
            found = true;
        }
    // A layer the writer makes: ours in its own colour, the drawing's current one (named in the
    // header, missing in the table) white.
    if (!found && layer != AsciiUpper(d.currentLayer)) paint.currentLayer = OwnLayerColour(d, options);
}

namespace {

// LibreCAD draws every dimension, ours too, at the header's $DIMTXT x $DIMSCALE (2.5 and 1 when
// the header has none) and takes no dimension style: the user is told when that is far from
// the size ours are written at, or shows our values otherwise, as the header stays the
// drawing's. It draws no ordinate dimensions at all.
void Splicer::NoteLibreCadSize(const std::vector<DimGraphic>& dims, DxfWriteSummary& summary) const {
    // A value written as the measurement LibreCAD shows by the header's $DIMLFAC, $DIMZIN and
    // $DIMDSEP, with two decimals, whatever the style says.
    if (modern_) {
        const auto header = [&](const char* name) -> std::optional<double> {
            const HeaderVariable* v = d_.DimVariable(name);
            if (!v || v->values.empty()) return std::nullopt;
            return ParseReal(v->values.front().second);
        };
        const double factor = header("$DIMLFAC").value_or(1.0);
        const double zin = header("$DIMZIN").value_or(0.0);  // 0 to 15 where it means anything
        const long zeros = zin >= 0 && zin <= 15 ? static_cast<long>(zin) : 0;
        const char separator = header("$DIMDSEP").value_or(46.0) == 44.0 ? ',' : '.';
        int differ = 0;
        std::string example;
        for (const DimGraphic& g : dims) {
            if (!g.measured || WrittenAsLeader(g) || g.form != DimForm::Linear) continue;
            char buf[64];
            std::snprintf(buf, sizeof buf, "%.2f", g.measurement * factor);
            std::string shown = buf;
            if (zeros & 8) {
                while (shown.back() == '0') shown.pop_back();
                if (shown.back() == '.') shown.pop_back();
            }
            std::replace(shown.begin(), shown.end(), '.', separator);
            const std::string ours = Utf8FromWide(g.label.text.substr(std::min(g.note.size(), g.label.text.size())));
            if (shown == ours) continue;
            if (differ++ == 0) example = "\"" + shown + "\" for \"" + ours + "\"";
        }
        if (differ > 0)
            AddNote(summary.notes, "librecad-dimension-values",
                    "LibreCAD 2.2 shows a measured value by the header's $DIMLFAC, $DIMZIN and $DIMDSEP with "
                    "two decimals, not by the dimension's style: there " +
                        std::to_string(differ) + " dimension(s) show another value (" + example +
                        "); other readers show them as written",
                    d_.path);
    }
    if (summary.ordinates > 0)
        AddNote(summary.notes, "librecad-ordinates",
                std::to_string(summary.ordinates) +
                    " ordinate dimension(s) written: LibreCAD 2.2 draws no ordinate dimensions (--ordinates-as "
                    "linear writes them as linear dimensions from their origin)",
                d_.path);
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
    // Our style's decimals: those most of our dimensions show; the others carry their own.
    std::map<int, int> decimals;
    for (const DimGraphic& g : dims)
        if (!WrittenAsLeader(g) && g.decimals >= 0) ++decimals[g.decimals];
    for (const auto& [places, count] : decimals)
        if (styleDecimals_ < 0 || count > decimals[styleDecimals_]) styleDecimals_ = places;
    if (!dims.empty() && modern_) textStyleHandle_ = [&] {
        for (const TableEntry& s : d_.textStyles)
            if (AsciiUpper(s.name) == kOwnTextStyle && !s.handle.empty()) return s.handle;
        return NewHandle();
    }();
    std::set<std::string> wanted;
    // What the command drew, by segment in the order the segments first come.
    std::vector<std::vector<const DimGraphic*>> drawn;
    std::map<int32_t, size_t> drawnOfSegment;
    for (const DimGraphic& g : dims) {
        std::string layer = LayerName(g.layer);
        wanted.insert(layer);
        if (g.form == DimForm::Drawn) {
            auto [at, added] = drawnOfSegment.emplace(g.segment, drawn.size());
            if (added) drawn.emplace_back();
            drawn[at->second].push_back(&g);
            ++summary.drawn;
            continue;
        }
        entities.Tag(Tag(g));
        if (WrittenAsLeader(g)) {
            summary.written.push_back({g.id, LeaderEntities(entities, blocks, records, g, layer), layer});
            ++summary.leaders;
            continue;
        }
        std::string name = "*D" + std::to_string(++anon_);
        DimensionBlock(blocks, records, g, name, 1);
        summary.written.push_back({g.id, DimensionEntity(entities, g, name, layer), layer});
        ++summary.dimensions;
        if (g.form == DimForm::OrdinateX || g.form == DimForm::OrdinateY) ++summary.ordinates;
    }
    for (const std::vector<const DimGraphic*>& group : drawn) {
        entities.Tag(Tag(*group.front()));
        DrawnBlock(entities, blocks, records, group, LayerName(group.front()->layer));
    }
    entities.Tag({});
    if (!dims.empty()) wanted.insert("0");
    NoteLibreCadSize(dims, summary);
    for (const std::string& name : wanted) {
        if (LayerExists(name)) continue;
        layers.G(0, "LAYER");
        if (modern_) {
            layers.G(5, NewHandle());
            if (!d_.splice.layerTableHandle.empty()) layers.G(330, d_.splice.layerTableHandle);
            layers.G(100, "AcDbSymbolTableRecord").G(100, "AcDbLayerTableRecord");
        }
        const bool own = name == currentLayer_ && AsciiUpper(name) != AsciiUpper(d_.currentLayer);
        layers.G(2, name).I(70, 0).I(62, own ? OwnLayerColour(d_, options_) : 7).G(6, continuous_);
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
    // What earlier runs of ours wrote and this run replaces goes, with the blocks that drew it.
    std::set<int32_t> removedBlocks;
    std::vector<size_t> removedBlockEnds;
    for (size_t i = 0; i < d_.ownWork.size() && i < options_.removeOwn.size(); ++i) {
        if (!options_.removeOwn[i] || !d_.ownWork[i].span.Found()) continue;
        replaces.push_back({d_.ownWork[i].span, ""});
        ++summary.removed;
        if (d_.ownWork[i].block >= 0) removedBlocks.insert(d_.ownWork[i].block);
    }
    for (int32_t name : removedBlocks) {
        const Block* b = d_.FindBlock(name);
        if (!b || !b->span.Found()) continue;
        replaces.push_back({b->span, ""});
        removedBlockEnds.push_back(b->span.end);
        for (const TableEntry& r : d_.blockRecords)
            if (r.span.Found() && AsciiUpper(r.name) == AsciiUpper(d_.Name(name))) replaces.push_back({r.span, ""});
    }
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
    // An entry of ours into its table: over an earlier one of that name, else before ENDTAB, else
    // in a new table.
    auto entry = [&](const TextSpan* earlier, size_t tableEnd, const char* table, const char* subclass,
                     std::string text) {
        if (earlier) replaces.push_back({*earlier, std::move(text)});
        else if (tableEnd != std::string_view::npos) inserts.push_back({tableEnd, 0, std::move(text)});
        else newTable(table, subclass, std::move(text));
    };
    if (!layers.Empty()) entry(nullptr, sp.layerTableEnd, "LAYER", nullptr, layers.Take());
    if (!dims.empty()) {
        const TextSpan* earlier = nullptr;
        for (const TableEntry& s : d_.textStyles)
            if (AsciiUpper(s.name) == kOwnTextStyle && s.span.Found()) earlier = &s.span;
        Out text(d_.crlf);
        OwnTextStyle(text, textStyleHandle_);
        entry(earlier, sp.styleTableEnd, "STYLE", nullptr, text.Take());

        const DimStyleEntry* earlierStyle = nullptr;
        for (const DimStyleEntry& s : d_.dimstyles)
            if (AsciiUpper(s.name) == dimstyle_) earlierStyle = &s;
        Out style(d_.crlf);
        OwnDimStyle(style, earlierStyle ? earlierStyle->handle : std::string());
        entry(earlierStyle ? &earlierStyle->span : nullptr, sp.dimstyleTableEnd, "DIMSTYLE", "AcDbDimStyleTable",
              style.Take());

        // The application names our XDATA (and the overrides of the decimals) are under.
        Out apps(d_.crlf);
        for (std::string_view app : {std::string_view("ACAD"), kOwnApplication}) {
            if (std::any_of(d_.appids.begin(), d_.appids.end(), [&](const TableEntry& a) { return AsciiUpper(a.name) == app; }))
                continue;
            apps.G(0, "APPID");
            if (modern_) {
                apps.G(5, NewHandle());
                if (!sp.appidTableHandle.empty()) apps.G(330, sp.appidTableHandle);
                apps.G(100, "AcDbSymbolTableRecord").G(100, "AcDbRegAppTableRecord");
            }
            apps.G(2, std::string(app)).I(70, 0);
        }
        if (!apps.Empty()) entry(nullptr, sp.appidTableEnd, "APPID", nullptr, apps.Take());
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
    // What the reader passed over or found missing is mended too (not the end of a block that
    // goes).
    for (const TextRepair& r : sp.repairs) {
        if (r.end > r.begin) replaces.push_back({TextSpan{r.begin, r.end}, r.text});
        else if (r.order != 1 || std::find(removedBlockEnds.begin(), removedBlockEnds.end(), r.begin) == removedBlockEnds.end())
            inserts.push_back({r.begin, r.order, r.text});
    }
    // $HANDSEED last, once every new handle is handed out.
    Out header(d_.crlf);
    auto headerVar = [&](const TextSpan& span, const char* var, int code, const std::string& value) {
        Out v(d_.crlf);
        v.G(code, value);
        if (span.Found()) replaces.push_back({span, v.Take()});
        else header.G(9, var).G(code, value);
    };
    // Zoom to extents shows the new dimensions too, where the drawing's extents were set.
    Vec2 lo, hi;
    if (ExtentsGrown(dims, lo, hi)) {
        for (auto [var, p] : {std::pair{&d_.extMin, lo}, std::pair{&d_.extMax, hi}}) {
            std::string z = "0.0";
            for (const auto& [code, value] : var->values)
                if (code == 30) z = value;
            Out v(d_.crlf);
            v.G(10, p.x).G(20, p.y).G(30, z);
            replaces.push_back({var->span, v.Take()});
        }
    }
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
        pos = std::max(pos, end);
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
                                    const DimSizes& sizes, DxfWriteSummary* summary,
                                    const DxfWriteOptions& options) {
    DxfWriteSummary local;
    DxfWriteSummary& said = summary ? *summary : local;
    Splicer s(input, sizes, options);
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
                                const DimSizes& sizes, DxfWriteSummary* summary,
                                const DxfWriteOptions& options) {
    return BuildDimensionedDxfPieces(input, dims, sizes, summary, options).Text();
}

// Writes a complete R12 drawing (AC1009) with LF line ends and no handles. Dimension segments are
// left out, so the result holds the bare geometry.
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
    // The four dash lengths must add up to the pattern length in group 40: 31.75 + 6.35 + 6.35 +
    // 6.35 = 50.8. Negative lengths are gaps.
    o.G(0, "LTYPE").G(2, "CENTER").I(70, 0).G(3, "Center ____ _ ____ _").I(72, 65).I(73, 4)
        .G(40, 50.8).G(49, 31.75).G(49, -6.35).G(49, 6.35).G(49, -6.35);
    o.G(0, "ENDTAB");
    // The layers written here must include each name chosen for a segment below, and the count in
    // group 70 matches them.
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
        // A segment with both attributes goes to HOLE, as that test comes first.
        std::string layer = hole ? "HOLE" : centre ? "CENTER" : "0";
        const std::vector<int32_t>& els = seg->elements;
        // Finds the figure before or after element i. On a closed segment the index wraps: with 4
        // elements, the one before 0 is 3. Open ends give null, and so does a closed segment of
        // one element, which would otherwise be its own neighbour.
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
                // Neighbours are looked up for lines alone; a chamfer is drawn between its own two
                // points, which are where the lines beside it stop.
                const VexFigure* prev = f->kind == VEX_FIG_LINE ? at(i, -1) : nullptr;
                const VexFigure* next = f->kind == VEX_FIG_LINE ? at(i, +1) : nullptr;
                // This and the next three lines rely on figures running in path order: a line from
                // (0, 0) to (50, 0) after a fillet ending at (5, 0) is drawn from (5, 0).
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
                // A DXF ARC runs counter-clockwise from group 50 to group 51, so a clockwise arc
                // has its ends exchanged. Clockwise from (0, 1) to (1, 0) about the origin gives
                // 90 and 0, written as 0 and 90; unexchanged, it would show the other three
                // quarters of the circle.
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
