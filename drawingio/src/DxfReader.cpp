// Reads a DXF file into a DxfDrawing with our own tokenizer (a binary file as its ASCII text):
// sections, the LAYER, LTYPE, DIMSTYLE and BLOCK_RECORD tables, the blocks and the entities. It records where the writer
// may splice new groups, and rejects what is not DXF, is truncated, or holds a malformed value
// in a group it reads, naming the line. Where LibreCAD and ezdxf's recover mode read on (a
// stray ENDSEC, a section, table or block that is not closed before the next one or EOF, a
// missing EOF, a section of an unknown name), it reads on too, with a note naming the line and
// a repair the writer makes in its output.
#include "drawingio/DxfDrawing.h"
#include "drawingio/DrawingDimStyle.h"
#include "drawingio/InputFiles.h"
#include "drawingio/DxfTokenizer.h"
#include "drawingio/TextCodec.h"
#include "drawingio/OwnWork.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <numbers>
#include <fstream>
#include <numbers>
#include <optional>
#include <sys/stat.h>
#include <unistd.h>
#include <sstream>
#include <unordered_map>

namespace drawingio {

// Gives a name a small index so the rest of the drawing can store and compare integers. The match
// is exact, letter case included, and a known name gets its old index back. Names are appended
// here and not moved, so an index stays good while the drawing grows.
int32_t DxfDrawing::Intern(std::string_view name) {
    std::string key(name);
    auto it = nameIndex_.find(key);
    if (it != nameIndex_.end()) return it->second;
    int32_t index = static_cast<int32_t>(names.size());
    names.push_back(key);
    nameIndex_.emplace(std::move(key), index);
    return index;
}

// Takes an index from Intern, not a position in layers. Null means the file defines no such layer.
// The pointer goes into the layers vector, so it must not be kept across a push_back there.
const Layer* DxfDrawing::FindLayer(int32_t name) const {
    auto it = layerOfName_.find(name);
    return it == layerOfName_.end() ? nullptr : &layers[it->second];
}

// Null also comes back for a block still being read, since BlocksSection enters a block in
// blockOfName_ when it closes it. The pointer is into the blocks vector and dies when that vector
// grows.
const Block* DxfDrawing::FindBlock(int32_t name) const {
    auto it = blockOfName_.find(name);
    return it == blockOfName_.end() ? nullptr : &blocks[it->second];
}

const HeaderVariable* DxfDrawing::DimVariable(std::string_view name) const {
    for (const HeaderVariable& v : dimVariables)
        if (v.name == name) return &v;
    return nullptr;
}

namespace {

bool IsOwnBlockOf(std::string_view name, std::string_view prefix) {
    if (name.size() <= prefix.size()) return false;
    for (size_t i = 0; i < prefix.size(); ++i)
        if (std::toupper(static_cast<unsigned char>(name[i])) != prefix[i]) return false;
    for (char c : name.substr(prefix.size()))
        if (!std::isdigit(static_cast<unsigned char>(c))) return false;
    return true;
}

}  // namespace

bool IsOwnCalloutBlock(std::string_view name) { return IsOwnBlockOf(name, kOwnCalloutBlock); }
bool IsOwnDrawingBlock(std::string_view name) { return IsOwnBlockOf(name, kOwnDrawingBlock); }

namespace {

// Vertices of a 3-D polyline whose z differ by no more than this (relative to 1 or to their z)
// lie in one plane parallel to the drawing's.
constexpr double kSamePlane = 1e-9;

// The casts to unsigned char are needed because toupper is undefined for negative values, which a
// plain char can hold for bytes above 127.
bool EqualNoCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (std::toupper(static_cast<unsigned char>(a[i])) !=
            std::toupper(static_cast<unsigned char>(b[i])))
            return false;
    return true;
}

// Reads a hexadecimal handle, so "1F" gives 1 * 16 + 15 = 31. Empty text, a non-hex character or
// more than 16 digits gives 0, which leaves a running maximum unchanged. Sixteen digits are just
// what 64 bits can hold, so the sum cannot overflow.
uint64_t ParseHandle(std::string_view text) {
    text = TrimBlanks(text);
    uint64_t v = 0;
    if (text.empty() || text.size() > 16) return 0;
    for (char c : text) {
        int d;
        if (c >= '0' && c <= '9') d = c - '0';
        else if (c >= 'a' && c <= 'f') d = c - 'a' + 10;
        else if (c >= 'A' && c <= 'F') d = c - 'A' + 10;
        else return 0;
        v = v * 16 + static_cast<uint64_t>(d);
    }
    return v;
}

// What tells a model-space entity written by an earlier run of ours (see OwnItem): read along
// with the entity's groups.
struct OwnScan {
    std::string_view type;
    uint32_t entity = 0;  // in the model space while reading, then in DxfDrawing::entities
    TextSpan span;
    bool tagged = false, inOwnData = false, inReactors = false;
    bool located = false;
    Vec2 point;
    std::string style;  // DIMENSION and LEADER: their dimension style (3); TEXT and MTEXT: text style (7)
    std::string handle, annotation, reactor;  // 5; a LEADER's text (340); an MTEXT's leader
    std::vector<Vec2> vertices;  // a LEADER's

    void Take(const DxfPair& p) {
        const std::string_view v = TrimBlanks(p.value);
        if (p.code == 1001) {
            inOwnData = EqualNoCase(v, kOwnApplication);
            tagged = tagged || inOwnData;
            return;
        }
        if (p.code >= 1000) {
            if (inOwnData && (p.code == 1010 || p.code == 1020)) {
                auto r = ParseReal(v);
                if (r && std::isfinite(*r)) (p.code == 1010 ? point.x : point.y) = *r;
                located = located || (p.code == 1020 && r);
            }
            return;
        }
        switch (p.code) {
        case 5: handle = std::string(v); break;
        case 102: inReactors = v == "{ACAD_REACTORS"; break;
        case 330: if (inReactors) reactor = std::string(v); break;
        case 3: if (type == "DIMENSION" || type == "LEADER") style = std::string(v); break;
        case 7: if (type == "TEXT" || type == "MTEXT") style = std::string(v); break;
        case 340: if (type == "LEADER") annotation = std::string(v); break;
        case 10:
        case 20:
            if (type == "LEADER") {
                auto r = ParseReal(v);
                if (!r) break;
                if (p.code == 10) vertices.push_back({*r, 0.0});
                else if (!vertices.empty()) vertices.back().y = *r;
            }
            break;
        default: break;
        }
    }
    // Worth keeping for the own-work pass: tagged, or of our style or block, or a leader (its
    // text may be ours).
    bool Candidate(const RawEntity& e, const DxfDrawing& d) const {
        if (tagged || type == "LEADER") return true;
        if (type == "DIMENSION") return EqualNoCase(style, kOwnDimStyle);
        if (type == "TEXT" || type == "MTEXT") return EqualNoCase(style, kOwnTextStyle);
        if (type == "INSERT") return e.name >= 0 && (IsOwnCalloutBlock(d.Name(e.name)) || IsOwnDrawingBlock(d.Name(e.name)));
        return false;
    }
};

class Reader {
public:
    Reader(DxfDrawing& d) : d_(d), tok_(d.source) {}

    bool Run();
    // The own-work items among the candidates, once everything is read.
    void ResolveOwnWork();
    std::string error;
    int failLine = 0;  // the line error names, 0 for none
    // Where the measured values stand that the reader wrote into dimensions' texts: text index,
    // offset, length.
    struct ValueSpan {
        size_t text, at, length;
    };
    std::vector<ValueSpan> measuredValues;

private:
    bool Fail(int line, const std::string& what) {
        error = line > 0 ? "line " + std::to_string(line) + ": " + what : what;
        failLine = line;
        return false;
    }
    bool TokenFailed() { return Fail(0, tok_.Error()); }
    bool Next(DxfPair& p) {
        if (pushed_) {
            p = *pushed_;
            pushed_.reset();
            return true;
        }
        if (tok_.Next(p)) {
            // $HANDSEED's own value is no handle of an object.
            if ((p.code == 5 || p.code == 105) && section_ != "HEADER") d_.splice.maxHandle =
                std::max(d_.splice.maxHandle, ParseHandle(p.value));
            return true;
        }
        return false;
    }
    bool Real(const DxfPair& p, double& out) {
        auto v = ParseReal(p.value);
        if (!v) return Fail(p.line, "number expected for group " + std::to_string(p.code) +
                                        ", found \"" + std::string(TrimBlanks(p.value).substr(0, 40)) + "\"");
        out = *v;
        return true;
    }
    bool Int(const DxfPair& p, int64_t& out) {
        auto v = ParseInteger(p.value);
        if (!v) {
            // Some writers put reals into integer groups; accept integral ones.
            auto r = ParseReal(p.value);
            if (r && std::fabs(*r) < 9.2e18 && *r == std::trunc(*r)) {
                out = static_cast<int64_t>(*r);
                return true;
            }
            return Fail(p.line, "integer expected for group " + std::to_string(p.code) +
                                    ", found \"" + std::string(TrimBlanks(p.value).substr(0, 40)) + "\"");
        }
        out = *v;
        return true;
    }
    // Reads the pairs up to the next code 0, which is left for the caller.
    template <typename F>
    bool Groups(F&& f) {
        DxfPair p;
        while (true) {
            if (!tok_.Peek(p)) return !tok_.Error().empty() ? TokenFailed() : UnexpectedEnd();
            if (p.code == 0) return true;
            Next(p);
            if (!f(p)) return false;
        }
    }
    bool UnexpectedEnd() {
        return Fail(0, "the file ends inside section " + section_ + " (truncated)");
    }
    // The code 0 pair that ended a section, table or block early goes back to the caller.
    void PushBack(const DxfPair& p) { pushed_ = p; }
    std::string Group0(const char* value) const {
        const char* eol = d_.crlf ? "\r\n" : "\n";
        return std::string("  0") + eol + value + eol;
    }
    void Repair(const DxfPair& at, bool remove, std::string text, const char* code, std::string note,
                int order = 3) {
        d_.splice.repairs.push_back({at.begin, remove ? at.end : at.begin, std::move(text), order});
        AddNote(d_.notes, code, std::move(note), d_.path + ": line " + std::to_string(at.line));
    }
    // A section that is not closed before the next SECTION or EOF ends there.
    void MissingEndsec(const DxfPair& at) {
        Repair(at, false, Group0("ENDSEC"), "missing-endsec",
               "section " + section_ + " has no ENDSEC; it is read up to the " +
                   std::string(TrimBlanks(at.value)) + " that follows");
        PushBack(at);
    }
    std::string EndBlockText() const {
        std::string s = Group0("ENDBLK");
        const char* eol = d_.crlf ? "\r\n" : "\n";
        if (d_.Modern()) s += std::string("100") + eol + "AcDbEntity" + eol;
        s += std::string("  8") + eol + "0" + eol;
        if (d_.Modern()) s += std::string("100") + eol + "AcDbBlockEnd" + eol;
        return s;
    }

    bool Header();
    bool Tables();
    bool Table(const DxfPair& head);
    bool BlocksSection();
    bool EntitiesSection();
    bool SkipSection();
    bool Entity(const DxfPair& head, bool inBlock);
    bool Attribute(RawEntity& e, bool definition);
    bool EntityGroup(RawEntity& e, const DxfPair& p, int& vertexState, bool lw);
    bool Hatch(RawEntity& e);
    // A linear dimension's "<>" or missing text as its measured value.
    void MeasuredText(RawEntity& e);
    void MeasuredCurveText(RawEntity& e);

    DxfDrawing& d_;
    DxfTokenizer tok_;
    std::vector<OwnScan> candidates_;  // model-space entities that may be our own earlier work
    std::string section_;
    int sectionLine_ = 0;  // of the section's "0 SECTION"
    int32_t openPolyline_ = -1;  // index of a POLYLINE still collecting VERTEX entities
    // A 3-D polyline (70 bit 8) lies in the drawing plane when all its vertices share one z.
    bool polylineZSeen_ = false;
    double polylineZ_ = 0.0;
    std::optional<DxfPair> pushed_;
};

// The comparison is exact, so a lower case "header" counts as unknown. Such a section gets a note
// and is skipped, not refused.
bool IsKnownSection(std::string_view name) {
    for (const char* known : {"HEADER", "CLASSES", "TABLES", "BLOCKS", "ENTITIES", "OBJECTS",
                              "THUMBNAILIMAGE", "ACDSDATA"})
        if (name == known) return true;
    return false;
}

bool Reader::Run() {
    d_.crlf = d_.source.find("\r\n") != std::string::npos &&
              d_.source.find("\r\n") <= d_.source.find('\n');
    DxfPair p;
    bool any = false;
    while (true) {
        if (!Next(p)) {
            if (!tok_.Error().empty()) return any ? TokenFailed() : Fail(0, "not an ASCII DXF file (" + tok_.Error() + ")");
            if (!any) return Fail(0, "not a DXF file: it holds no section");
            // A file that ends after its last ENDSEC without EOF is still whole.
            AddNote(d_.notes, "missing-eof", "the file ends without EOF after its last section", d_.path);
            return true;
        }
        if (p.code == 999) continue;
        if (p.code != 0) {
            if (!any) return Fail(0, "not a DXF file: it does not start with a SECTION");
            return Fail(p.line, "SECTION or EOF expected");
        }
        std::string_view v = TrimBlanks(p.value);
        if (v == "EOF") {
            d_.splice.eof = p.begin;
            return true;
        }
        if (v == "ENDSEC" && any) {
            Repair(p, true, "", "stray-endsec", "a stray ENDSEC after section " + section_ + " is passed over");
            continue;
        }
        if (v != "SECTION") {
            if (!any) return Fail(0, "not a DXF file: it does not start with a SECTION");
            return Fail(p.line, "SECTION or EOF expected, found \"" + std::string(v.substr(0, 40)) + "\"");
        }
        size_t sectionBegin = p.begin;
        DxfPair name;
        if (!Next(name)) return !tok_.Error().empty() ? TokenFailed() : Fail(p.line, "the file ends after SECTION (truncated)");
        if (name.code != 2) return Fail(name.line, "section name (group 2) expected");
        any = true;
        sectionLine_ = p.line;
        section_ = std::string(TrimBlanks(name.value));
        if (!IsKnownSection(section_))
            AddNote(d_.notes, "unknown-section", "section " + section_.substr(0, 40) +
                    " is no DXF section; it is kept in the file and not read", d_.path + ": line " + std::to_string(name.line));
        bool ok;
        if (section_ == "HEADER") {
            d_.splice.headerSection.begin = sectionBegin;
            ok = Header();
            d_.splice.headerSection.end = d_.splice.headerEnd;
        } else if (section_ == "TABLES") ok = Tables();
        // The first BLOCKS and ENTITIES sections: new sections go before them.
        else if (section_ == "BLOCKS") {
            if (d_.splice.blocksBegin == std::string_view::npos) d_.splice.blocksBegin = sectionBegin;
            ok = BlocksSection();
        }
        else if (section_ == "ENTITIES") {
            if (d_.splice.entitiesBegin == std::string_view::npos) d_.splice.entitiesBegin = sectionBegin;
            ok = EntitiesSection();
        } else ok = SkipSection();
        if (!ok) return false;
    }
}

// Passes over a section's content but still goes through Next, so the handles in it count towards
// splice.maxHandle. Jumping straight to the ENDSEC would let a new handle collide with one used
// here.
bool Reader::SkipSection() {
    DxfPair p;
    while (Next(p)) {
        if (p.code != 0) continue;
        std::string_view v = TrimBlanks(p.value);
        if (v == "ENDSEC") return true;
        if (v == "EOF" || v == "SECTION") {
            MissingEndsec(p);
            return true;
        }
    }
    if (!tok_.Error().empty()) return TokenFailed();
    return UnexpectedEnd();
}

bool Reader::Header() {
    DxfPair p;
    std::string var;
    HeaderVariable* kept = nullptr;  // the variable being read, when it is one we keep
    while (Next(p)) {
        if (p.code == 0) {
            std::string_view v = TrimBlanks(p.value);
            DxfPair after;
            if (v == "ENDSEC" && tok_.Peek(after) && after.code == 9) {
                // More variables follow: LibreCAD reads them as the header's, and so do we.
                Repair(p, true, "", "stray-endsec", "a stray ENDSEC inside the HEADER section is passed over");
                continue;
            }
            if (v == "ENDSEC" || v == "SECTION" || v == "EOF") {
                d_.splice.headerEnd = p.begin;
                if (d_.version.empty()) d_.version = "AC1009";
                if (v != "ENDSEC") MissingEndsec(p);
                return true;
            }
            return Fail(p.line, "ENDSEC expected in HEADER");
        }
        if (p.code == 9) {
            var = std::string(TrimBlanks(p.value));
            kept = var.rfind("$DIM", 0) == 0 ? &d_.dimVariables.emplace_back()
                   : var == "$EXTMIN"        ? &d_.extMin
                   : var == "$EXTMAX"        ? &d_.extMax
                                             : nullptr;
            if (kept) *kept = HeaderVariable{var, {}, {}};
            continue;
        }
        std::string_view v = TrimBlanks(p.value);
        if (kept) {
            kept->values.emplace_back(p.code, std::string(v));
            if (!kept->span.Found()) kept->span.begin = p.begin;
            kept->span.end = p.end;
        }
        if (var == "$ACADVER" && p.code == 1) d_.version = std::string(v);
        else if (var == "$HANDSEED" && p.code == 5) {
            d_.handseed = ParseHandle(v);
            d_.splice.handseedValue = {p.begin, p.end};
        } else if (var == "$CLAYER" && p.code == 8) d_.currentLayer = std::string(v);
        else if (var == "$DIMSTYLE" && p.code == 2) d_.dimstyleVar = std::string(v);
        else if (var == "$DWGCODEPAGE" && p.code == 3) d_.codePage = std::string(v);
        else if (var == "$INSUNITS" && p.code == 70) {
            auto u = ParseInteger(v);
            d_.insunits = u && *u >= 0 && *u <= 24 ? static_cast<int>(*u) : -1;
        } else if (var == "$MEASUREMENT" && p.code == 70) {
            auto m = ParseInteger(v);
            d_.measurement = m && (*m == 0 || *m == 1) ? static_cast<int>(*m) : -1;
        }
        else if (var == "$DIMTXT" && p.code == 40) d_.dimtxt = ParseReal(v).value_or(0.0);
        else if (var == "$DIMSCALE" && p.code == 40) d_.dimscale = ParseReal(v).value_or(0.0);
        else if (var == "$DIMDEC" && p.code == 70) {
            auto n = ParseInteger(v);
            d_.dimdec = n && *n >= 0 && *n <= 8 ? static_cast<int>(*n) : -1;
        } else if (var == "$DIMZIN" && p.code == 70) {
            auto n = ParseInteger(v);
            d_.dimzin = n && *n >= 0 && *n <= 15 ? static_cast<int>(*n) : -1;
        }
    }
    if (!tok_.Error().empty()) return TokenFailed();
    return UnexpectedEnd();
}

// Pairs that are not code 0, and code 0 names not handled here, are skipped. A table that ended
// early has pushed back its follower, so the next TABLE, ENDSEC, SECTION or EOF is still seen by
// this loop.
bool Reader::Tables() {
    DxfPair p;
    while (Next(p)) {
        if (p.code != 0) continue;
        std::string_view v = TrimBlanks(p.value);
        if (v == "ENDSEC") {
            // New tables can go here, before the terminator. With more than one TABLES section the
            // last one's end is kept.
            d_.splice.tablesEnd = p.begin;
            return true;
        }
        if (v == "TABLE") {
            if (!Table(p)) return false;
            continue;
        }
        if (v == "EOF" || v == "SECTION") {
            d_.splice.tablesEnd = p.begin;
            MissingEndsec(p);
            return true;
        }
    }
    if (!tok_.Error().empty()) return TokenFailed();
    return UnexpectedEnd();
}

bool Reader::Table(const DxfPair&) {
    std::string table;
    std::string tableHandle;
    bool ok = Groups([&](const DxfPair& p) {
        if (p.code == 2) table = std::string(TrimBlanks(p.value));
        if (p.code == 5) tableHandle = std::string(TrimBlanks(p.value));
        return true;
    });
    if (!ok) return false;
    if (table == "LAYER") d_.splice.layerTableHandle = tableHandle;
    if (table == "BLOCK_RECORD") d_.splice.blockRecordTableHandle = tableHandle;
    if (table == "DIMSTYLE") d_.splice.dimstyleTableHandle = tableHandle;
    if (table == "STYLE") d_.splice.styleTableHandle = tableHandle;
    if (table == "APPID") d_.splice.appidTableHandle = tableHandle;
    DxfPair p;
    while (Next(p)) {
        // p is a code 0 pair: an entry or ENDTAB.
        std::string_view v = TrimBlanks(p.value);
        bool unclosed = v == "ENDSEC" || v == "EOF" || v == "TABLE" || v == "SECTION";
        if (v == "ENDTAB" || unclosed) {
            if (table == "LAYER") d_.splice.layerTableEnd = p.begin;
            if (table == "BLOCK_RECORD") d_.splice.blockRecordTableEnd = p.begin;
            if (table == "DIMSTYLE") d_.splice.dimstyleTableEnd = p.begin;
            if (table == "STYLE") d_.splice.styleTableEnd = p.begin;
            if (table == "APPID") d_.splice.appidTableEnd = p.begin;
            if (unclosed) {
                Repair(p, false, Group0("ENDTAB"), "missing-endtab",
                       "table " + table.substr(0, 40) + " has no ENDTAB; it is read up to the " +
                           std::string(v) + " that follows",
                       1);
                PushBack(p);
            }
            return true;
        }
        std::string name, handle, linetype;
        int64_t colour = 7;
        DimStyleEntry style;
        bool isStyle = v == "DIMSTYLE";
        bool inGroup = false;  // inside a 102 "{...}" group of an application
        ok = Groups([&](const DxfPair& g) {
            if (g.code == 102) inGroup = TrimBlanks(g.value).substr(0, 1) == "{";
            // A dimension style's settings, for a copy of it: what it states besides its name,
            // handles, owner and flags.
            // (R12 has no handles there: its 5 is DIMBLK.)
            if (isStyle && !inGroup && g.code != 102 && g.code < 1000 && g.code != 2 &&
                (g.code != 5 || !d_.Modern()) && g.code != 105 && g.code != 330 && g.code != 100 && g.code != 70)
                style.groups.emplace_back(g.code, std::string(TrimBlanks(g.value)));
            switch (g.code) {
            case 2: name = std::string(TrimBlanks(g.value)); break;
            case 5:
            case 105: handle = std::string(TrimBlanks(g.value)); break;
            case 6: linetype = std::string(TrimBlanks(g.value)); break;
            case 62: return Int(g, colour);
            case 40: if (isStyle) style.scale = ParseReal(g.value).value_or(0.0); break;
            case 140: if (isStyle) style.textHeight = ParseReal(g.value).value_or(0.0); break;
            case 271:
            case 78:
                if (isStyle) {
                    auto n = ParseInteger(TrimBlanks(g.value));
                    int& to = g.code == 271 ? style.decimals : style.zeros;
                    to = n && *n >= 0 && *n <= (g.code == 271 ? 8 : 15) ? static_cast<int>(*n) : -1;
                }
                break;
            default: break;
            }
            return true;
        });
        if (!ok) return false;
        DxfPair after;
        size_t entryEnd = tok_.Peek(after) ? after.begin : d_.source.size();
        if (v == "LAYER" && table == "LAYER") {
            Layer layer;
            layer.name = d_.Intern(name);
            layer.linetype = linetype.empty() ? kByLayer : d_.Intern(linetype);
            layer.colour = static_cast<int16_t>(std::clamp<int64_t>(colour, -256, 256));
            if (!d_.layerOfName_.count(layer.name)) {
                d_.layerOfName_[layer.name] = d_.layers.size();
                d_.layers.push_back(layer);
            }
        } else if (v == "LTYPE") {
            d_.linetypes.push_back(name);
        } else if (isStyle) {
            style.name = name;
            style.handle = handle;
            style.span = {p.begin, entryEnd};
            d_.dimstyles.push_back(std::move(style));
        } else if (v == "BLOCK_RECORD") {
            if (EqualNoCase(name, "*Model_Space")) d_.splice.modelSpaceHandle = handle;
            d_.blockRecords.push_back({name, handle, {p.begin, entryEnd}});
        } else if (v == "STYLE" && table == "STYLE") {
            d_.textStyles.push_back({name, handle, {p.begin, entryEnd}});
        } else if (v == "APPID") {
            d_.appids.push_back({name, handle, {p.begin, entryEnd}});
        }
    }
    if (!tok_.Error().empty()) return TokenFailed();
    return UnexpectedEnd();
}

bool Reader::BlocksSection() {
    DxfPair p;
    int32_t open = -1;  // index of the block being read
    auto close = [&](size_t end) {
        Block& b = d_.blocks[static_cast<size_t>(open)];
        b.count = static_cast<uint32_t>(d_.entities.size()) - b.first;
        b.span.end = end;
        d_.blockOfName_.emplace(b.name, static_cast<size_t>(open));
        open = -1;
        openPolyline_ = -1;
    };
    // A block not closed before the next BLOCK or the end of the section ends there.
    auto closeUnended = [&](const DxfPair& at) {
        if (open < 0) return;
        Repair(at, false, EndBlockText(), "missing-endblk",
               "block " + d_.Name(d_.blocks[static_cast<size_t>(open)].name).substr(0, 40) +
                   " has no ENDBLK; it is read up to the " + std::string(TrimBlanks(at.value)) + " that follows",
               1);
        close(at.begin);
    };
    while (Next(p)) {
        if (p.code != 0) continue;
        std::string_view v = TrimBlanks(p.value);
        if (v == "ENDSEC" || v == "EOF" || v == "SECTION") {
            closeUnended(p);
            d_.splice.blocksEnd = p.begin;
            if (v != "ENDSEC") MissingEndsec(p);
            return true;
        }
        if (v == "BLOCK") {
            closeUnended(p);
            Block b;
            std::string name;
            bool ok = Groups([&](const DxfPair& g) {
                if (g.code == 2) name = std::string(TrimBlanks(g.value));
                else if (g.code == 10) return Real(g, b.base.x);
                else if (g.code == 20) return Real(g, b.base.y);
                return true;
            });
            if (!ok) return false;
            b.name = d_.Intern(name);
            b.first = static_cast<uint32_t>(d_.entities.size());
            b.span.begin = p.begin;
            if (name.size() > 2 && (name[0] == '*') && (name[1] == 'D' || name[1] == 'd')) {
                auto n = ParseInteger(std::string_view(name).substr(2));
                if (n && *n > d_.splice.maxAnonymousDimension && *n < (1 << 30))
                    d_.splice.maxAnonymousDimension = static_cast<int>(*n);
            }
            open = static_cast<int32_t>(d_.blocks.size());
            d_.blocks.push_back(b);
            continue;
        }
        if (v == "ENDBLK") {
            if (open < 0) return Fail(p.line, "ENDBLK without BLOCK");
            if (!Groups([](const DxfPair&) { return true; })) return false;
            DxfPair after;
            close(tok_.Peek(after) ? after.begin : d_.source.size());
            continue;
        }
        if (open < 0) return Fail(p.line, "entity " + std::string(v.substr(0, 40)) + " outside a block");
        if (!Entity(p, true)) return false;
    }
    if (!tok_.Error().empty()) return TokenFailed();
    return UnexpectedEnd();
}

// The model is one run of entities, from modelFirst for modelCount entries, even when the file has
// two ENTITIES sections.
bool Reader::EntitiesSection() {
    // entitiesEnd is set when an ENTITIES section has been read to its end, so npos marks the
    // first one.
    if (d_.splice.entitiesEnd == std::string_view::npos) {
        d_.modelFirst = static_cast<uint32_t>(d_.entities.size());
    } else {
        // A second ENTITIES section adds to the model, as LibreCAD reads it. Where blocks were
        // read in between, the model so far moves behind them (its vertices and texts stay).
        AddNote(d_.notes, "repeated-entities", "a second ENTITIES section is read as part of the model",
                d_.path + ": line " + std::to_string(sectionLine_));
        // With a model of 5 at index 0 and 3 block entities behind it, 0 + 5 differs from 8, so
        // the 5 are copied to 8 to 12 and modelFirst becomes 8. The old copies stay where they
        // were so that the blocks' indices still hold. If nothing lies in between, the run simply
        // grows.
        if (d_.modelFirst + d_.modelCount != d_.entities.size()) {
            uint32_t first = static_cast<uint32_t>(d_.entities.size());
            // Reserving up front means the vector does not reallocate while its own elements are
            // being appended to it.
            d_.entities.reserve(d_.entities.size() + d_.modelCount);
            for (uint32_t i = 0; i < d_.modelCount; ++i) d_.entities.push_back(d_.entities[d_.modelFirst + i]);
            d_.modelFirst = first;
        }
    }
    openPolyline_ = -1;
    DxfPair p;
    while (Next(p)) {
        if (p.code == 999) continue;
        // Stricter than the BLOCKS loop, which skips such pairs.
        if (p.code != 0) return Fail(p.line, "entity (group 0) expected");
        std::string_view v = TrimBlanks(p.value);
        if (v == "ENDSEC" || v == "EOF" || v == "SECTION") {
            d_.splice.entitiesEnd = p.begin;
            // Counted from modelFirst and not from this section's start, so after a second section
            // it includes the entities moved or left in front.
            d_.modelCount = static_cast<uint32_t>(d_.entities.size()) - d_.modelFirst;
            if (v != "ENDSEC") MissingEndsec(p);
            return true;
        }
        if (!Entity(p, false)) return false;
    }
    if (!tok_.Error().empty()) return TokenFailed();
    return UnexpectedEnd();
}

EntityKind KindOf(std::string_view type) {
    if (type == "LINE") return EntityKind::Line;
    if (type == "ARC") return EntityKind::Arc;
    if (type == "CIRCLE") return EntityKind::Circle;
    if (type == "POINT") return EntityKind::Point;
    if (type == "LWPOLYLINE" || type == "POLYLINE") return EntityKind::Polyline;
    if (type == "TEXT" || type == "MTEXT") return EntityKind::Text;
    if (type == "INSERT") return EntityKind::Insert;
    if (type == "DIMENSION") return EntityKind::Dimension;
    if (type == "SPLINE") return EntityKind::Spline;
    if (type == "ELLIPSE") return EntityKind::Ellipse;
    if (type == "SOLID" || type == "TRACE" || type == "HATCH") return EntityKind::Fill;
    return EntityKind::Other;
}

void Reader::MeasuredText(RawEntity& e) {
    e.measured = e.text < 0 || d_.texts[static_cast<size_t>(e.text)].empty() ||
                 d_.texts[static_cast<size_t>(e.text)].find("<>") != std::string::npos;
    if (e.dimensionType >= 2 && e.dimensionType <= 5) {
        MeasuredCurveText(e);
        return;
    }
    if (e.vertexCount < 2 || e.dimensionType > 1) return;
    std::string& text = e.text < 0 ? d_.texts.emplace_back() : d_.texts[static_cast<size_t>(e.text)];
    if (e.text < 0) e.text = static_cast<int32_t>(d_.texts.size() - 1);
    size_t at = text.find("<>");
    if (!text.empty() && at == std::string::npos) return;
    Vec2 a = d_.vertices[e.firstVertex].p, b = d_.vertices[e.firstVertex + 1].p;
    double along = std::hypot(b.x - a.x, b.y - a.y);
    if (e.dimensionType == 0) {
        double rad = e.angle1 * std::numbers::pi / 180.0;
        along = std::fabs((b.x - a.x) * std::cos(rad) + (b.y - a.y) * std::sin(rad));
    }
    if (!std::isfinite(along)) return;
    const std::string value = MeasuredValueText(d_, along);
    if (text.empty()) text = value;
    else text.replace(at, 2, value);
    measuredValues.push_back({static_cast<size_t>(e.text), at == std::string::npos ? 0 : at, value.size()});
}

// An angle's, diameter's or radius's "<>" as its measured value: degrees ("%%d"), "%%c" before
// a diameter, "R" before a radius. A text without "<>" (a name, a note) stays as it is; a
// missing one is drawn by its block, or not at all.
void Reader::MeasuredCurveText(RawEntity& e) {
    if (e.text < 0) return;
    std::string& text = d_.texts[static_cast<size_t>(e.text)];
    const size_t at = text.find("<>");
    if (at == std::string::npos || !e.curvePoint) return;
    auto vertex = [&](uint32_t i) { return d_.vertices[e.firstVertex + i].p; };
    std::string value;
    if (e.dimensionType == 3 || e.dimensionType == 4) {
        const double r = std::hypot(e.p3.x - e.p1.x, e.p3.y - e.p1.y);
        if (!std::isfinite(r)) return;
        value = (e.dimensionType == 3 ? "%%c" : "R") + MeasuredValueText(d_, r);
    } else {
        AngleSector a;
        if (e.dimensionType == 2 && e.vertexCount >= 3 && e.arcPoint)
            a = AngleOfLines({}, vertex(0), vertex(1), e.p3, e.p1, vertex(2));
        else if (e.dimensionType == 5 && e.vertexCount >= 2)
            a = AngleOfLines(e.p3, e.p3, vertex(0), e.p3, vertex(1), e.p1);
        if (!a.found) return;
        value = MeasuredValueText(d_, a.sweep * 180.0 / std::numbers::pi) + "%%d";
    }
    text.replace(at, 2, value);
    measuredValues.push_back({static_cast<size_t>(e.text), at, value.size()});
}

bool Reader::EntityGroup(RawEntity& e, const DxfPair& p, int& vertexState, bool lw) {
    int64_t i = 0;
    double r = 0.0;
    switch (p.code) {
    case 8: e.layer = d_.Intern(TrimBlanks(p.value)); return true;
    case 6: {
        std::string_view lt = TrimBlanks(p.value);
        if (EqualNoCase(lt, "BYLAYER")) e.linetype = kByLayer;
        else if (EqualNoCase(lt, "BYBLOCK")) e.linetype = kByBlock;
        else e.linetype = d_.Intern(lt);
        return true;
    }
    case 62:
        if (!Int(p, i)) return false;
        e.colour = static_cast<int16_t>(std::clamp<int64_t>(i, -256, 257));
        return true;
    case 67:
        if (!Int(p, i)) return false;
        e.paperSpace = i == 1;
        return true;
    case 230:
        if (!Real(p, r)) return false;
        e.mirrored = r < -0.999999;
        e.tilted = std::abs(r) < 0.999999;
        return true;
    default: break;
    }
    if (lw) {
        // LWPOLYLINE: every 10 opens a vertex, the 20 and 42 after it belong to it.
        if (p.code == 10) {
            PolyVertex v;
            if (!Real(p, v.p.x)) return false;
            d_.vertices.push_back(v);
            ++e.vertexCount;
            vertexState = 1;
            return true;
        }
        if (p.code == 20 || p.code == 42) {
            if (vertexState == 0) return Fail(p.line, "vertex value before its group 10");
            if (!Real(p, r)) return false;
            (p.code == 20 ? d_.vertices.back().p.y : d_.vertices.back().bulge) = r;
            return true;
        }
        if (p.code == 70) {
            if (!Int(p, i)) return false;
            e.closed = (i & 1) != 0;
        }
        return true;
    }
    switch (e.kind) {
    case EntityKind::Line:
    case EntityKind::Point:
    case EntityKind::Circle:
    case EntityKind::Arc:
        switch (p.code) {
        case 10: return Real(p, e.p1.x);
        case 20: return Real(p, e.p1.y);
        case 11: return Real(p, e.p2.x);
        case 21: return Real(p, e.p2.y);
        case 40: return Real(p, e.radius);
        case 50: return Real(p, e.angle1);
        case 51: return Real(p, e.angle2);
        default: return true;
        }
    case EntityKind::Polyline:  // the POLYLINE head
        if (p.code == 70) {
            if (!Int(p, i)) return false;
            e.closed = (i & 1) != 0;
            if (i & (16 | 64)) e.tilted = true;  // meshes
            // A 3-D polyline is tilted only when its vertices leave one plane of constant z.
            if (i & 8) e.threeD = true;
        }
        return true;
    case EntityKind::Text:
        switch (p.code) {
        case 10: return Real(p, e.p1.x);
        case 20: return Real(p, e.p1.y);
        case 11: return Real(p, e.p2.x);
        case 21: return Real(p, e.p2.y);
        case 40: return Real(p, e.height);
        case 41:  // a TEXT's width factor; an MTEXT's reference width (a bad one wraps nothing)
            if (e.mtext) e.radius = ParseReal(p.value).value_or(0.0);
            return true;
        case 50: return Real(p, e.angle1);
        case 71:
            if (!e.mtext) return true;
            if (!Int(p, i)) return false;
            e.halign = static_cast<int16_t>(i);
            return true;
        case 72:
        case 73:
            if (e.mtext) return true;
            if (!Int(p, i)) return false;
            (p.code == 72 ? e.halign : e.valign) = static_cast<int16_t>(i);
            return true;
        case 1:
        case 3: {
            if (e.text < 0) {
                e.text = static_cast<int32_t>(d_.texts.size());
                d_.texts.emplace_back();
            }
            // MTEXT chunks (3) come before the last part (1).
            d_.texts[static_cast<size_t>(e.text)] += std::string(p.value);
            return true;
        }
        default: return true;
        }
    case EntityKind::Insert:
        switch (p.code) {
        case 2: e.name = d_.Intern(TrimBlanks(p.value)); return true;
        case 10: return Real(p, e.p1.x);
        case 20: return Real(p, e.p1.y);
        case 41: return Real(p, e.scale.x);
        case 42: return Real(p, e.scale.y);
        case 50: return Real(p, e.angle1);
        case 44: return Real(p, e.columnSpacing);
        case 45: return Real(p, e.rowSpacing);
        case 70:
        case 71:
            if (!Int(p, i)) return false;
            (p.code == 70 ? e.columns : e.rows) = static_cast<int16_t>(std::clamp<int64_t>(i, 1, 1000));
            return true;
        default: return true;
        }
    case EntityKind::Dimension:
        // Besides its block, what draws a dimension that has none: the point on its line (10),
        // the text's middle (11), the two measured points (13, 14, kept as two vertices), the
        // point on the circle of a radius or diameter (15), the line's angle (50), the kind (70)
        // and the text (1).
        switch (p.code) {
        case 15: e.curvePoint = true; return Real(p, e.p3.x);
        case 25: return Real(p, e.p3.y);
        case 2: e.name = d_.Intern(TrimBlanks(p.value)); return true;
        case 10: return Real(p, e.p1.x);
        case 20: return Real(p, e.p1.y);
        case 11: return Real(p, e.p2.x);
        case 21: return Real(p, e.p2.y);
        case 50: return Real(p, e.angle1);
        case 13:
        case 23:
        case 14:
        case 24:
        case 16:
        case 26: {
            // The vertices of one entity lie together: a third one joins the two at the end.
            const uint32_t wanted = p.code == 16 || p.code == 26 ? 3 : 2;
            if (e.vertexCount == 0) e.firstVertex = static_cast<uint32_t>(d_.vertices.size());
            if (e.vertexCount < wanted) {
                d_.vertices.resize(e.firstVertex + wanted);
                e.vertexCount = wanted;
            }
            if (wanted == 3) e.arcPoint = true;
            const uint32_t which = p.code == 13 || p.code == 23 ? 0 : p.code == 14 || p.code == 24 ? 1 : 2;
            PolyVertex& v = d_.vertices[e.firstVertex + which];
            return Real(p, p.code == 13 || p.code == 14 || p.code == 16 ? v.p.x : v.p.y);
        }
        case 70:
            if (!Int(p, i)) return false;
            e.dimensionType = static_cast<int16_t>(i & 7);
            e.textPlaced = (i & 128) != 0;
            return true;
        case 1:
            if (e.text < 0) {
                e.text = static_cast<int32_t>(d_.texts.size());
                d_.texts.emplace_back();
            }
            d_.texts[static_cast<size_t>(e.text)] = std::string(p.value);
            return true;
        default: return true;
        }
    case EntityKind::Spline:
        switch (p.code) {
        case 70:
            if (!Int(p, i)) return false;
            e.closed = (i & 3) != 0;  // closed or periodic
            return true;
        case 71:
            if (!Int(p, i)) return false;
            e.degree = static_cast<int16_t>(std::clamp<int64_t>(i, 0, 100));
            return true;
        case 40:
            if (!Real(p, r)) return false;
            if (e.knotCount == 0) e.firstKnot = static_cast<uint32_t>(d_.knots.size());
            d_.knots.push_back(r);
            ++e.knotCount;
            return true;
        case 41:
            if (!Real(p, r)) return false;
            if (e.weightCount == 0) e.firstWeight = static_cast<uint32_t>(d_.weights.size());
            d_.weights.push_back(r);
            ++e.weightCount;
            return true;
        case 10: {
            PolyVertex v;
            if (!Real(p, v.p.x)) return false;
            d_.vertices.push_back(v);
            ++e.vertexCount;
            vertexState = 1;
            return true;
        }
        case 20:
            if (vertexState != 1) return true;
            return Real(p, d_.vertices.back().p.y);
        case 11: {
            Vec2 f;
            if (!Real(p, f.x)) return false;
            if (e.fitCount == 0) e.firstFit = static_cast<uint32_t>(d_.fitPoints.size());
            d_.fitPoints.push_back(f);
            ++e.fitCount;
            vertexState = 2;
            return true;
        }
        case 21:
            if (vertexState != 2) return true;
            return Real(p, d_.fitPoints.back().y);
        default: return true;
        }
    case EntityKind::Ellipse:
        switch (p.code) {
        case 10: return Real(p, e.p1.x);
        case 20: return Real(p, e.p1.y);
        case 11: return Real(p, e.p2.x);
        case 21: return Real(p, e.p2.y);
        case 40: return Real(p, e.radius);
        case 41: return Real(p, e.angle1);
        case 42: return Real(p, e.angle2);
        default: return true;
        }
    case EntityKind::Fill:
        // A SOLID's or TRACE's corners (10 to 13); a HATCH's groups are read by Hatch.
        if ((p.code >= 10 && p.code <= 13) || (p.code >= 20 && p.code <= 23)) {
            if (e.vertexCount == 0) {
                e.firstVertex = static_cast<uint32_t>(d_.vertices.size());
                e.vertexCount = 4;
                d_.vertices.resize(d_.vertices.size() + 4);
            }
            PolyVertex& v = d_.vertices[e.firstVertex + static_cast<uint32_t>(p.code % 10)];
            vertexState |= 1 << (p.code % 10);
            return Real(p, p.code < 20 ? v.p.x : v.p.y);
        }
        return true;
    case EntityKind::Other:
        return true;
    }
    return true;
}

namespace {

// One edge of a HATCH boundary path as its groups give it.
struct HatchEdge {
    int type = 0;  // 1 line, 2 circular arc, 3 elliptic arc, 4 spline
    Vec2 a, b;     // line ends; arc and ellipse centre (a) and major axis end from it (b)
    double radius = 0.0, start = 0.0, end = 0.0;  // radius or axis ratio, angles in degrees
    bool ccw = true;
    std::vector<Vec2> control, fit;
    int pointState = 0;  // which point list a spline's 20 or 21 belongs to
};

Vec2 OnCircle(Vec2 c, double r, double degrees) {
    double t = degrees * std::numbers::pi / 180.0;
    return {c.x + r * std::cos(t), c.y + r * std::sin(t)};
}

// The edge as loop vertices: its start with the bulge of an arc, or the points of a curve
// short of its end (the next edge starts there).
void EdgeVertices(const HatchEdge& g, std::vector<PolyVertex>& out) {
    switch (g.type) {
    case 1: out.push_back({g.a, 0.0}); break;
    case 2: {
        // A clockwise arc gives its angles measured the other way round.
        double s = g.ccw ? g.start : -g.start, e = g.ccw ? g.end : -g.end;
        double sweep = g.ccw ? e - s : s - e;
        sweep = std::fmod(sweep, 360.0);
        if (sweep <= 1e-9) sweep += 360.0;
        if (!g.ccw) sweep = -sweep;
        // A bulge holds less than a full turn: a circle is two halves.
        int halves = std::fabs(sweep) > 359.999 ? 2 : 1;
        for (int k = 0; k < halves; ++k)
            out.push_back({OnCircle(g.a, g.radius, s + sweep * k / halves),
                           std::tan(sweep / halves * std::numbers::pi / 720.0)});
        break;
    }
    case 3: {
        double s = g.ccw ? g.start : -g.start, e = g.ccw ? g.end : -g.end;
        double sweep = g.ccw ? e - s : s - e;
        sweep = std::fmod(sweep, 360.0);
        if (sweep <= 1e-9) sweep += 360.0;
        if (!g.ccw) sweep = -sweep;
        Vec2 minor{-g.b.y * g.radius, g.b.x * g.radius};
        int steps = std::max(4, static_cast<int>(std::ceil(std::fabs(sweep) / 5.0)));
        for (int k = 0; k < steps; ++k) {
            double t = (s + sweep * k / steps) * std::numbers::pi / 180.0;
            out.push_back({{g.a.x + g.b.x * std::cos(t) + minor.x * std::sin(t),
                            g.a.y + g.b.y * std::cos(t) + minor.y * std::sin(t)}, 0.0});
        }
        break;
    }
    case 4: {
        const std::vector<Vec2>& pts = g.fit.size() >= 2 ? g.fit : g.control;
        for (size_t k = 0; k + 1 < pts.size(); ++k) out.push_back({pts[k], 0.0});
        break;
    }
    default: break;
    }
}

}  // namespace

// A HATCH: its boundary paths, each a polyline (vertices with bulges) or a run of edges, then
// the pattern and the seed points, which are not needed to draw it.
bool Reader::Hatch(RawEntity& e) {
    int stage = 0;  // 0 before the paths, 1 in them, 2 after them
    bool polylinePath = false;
    std::vector<PolyVertex> loop;
    HatchEdge edge;
    int vertexState = 0;
    auto endEdge = [&] {
        EdgeVertices(edge, loop);
        edge = HatchEdge{};
    };
    auto endPath = [&] {
        endEdge();
        if (loop.size() >= 2) {
            if (e.loopCount == 0) e.firstLoop = static_cast<uint32_t>(d_.fillLoops.size());
            d_.fillLoops.push_back(static_cast<uint32_t>(loop.size()));
            ++e.loopCount;
            d_.vertices.insert(d_.vertices.end(), loop.begin(), loop.end());
            e.vertexCount += static_cast<uint32_t>(loop.size());
        }
        loop.clear();
    };
    e.firstVertex = static_cast<uint32_t>(d_.vertices.size());
    bool ok = Groups([&](const DxfPair& p) {
        int64_t i = 0;
        double r = 0.0;
        if (p.code == 8 || p.code == 6 || p.code == 62 || p.code == 67 || p.code == 230)
            return EntityGroup(e, p, vertexState, false);
        if (stage == 0) {
            if (p.code == 70) {
                if (!Int(p, i)) return false;
                e.solidFill = i == 1;
            } else if (p.code == 91) {
                stage = 1;
            }
            return true;
        }
        if (stage == 2) return true;
        if (p.code == 92) {
            endPath();
            if (!Int(p, i)) return false;
            polylinePath = (i & 2) != 0;
            return true;
        }
        if (p.code == 75 || p.code == 76 || p.code == 98 || p.code == 450) {
            endPath();
            stage = 2;
            return true;
        }
        if (polylinePath) {
            switch (p.code) {
            case 10:
                loop.push_back({});
                return Real(p, loop.back().p.x);
            case 20:
                if (loop.empty()) return true;
                return Real(p, loop.back().p.y);
            case 42:
                if (loop.empty()) return true;
                return Real(p, loop.back().bulge);
            default: return true;
            }
        }
        switch (p.code) {
        case 72:
            endEdge();
            if (!Int(p, i)) return false;
            edge.type = static_cast<int>(i);
            return true;
        case 10:
        case 11:
            if (edge.type == 4) {
                if (!Real(p, r)) return false;
                (p.code == 10 ? edge.control : edge.fit).push_back({r, 0.0});
                edge.pointState = p.code == 10 ? 1 : 2;
                return true;
            }
            return Real(p, p.code == 10 ? edge.a.x : edge.b.x);
        case 20:
        case 21:
            if (edge.type == 4) {
                std::vector<Vec2>& pts = p.code == 20 ? edge.control : edge.fit;
                if (pts.empty() || edge.pointState != (p.code == 20 ? 1 : 2)) return true;
                return Real(p, pts.back().y);
            }
            return Real(p, p.code == 20 ? edge.a.y : edge.b.y);
        case 40:
            if (edge.type == 4) return true;  // knots
            return Real(p, edge.radius);
        case 50: return Real(p, edge.start);
        case 51: return Real(p, edge.end);
        case 73:
            if (edge.type != 2 && edge.type != 3) return true;
            if (!Int(p, i)) return false;
            edge.ccw = i != 0;
            return true;
        default: return true;
        }
    });
    if (!ok) return false;
    if (stage == 1) endPath();
    return true;
}

bool Reader::Entity(const DxfPair& head, bool inBlock) {
    std::string_view type = TrimBlanks(head.value);
    if (type == "VERTEX" || type == "SEQEND") {
        // Vertices extend the polyline opened before them; other SEQENDs (attributes) pass.
        if (type == "SEQEND") {
            openPolyline_ = -1;
            return Groups([](const DxfPair&) { return true; });
        }
        if (openPolyline_ < 0) return Groups([](const DxfPair&) { return true; });
        PolyVertex v;
        int64_t flags = 0;
        double z = 0.0;
        bool ok = Groups([&](const DxfPair& p) {
            switch (p.code) {
            case 10: return Real(p, v.p.x);
            case 20: return Real(p, v.p.y);
            case 30: return Real(p, z);
            case 42: return Real(p, v.bulge);
            case 70: return Int(p, flags);
            default: return true;
            }
        });
        if (!ok) return false;
        if (flags & 16) return true;  // spline frame control points are not on the curve
        RawEntity& poly = d_.entities[static_cast<size_t>(openPolyline_)];
        if (poly.threeD) {
            if (!polylineZSeen_) polylineZ_ = z;
            else if (std::fabs(z - polylineZ_) > kSamePlane * std::max(1.0, std::fabs(polylineZ_)))
                poly.tilted = true;
            polylineZSeen_ = true;
        }
        d_.vertices.push_back(v);
        ++poly.vertexCount;
        return true;
    }
    RawEntity e;
    e.kind = KindOf(type);
    e.line = head.line;
    e.mtext = type == "MTEXT";
    if (type == "ATTRIB" || (type == "ATTDEF" && !inBlock)) return Attribute(e, type == "ATTDEF");
    if (type == "ATTDEF") e.kind = EntityKind::Other;  // an inserted block shows its ATTRIBs instead
    if (e.kind == EntityKind::Other || e.kind == EntityKind::Fill)
        e.name = d_.Intern(type);  // named in notes of what is left out
    if (type == "SOLID" || type == "TRACE") e.solidFill = true;
    if (type == "HATCH") {
        if (!Hatch(e)) return false;
        d_.entities.push_back(e);
        openPolyline_ = -1;
        return true;
    }
    if (e.kind == EntityKind::Ellipse) e.angle2 = 2 * std::numbers::pi;  // a full ellipse unless 42 says
    bool lw = type == "LWPOLYLINE";
    e.firstVertex = static_cast<uint32_t>(d_.vertices.size());
    int vertexState = 0;
    OwnScan scan;
    scan.type = type;
    bool ok = Groups([&](const DxfPair& p) {
        if (!inBlock) scan.Take(p);
        return p.code >= 1000 || EntityGroup(e, p, vertexState, lw);  // XDATA is no entity data
    });
    if (!ok) return false;
    // A SOLID of three corners repeats its third.
    if (e.kind == EntityKind::Fill && e.vertexCount == 4 && !(vertexState & 8))
        d_.vertices[e.firstVertex + 3] = d_.vertices[e.firstVertex + 2];
    if (!inBlock) {
        DxfPair after;
        scan.span = {head.begin, tok_.Peek(after) ? after.begin : d_.source.size()};
        if (scan.Candidate(e, d_)) {
            scan.entity = static_cast<uint32_t>(d_.entities.size()) - d_.modelFirst;  // a second ENTITIES section may move the model
            candidates_.push_back(std::move(scan));
        }
    }
    if (e.kind == EntityKind::Text && e.text < 0) {
        e.text = static_cast<int32_t>(d_.texts.size());
        d_.texts.emplace_back();
    }
    if (e.kind == EntityKind::Dimension) MeasuredText(e);
    d_.entities.push_back(e);
    openPolyline_ = (type == "POLYLINE") ? static_cast<int32_t>(d_.entities.size() - 1) : -1;
    polylineZSeen_ = false;
    return true;
}

void Reader::ResolveOwnWork() {
    for (OwnScan& c : candidates_) c.entity += d_.modelFirst;
    const auto entity = [&](const OwnScan& c) -> RawEntity& { return d_.entities[c.entity]; };
    const auto isText = [](const OwnScan& c) { return c.type == "TEXT" || c.type == "MTEXT"; };
    // Each of our texts and the leader that carries it: linked by handles where the file keeps
    // them, else the leader that has a vertex where the text stands (ours stand a quarter of
    // their height off the leader's shoulder). The leaders' vertices by x, for the search.
    std::vector<int> leaderOf(candidates_.size(), -1);
    std::vector<bool> carriesOwnText(candidates_.size(), false);
    std::unordered_map<std::string, size_t> leaderByHandle, leaderByText;
    std::vector<std::pair<Vec2, size_t>> vertices;  // after a leader's first (its arrow tip)
    for (size_t l = 0; l < candidates_.size(); ++l) {
        const OwnScan& leader = candidates_[l];
        if (leader.type != "LEADER") continue;
        if (!leader.handle.empty()) leaderByHandle.emplace(leader.handle, l);
        if (!leader.annotation.empty()) leaderByText.emplace(leader.annotation, l);
        for (size_t i = 1; i < leader.vertices.size(); ++i) vertices.emplace_back(leader.vertices[i], l);
    }
    std::sort(vertices.begin(), vertices.end(), [](const auto& a, const auto& b) { return a.first.x < b.first.x; });
    for (size_t t = 0; t < candidates_.size(); ++t) {
        const OwnScan& text = candidates_[t];
        if (!isText(text)) continue;
        const RawEntity& te = entity(text);
        if (auto at = leaderByText.find(text.handle); !text.handle.empty() && at != leaderByText.end())
            leaderOf[t] = static_cast<int>(at->second);
        else if (auto by = leaderByHandle.find(text.reactor); !text.reactor.empty() && by != leaderByHandle.end())
            leaderOf[t] = static_cast<int>(by->second);
        else if (!text.located) {
            double best = 0.75 * std::max(te.height, 0.0);
            auto from = std::lower_bound(vertices.begin(), vertices.end(), te.p1.x - best,
                                         [](const auto& v, double x) { return v.first.x < x; });
            for (auto v = from; v != vertices.end() && v->first.x <= te.p1.x + best; ++v) {
                const double gap = std::hypot(v->first.x - te.p1.x, v->first.y - te.p1.y);
                if (gap <= best) {
                    best = gap;
                    leaderOf[t] = static_cast<int>(v->second);
                }
            }
        }
        if (leaderOf[t] >= 0) carriesOwnText[static_cast<size_t>(leaderOf[t])] = true;
    }
    for (size_t i = 0; i < candidates_.size(); ++i) {
        const OwnScan& c = candidates_[i];
        RawEntity& e = entity(c);
        OwnItem item;
        item.entity = c.entity;
        item.tagged = c.tagged;
        item.span = c.span;
        item.located = c.located;
        item.point = c.point;
        if (c.type == "DIMENSION") {
            item.kind = OwnItem::Kind::Dimension;
            if (!item.located && e.vertexCount >= 1) {
                item.point = d_.vertices[e.firstVertex].p;  // 13: the first measured point, or the feature
                item.located = true;
            }
            if (e.name >= 0 && d_.Name(e.name).rfind('*', 0) == 0) item.block = e.name;
        } else if (c.type == "LEADER") {
            if (!c.tagged && !EqualNoCase(c.style, kOwnDimStyle) && !carriesOwnText[i]) continue;
            item.kind = OwnItem::Kind::Leader;
            item.leader = c.vertices;
            if (!item.located && !c.vertices.empty()) {
                item.point = c.vertices.front();
                item.located = true;
            }
        } else if (isText(c)) {
            item.kind = OwnItem::Kind::Text;
            if (!item.located && leaderOf[i] >= 0 && !candidates_[static_cast<size_t>(leaderOf[i])].vertices.empty()) {
                item.point = candidates_[static_cast<size_t>(leaderOf[i])].vertices.front();
                item.located = true;
            }
        } else if (c.type == "INSERT" && e.name >= 0 && IsOwnCalloutBlock(d_.Name(e.name))) {
            item.kind = OwnItem::Kind::Callout;
            item.block = e.name;
            // The callout's first line runs from the feature (the block is drawn in place).
            const Block* b = d_.FindBlock(e.name);
            for (uint32_t k = 0; !item.located && b && k < b->count; ++k) {
                const RawEntity& line = d_.entities[b->first + k];
                if (line.kind != EntityKind::Line) continue;
                item.point = {e.p1.x + line.p1.x - b->base.x, e.p1.y + line.p1.y - b->base.y};
                item.located = true;
            }
        } else if (c.type == "INSERT" && e.name >= 0 && IsOwnDrawingBlock(d_.Name(e.name))) {
            item.kind = OwnItem::Kind::Drawing;
            item.block = e.name;
            if (!item.located) {  // inserted at the datum of the view it belongs to
                item.point = e.p1;
                item.located = true;
            }
        }
        e.own = true;
        d_.ownWork.push_back(std::move(item));
    }
    candidates_.clear();
}

// An attribute is a text: an ATTRIB its value, a loose ATTDEF its tag, as CAD programs show
// them. Its vertical alignment is group 74 (73 is the field length); an invisible one (70 bit 1)
// and what follows an embedded MTEXT (101) are not drawn.
bool Reader::Attribute(RawEntity& e, bool definition) {
    // Set before the groups are read so that those passed on to EntityGroup, such as position,
    // height and rotation, take its Text branch.
    e.kind = EntityKind::Text;
    int64_t flags = 0;
    bool embedded = false;
    std::string value, tag;
    int vertexState = 0;
    bool ok = Groups([&](const DxfPair& p) {
        // The groups of an embedded MTEXT reuse codes such as 10 and 40 and would overwrite the
        // attribute's own values.
        if (embedded) return true;
        switch (p.code) {
        case 101: embedded = true; return true;
        // Held locally until it is known whether the attribute is visible and whether the value or
        // the tag is shown.
        case 1: value = std::string(p.value); return true;
        case 2: tag = std::string(TrimBlanks(p.value)); return true;
        // Group 3 is an ATTDEF's prompt. EntityGroup would append it to the text, so it is stopped
        // here.
        case 3:
        case 73: return true;
        case 70: return Int(p, flags);
        case 74: {
            int64_t v = 0;
            if (!Int(p, v)) return false;
            e.valign = static_cast<int16_t>(v);
            return true;
        }
        default: return EntityGroup(e, p, vertexState, false);
        }
    });
    if (!ok) return false;
    openPolyline_ = -1;
    // An invisible attribute is read successfully but leaves no text and no entity behind.
    if (flags & 1) return true;
    e.text = static_cast<int32_t>(d_.texts.size());
    d_.texts.push_back(definition ? tag : value);
    d_.entities.push_back(e);
    return true;
}

}  // namespace

// The texts of the blocks that picture dimensions showing their measured value are shown again
// by the drawing's own rule, as LibreCAD shows them (a writer may have printed "80.0000" where
// $DIMZIN suppresses the zeros).
static void ShowMeasuredValues(DxfDrawing& d) {
    // Marks texts already rewritten, so that a block used by two dimensions is not put through
    // ShownMeasuredText twice.
    std::vector<bool> done(d.texts.size(), false);
    for (const RawEntity& e : d.entities) {
        // Dimensions whose text was typed in are left out, as their block shows words and not a
        // measurement.
        if (e.kind != EntityKind::Dimension || !e.measured || e.name < 0) continue;
        const Block* block = d.FindBlock(e.name);
        if (!block) continue;
        // Walks the block's own run of entities. This needs the whole file read, because FindBlock
        // knows a block only once it is closed.
        for (uint32_t i = block->first; i < block->first + block->count && i < d.entities.size(); ++i) {
            const RawEntity& t = d.entities[i];
            if (t.kind != EntityKind::Text || t.text < 0 || static_cast<size_t>(t.text) >= done.size() ||
                done[static_cast<size_t>(t.text)])
                continue;
            done[static_cast<size_t>(t.text)] = true;
            d.texts[static_cast<size_t>(t.text)] = ShownMeasuredText(d, d.texts[static_cast<size_t>(t.text)]);
        }
    }
}

// The measured values the drawing's dimensions show, in their blocks and where the reader wrote
// them, with the decimal separator of the drawing's dimension style (a comma where it says so),
// as our own dimensions show theirs.
static void ShowSeparator(DxfDrawing& d, const std::vector<Reader::ValueSpan>& values) {
    const char separator = DimStyleOfDrawing(d).Separator();
    if (separator == '.') return;
    const auto digit = [](const std::string& t, size_t i) {
        return i < t.size() && std::isdigit(static_cast<unsigned char>(t[i]));
    };
    for (const Reader::ValueSpan& v : values) {
        std::string& t = d.texts[v.text];
        for (size_t i = v.at + 1; i + 1 < v.at + v.length && i + 1 < t.size(); ++i)
            if (t[i] == '.' && digit(t, i - 1) && digit(t, i + 1)) t[i] = separator;
    }
    std::vector<bool> done(d.texts.size(), false);
    for (const RawEntity& e : d.entities) {
        if (e.kind != EntityKind::Dimension || !e.measured || e.name < 0) continue;
        const Block* block = d.FindBlock(e.name);
        for (uint32_t i = block ? block->first : 0; block && i < block->first + block->count && i < d.entities.size(); ++i) {
            const RawEntity& t = d.entities[i];
            if (t.kind != EntityKind::Text || t.text < 0 || static_cast<size_t>(t.text) >= done.size() ||
                done[static_cast<size_t>(t.text)])
                continue;
            done[static_cast<size_t>(t.text)] = true;
            d.texts[static_cast<size_t>(t.text)] = ShownMeasuredText(d, d.texts[static_cast<size_t>(t.text)], separator);
        }
    }
}

bool ReadDxfText(std::string text, const std::string& path, DxfDrawing& drawing,
                 std::string& error) {
    drawing = DxfDrawing{};
    // A binary file is read as its ASCII text; the binary data stays at hand for the byte an
    // error names.
    std::string binary;
    AsciiOfBinary ascii;
    if (IsBinaryDxf(text)) {
        if (!AsciiFromBinaryDxf(text, ascii, error)) {
            error = path + ": " + error;
            return false;
        }
        binary = std::move(text);
        text = std::move(ascii.text);
        drawing.binary = true;
        drawing.binaryForm = ascii.form;
    }
    drawing.source = std::move(text);
    drawing.path = path;
    drawing.Intern("0");  // entities without a layer group are on layer "0": name index 0
    Reader reader(drawing);
    if (!reader.Run()) {
        std::string where;
        if (drawing.binary && reader.failLine > 0) {
            size_t at = BinaryOffsetOfGroup(binary, static_cast<size_t>(reader.failLine - 1) / 2);
            if (at != std::string_view::npos)
                where = "line " + std::to_string(reader.failLine) + " (byte " + std::to_string(at) + "): ";
        }
        const std::string line = "line " + std::to_string(reader.failLine) + ": ";
        if (!where.empty() && reader.error.rfind(line, 0) == 0) reader.error.replace(0, line.size(), where);
        error = path + ": " + reader.error;
        return false;
    }
    reader.ResolveOwnWork();
    if (!drawing.Utf8Text() && !drawing.codePage.empty() && !TextDecoder::Knows(drawing.codePage))
        AddNote(drawing.notes, "unknown-code-page",
                "code page " + drawing.codePage.substr(0, 40) + " is not known; its texts are read as ANSI_1252",
                path);
    if (ascii.brokenTexts > 0)
        AddNote(drawing.notes, "text-line-break",
                std::to_string(ascii.brokenTexts) + " text value(s) held a line break, read as a blank",
                path + ": line " + std::to_string(2 * ascii.firstBrokenGroup + 1));
    if (drawing.version.empty()) drawing.version = "AC1009";
    if (drawing.splice.entitiesEnd == std::string_view::npos) {
        error = path + ": the drawing has no ENTITIES section";
        return false;
    }
    ShowMeasuredValues(drawing);
    ShowSeparator(drawing, reader.measuredValues);
    return true;
}

bool ReadDxfFile(const std::string& path, DxfDrawing& drawing, std::string& error, uint64_t maxBytes) {
    std::string text;
    if (!ReadInputFile(path, maxBytes, text, error)) return false;
    return ReadDxfText(std::move(text), path, drawing, error);
}

}  // namespace drawingio
