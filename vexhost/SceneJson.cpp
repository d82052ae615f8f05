// Reading scene files. Every check names the place in the document where it failed, so that a
// hand-written scene can be mended from the one line vexhost prints; the first failure is the
// one reported. Unknown fields are refused too: a misspelt "raduis" would otherwise vanish.
#include "SceneJson.h"

#include "drawingio/InputFiles.h"
#include "Drawing.h"
#include "TextUtf8.h"
#include "drawingio/DxfDrawing.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <fstream>
#include <initializer_list>
#include <limits>
#include <sstream>

namespace vexhost {

namespace {

using nlohmann::json;

// Gives the wording that follows "found" in the messages. The library's three number types share
// one text because ReadInt tells whole numbers from fractions by value, not by JSON type; default
// covers the types without a case here, such as binary.
std::string Describe(const json& j) {
    switch (j.type()) {
    case json::value_t::null: return "null";
    case json::value_t::boolean: return "a boolean";
    case json::value_t::number_integer:
    case json::value_t::number_unsigned:
    case json::value_t::number_float: return "a number";
    case json::value_t::string: return "a text";
    case json::value_t::array: return "a list";
    case json::value_t::object: return "an object";
    default: return "a value";
    }
}

std::string Quoted(const std::string& text) { return "\"" + text + "\""; }

// Places grow as paths: Field("segments[2]", "owner") gives "segments[2].owner". The empty place
// of the top level gives the bare name, without a leading dot.
std::string Field(const std::string& place, const char* name) {
    return place.empty() ? std::string(name) : place + "." + name;
}

// index counts from 0, as do the segment numbers a hole lists, so a place in a message can be
// compared with them directly.
std::string Item(const std::string& place, size_t index) {
    return place + "[" + std::to_string(index) + "]";
}

// Keeps the first failure; every check returns false once it has failed.
struct Check {
    std::string error;
    // Returning false lets a check read as "test || c.Fail(...)". An outer check may call this
    // again after an inner one has failed; the later message is dropped because error is no longer
    // empty.
    bool Fail(const std::string& place, const std::string& problem) {
        if (error.empty()) error = (place.empty() ? std::string("top level") : place) + ": " + problem;
        return false;
    }
};

bool IsObject(const json& j, const std::string& place, Check& c) {
    return j.is_object() || c.Fail(place, "expected an object, found " + Describe(j));
}

// The list must also hold fields that another function reads. "kind" is taken by ParseElement
// before the shape's own parser runs, yet each shape has to name it here or its own elements would
// be refused.
bool OnlyKnownFields(const json& j, const std::string& place,
                     std::initializer_list<const char*> known, Check& c) {
    for (const auto& item : j.items()) {
        bool found = false;
        for (const char* name : known) found = found || item.key() == name;
        if (!found) return c.Fail(place, "unknown field " + Quoted(item.key()));
    }
    return true;
}

// The pointer leads into the document itself, so it must not outlive it. Null means the field is
// absent; a field written as JSON null is found, and then fails the type check of whichever reader
// gets it.
const json* Find(const json& object, const char* name) {
    auto it = object.find(name);
    return it == object.end() ? nullptr : &*it;
}

// When this returns null the failure is already recorded in c, so callers just return false.
const json* Require(const json& object, const std::string& place, const char* name, Check& c) {
    const json* value = Find(object, name);
    if (!value) c.Fail(place, "missing field " + Quoted(name));
    return value;
}

// out is written before the range test, so it counts only when the result is true. Whole numbers,
// points, radii and diameters all pass through here and share this limit.
bool ReadNumber(const json& j, const std::string& place, double& out, Check& c) {
    if (!j.is_number()) return c.Fail(place, "expected a number, found " + Describe(j));
    out = j.get<double>();
    return (std::isfinite(out) && std::fabs(out) <= drawingio::kMaxCoordinate) ||
           c.Fail(place, "the number is out of range (beyond 1e12)");
}

bool ReadPositive(const json& j, const std::string& place, double& out, Check& c) {
    return ReadNumber(j, place, out, c) && (out > 0.0 || c.Fail(place, "must be greater than 0"));
}

// Goes through a double, which holds each int32_t exactly: 3, 3.0 and 3e0 all give 3, while 2.5 is
// refused. out is written last, so a failure leaves the caller's value as it was.
bool ReadInt(const json& j, const std::string& place, int32_t& out, Check& c) {
    double value = 0.0;
    // If ReadNumber refused a number for its size, that message is already kept; the Fail below
    // then changes nothing and just supplies the false.
    if (!j.is_number() || !ReadNumber(j, place, value, c))
        return c.Fail(place, "expected a whole number, found " + Describe(j));
    if (value != std::floor(value)) return c.Fail(place, "expected a whole number, found a fraction");
    // Must come before the cast, because converting a double outside the range of int32_t is
    // undefined behaviour. 2147483647 passes and 2147483648 is refused.
    if (value < std::numeric_limits<int32_t>::min() || value > std::numeric_limits<int32_t>::max())
        return c.Fail(place, "the number is out of range");
    out = static_cast<int32_t>(value);
    return true;
}

bool ReadBool(const json& j, const std::string& place, bool& out, Check& c) {
    if (!j.is_boolean()) return c.Fail(place, "expected true or false, found " + Describe(j));
    out = j.get<bool>();
    return true;
}

bool ReadText(const json& j, const std::string& place, std::string& out, Check& c) {
    if (!j.is_string()) return c.Fail(place, "expected a text, found " + Describe(j));
    out = j.get<std::string>();
    return true;
}

bool IsList(const json& j, const std::string& place, Check& c) {
    return j.is_array() || c.Fail(place, "expected a list, found " + Describe(j));
}

bool ReadPoint(const json& j, const std::string& place, vex::Point& out, Check& c) {
    // The order of the tests matters: the elements may be indexed only once j is known to be a
    // list of exactly two values.
    if (!j.is_array() || j.size() != 2 || !j[0].is_number() || !j[1].is_number())
        return c.Fail(place, "expected a point [x, y], found " +
                                 (j.is_array() ? "a list of " + std::to_string(j.size()) + " values"
                                               : Describe(j)));
    return ReadNumber(j[0], Item(place, 0), out.x, c) && ReadNumber(j[1], Item(place, 1), out.y, c);
}

bool ReadPointField(const json& object, const std::string& place, const char* name,
                    vex::Point& out, Check& c) {
    const json* value = Require(object, place, name, c);
    return value && ReadPoint(*value, Field(place, name), out, c);
}

double Distance(vex::Point a, vex::Point b) { return std::hypot(b.x - a.x, b.y - a.y); }

// Both kinds take the same fields, so chamfer decides nothing but which host figure is built.
// ParseElement has already made sure that j is an object.
bool ParseLineLike(const json& j, const std::string& place, bool chamfer, VexFigure& fig, Check& c) {
    vex::Point from, to;
    if (!OnlyKnownFields(j, place, {"kind", "from", "to"}, c) ||
        !ReadPointField(j, place, "from", from, c) || !ReadPointField(j, place, "to", to, c))
        return false;
    fig = chamfer ? vex::ChamferFigure(from, to) : vex::LineFigure(from, to);
    return true;
}

bool ParseCircle(const json& j, const std::string& place, VexFigure& fig, Check& c) {
    vex::Point center;
    double radius = 0.0;
    if (!OnlyKnownFields(j, place, {"kind", "center", "radius"}, c) ||
        !ReadPointField(j, place, "center", center, c))
        return false;
    const json* r = Require(j, place, "radius", c);
    if (!r || !ReadPositive(*r, Field(place, "radius"), radius, c)) return false;
    fig = vex::CircleFigure(center, radius);
    return true;
}

// The host takes an arc's radius from its start; an end off that circle would make a figure
// the host cannot draw, so it is refused here with both distances.
bool ParseArcLike(const json& j, const std::string& place, bool fillet, VexFigure& fig, Check& c) {
    vex::Point center, start, end;
    if (!OnlyKnownFields(j, place, {"kind", "center", "start", "end", "direction"}, c) ||
        !ReadPointField(j, place, "center", center, c) ||
        !ReadPointField(j, place, "start", start, c) || !ReadPointField(j, place, "end", end, c))
        return false;
    const json* dir = Require(j, place, "direction", c);
    std::string direction;
    if (!dir || !ReadText(*dir, Field(place, "direction"), direction, c)) return false;
    // Compared letter for letter, so "CW" is refused rather than taken as a direction.
    if (direction != "cw" && direction != "ccw")
        return c.Fail(Field(place, "direction"), "expected \"cw\" or \"ccw\", found " + Quoted(direction));
    double radius = Distance(center, start);
    // A start on the center gives radius 0, which leaves no circle to hold the end against.
    if (radius <= 0.0) return c.Fail(Field(place, "start"), "lies on the center");
    double endRadius = Distance(center, end);
    // The tolerance is relative for large arcs and absolute below radius 1: radius 100 allows the
    // end to be off by 0.0001, radius 0.5 by 0.000001. Hand-rounded coordinates therefore need
    // more decimals than one might expect.
    if (std::fabs(endRadius - radius) > 1e-6 * std::max(1.0, radius)) {
        std::ostringstream problem;
        // The stream's default of six digits could print both distances alike. With radius 100 and
        // the end at 100.0002, which is refused, both would read 100.
        problem.precision(10);
        problem << "not on the arc's circle (radius " << radius << ", end at " << endRadius << ")";
        return c.Fail(Field(place, "end"), problem.str());
    }
    bool clockwise = direction == "cw";
    fig = fillet ? vex::FilletFigure(center, start, end, clockwise)
                 : vex::ArcFigure(center, start, end, clockwise);
    return true;
}

bool ParsePointElement(const json& j, const std::string& place, VexFigure& fig, Check& c) {
    vex::Point at;
    if (!OnlyKnownFields(j, place, {"kind", "at"}, c) || !ReadPointField(j, place, "at", at, c))
        return false;
    fig = vex::PointFigure(at);
    return true;
}

// The kind has to be read before the field names are checked, because it decides which names are
// allowed: "radius" belongs to a circle but is unknown on a line. Each shape's parser then does
// its own field check.
bool ParseElement(const json& j, const std::string& place, VexFigure& fig, Check& c) {
    if (!IsObject(j, place, c)) return false;
    const json* kindValue = Require(j, place, "kind", c);
    std::string kind;
    if (!kindValue || !ReadText(*kindValue, Field(place, "kind"), kind, c)) return false;
    if (kind == "line") return ParseLineLike(j, place, false, fig, c);
    if (kind == "chamfer") return ParseLineLike(j, place, true, fig, c);
    if (kind == "circle") return ParseCircle(j, place, fig, c);
    if (kind == "arc") return ParseArcLike(j, place, false, fig, c);
    if (kind == "fillet") return ParseArcLike(j, place, true, fig, c);
    if (kind == "point") return ParsePointElement(j, place, fig, c);
    return c.Fail(place, "unknown kind " + Quoted(kind));
}

// Absent optional fields keep the defaults of vex::SegmentSpec; "elements" must be present but may
// be an empty list. The lists are appended to, so spec has to come in fresh, and after a failure
// it is left half filled for the caller to discard.
bool ParseSegment(const json& j, const std::string& place, vex::SegmentSpec& spec, Check& c) {
    if (!IsObject(j, place, c) ||
        !OnlyKnownFields(j, place, {"type", "attributes", "closed", "layer", "owner", "elements"}, c))
        return false;
    // The condition holds only if the field is present and cannot be read; an absent field makes v
    // null and skips the reader. The optional fields below follow the same pattern.
    if (const json* v = Find(j, "type"); v && !ReadInt(*v, Field(place, "type"), spec.type, c))
        return false;
    if (const json* v = Find(j, "closed"); v && !ReadBool(*v, Field(place, "closed"), spec.closed, c))
        return false;
    if (const json* v = Find(j, "layer"); v && !ReadInt(*v, Field(place, "layer"), spec.layer, c))
        return false;
    if (const json* v = Find(j, "owner"); v && !ReadInt(*v, Field(place, "owner"), spec.owner, c))
        return false;
    if (const json* v = Find(j, "attributes")) {
        std::string at = Field(place, "attributes");
        if (!IsList(*v, at, c)) return false;
        for (size_t i = 0; i < v->size(); ++i) {
            int32_t attribute = 0;
            if (!ReadInt((*v)[i], Item(at, i), attribute, c)) return false;
            spec.attributes.push_back(attribute);
        }
    }
    const json* elements = Require(j, place, "elements", c);
    std::string at = Field(place, "elements");
    if (!elements || !IsList(*elements, at, c)) return false;
    for (size_t i = 0; i < elements->size(); ++i) {
        VexFigure fig{};
        if (!ParseElement((*elements)[i], Item(at, i), fig, c)) return false;
        spec.elements.push_back(fig);
    }
    return true;
}

bool ParseStep(const json& j, const std::string& place, vex::MachiningStep& step, Check& c) {
    if (!IsObject(j, place, c) || !OnlyKnownFields(j, place, {"code", "diameter"}, c)) return false;
    const json* code = Require(j, place, "code", c);
    if (!code || !ReadInt(*code, Field(place, "code"), step.code, c)) return false;
    const json* diameter = Require(j, place, "diameter", c);
    if (!diameter || !ReadNumber(*diameter, Field(place, "diameter"), step.diameter, c)) return false;
    // Zero is allowed here, unlike a circle's radius, which is why the diameter is read with
    // ReadNumber and not ReadPositive.
    return step.diameter >= 0.0 || c.Fail(Field(place, "diameter"), "must not be negative");
}

// segmentCount must be the final number of segments in the scene, so the segments have to be
// parsed before the first hole. As with ParseSegment, spec has to come in fresh.
bool ParseHole(const json& j, const std::string& place, size_t segmentCount, vex::HoleSpec& spec,
               Check& c) {
    if (!IsObject(j, place, c) ||
        !OnlyKnownFields(j, place, {"status", "text", "steps", "segments", "same"}, c))
        return false;
    if (const json* v = Find(j, "status"); v && !ReadInt(*v, Field(place, "status"), spec.status, c))
        return false;
    if (const json* v = Find(j, "text")) {
        std::string text;
        if (!ReadText(*v, Field(place, "text"), text, c)) return false;
        spec.text = FromUtf8(text);
    }
    // Stays UTF-8 as read, whereas "text" above is converted by FromUtf8 for the host.
    if (const json* v = Find(j, "same"); v && !ReadText(*v, Field(place, "same"), spec.sameKey, c))
        return false;
    if (const json* v = Find(j, "steps")) {
        std::string at = Field(place, "steps");
        if (!IsList(*v, at, c)) return false;
        for (size_t i = 0; i < v->size(); ++i) {
            vex::MachiningStep step;
            if (!ParseStep((*v)[i], Item(at, i), step, c)) return false;
            spec.steps.push_back(step);
        }
    }
    const json* segments = Require(j, place, "segments", c);
    std::string at = Field(place, "segments");
    if (!segments || !IsList(*segments, at, c)) return false;
    for (size_t i = 0; i < segments->size(); ++i) {
        int32_t index = 0;
        if (!ReadInt((*segments)[i], Item(at, i), index, c)) return false;
        // The sign is tested before the cast, which would turn -1 into a huge unsigned value. With
        // 3 segments the indexes 0 to 2 pass, and 3 gives "no segment 3 in the scene (it has 3)".
        if (index < 0 || static_cast<size_t>(index) >= segmentCount)
            return c.Fail(Item(at, i), "no segment " + std::to_string(index) + " in the scene (it has " +
                                           std::to_string(segmentCount) + ")");
        // Still an index into the scene, kept in the order given and with repeats; AddSceneToHost
        // replaces it by the host's id.
        spec.segments.push_back(index);
    }
    return true;
}

// Line and column of a byte offset, both 1-based, for the parser's complaint.
std::string PositionOf(const std::string& text, size_t byte) {
    size_t line = 1, column = 1;
    for (size_t i = 0; i < byte && i < text.size(); ++i) {
        if (text[i] == '\n') {
            ++line;
            column = 1;
        } else if ((static_cast<unsigned char>(text[i]) & 0xC0) != 0x80) {
            // UTF-8 continuation bytes (10xxxxxx) do not advance the column, so a Hangul letter of
            // three bytes counts as one character.
            ++column;
        }
    }
    return "line " + std::to_string(line) + ", column " + std::to_string(column);
}

}  // namespace

// ok runs through the whole function: once it is false the later lookups yield null and the loops
// do not start, so control falls through to the clean-up at the end.
bool ParseScene(const nlohmann::json& doc, Scene& scene, std::string& error) {
    Check c;
    scene = Scene{};
    bool ok = IsObject(doc, "", c) &&
              OnlyKnownFields(doc, "", {"description", "textHeight", "scale", "segments", "holes"}, c);
    if (ok) {
        if (const json* v = Find(doc, "description")) {
            // The description must be a text but is not stored; it is a note for whoever reads the
            // scene file.
            std::string ignored;
            ok = ReadText(*v, "description", ignored, c);
        }
    }
    // An absent field leaves its optional empty, by which AddSceneToHost knows not to touch the
    // host's own value.
    for (const char* name : {"textHeight", "scale"}) {
        const json* v = ok ? Find(doc, name) : nullptr;
        if (!v) continue;
        double value = 0.0;
        // ReadPositive goes first, so 0 gets "must be greater than 0" while 1e-7 gets the message
        // about the bounds. The value is stored below even when refused; the reset at the end
        // removes it.
        ok = ReadPositive(*v, name, value, c) &&
             ((value >= kLeastTextHeightOrScale && value <= kMostTextHeightOrScale) ||
              c.Fail(name, "must lie between 1e-06 and 1e+06"));
        (std::strcmp(name, "scale") == 0 ? scene.scale : scene.textHeight) = value;
    }
    const json* segments = ok ? Require(doc, "", "segments", c) : nullptr;
    // This overwrites ok without losing an earlier failure, because segments is null whenever ok
    // was already false.
    ok = segments && IsList(*segments, "segments", c);
    for (size_t i = 0; ok && i < segments->size(); ++i) {
        vex::SegmentSpec spec;
        ok = ParseSegment((*segments)[i], Item("segments", i), spec, c);
        // A segment that failed is appended too, which does no harm since a failure empties the
        // whole scene below.
        scene.segments.push_back(std::move(spec));
    }
    const json* holes = ok ? Find(doc, "holes") : nullptr;
    // "holes" may be absent, unlike "segments"; ok then stays true and the loop is skipped.
    if (holes) ok = IsList(*holes, "holes", c);
    for (size_t i = 0; ok && holes && i < holes->size(); ++i) {
        vex::HoleSpec spec;
        ok = ParseHole((*holes)[i], Item("holes", i), scene.segments.size(), spec, c);
        scene.holes.push_back(std::move(spec));
    }
    // A failed scene is handed back empty, so a caller cannot go on with the part that was read
    // before the fault.
    if (!ok) {
        error = c.error;
        scene = Scene{};
    }
    return ok;
}

bool ReadSceneFile(const std::string& path, Scene& scene, std::string& error, uint64_t maxBytes) {
    std::string text;
    if (!drawingio::ReadInputFile(path, maxBytes, text, error)) return false;
    json doc;
    try {
        doc = json::parse(text);
    } catch (const json::parse_error& e) {
        // The parser's own words follow its position; the position is recomputed so that
        // columns count characters, not bytes.
        std::string what = e.what();
        size_t column = what.find("column ");
        size_t colon = column == std::string::npos ? std::string::npos : what.find(": ", column);
        std::string reason = colon == std::string::npos ? what : what.substr(colon + 2);
        size_t byte = e.byte > 0 ? e.byte - 1 : 0;
        error = path + ": " + PositionOf(text, byte) + ": invalid JSON (" + reason + ")";
        return false;
    } catch (const json::exception& e) {
        // A number too large for a double ("1e400"): the parser names it but not its place.
        std::string what = e.what();
        size_t open = what.find('\''), close = what.rfind('\'');
        std::string token = open != std::string::npos && close > open ? what.substr(open + 1, close - open - 1) : "";
        size_t at = token.empty() ? std::string::npos : text.find(token);
        error = path + ": " + (at == std::string::npos ? std::string() : PositionOf(text, at) + ": ") +
                "the number " + (token.empty() ? std::string() : token + " ") + "is out of range";
        return false;
    }
    std::string problem;
    if (!ParseScene(doc, scene, problem)) {
        error = path + ": " + problem;
        return false;
    }
    return true;
}

// Expects a scene that ParseScene accepted: the segment indexes of the holes are used here without
// another range check.
void AddSceneToHost(const Scene& scene, vex::Host& host) {
    if (scene.textHeight) host.SetCharHeight(*scene.textHeight);
    if (scene.scale) host.SetScale(*scene.scale);
    std::vector<int32_t> ids;
    ids.reserve(scene.segments.size());
    // ids[i] is the host's id for scene segment i, so the segments must be added in order, and
    // before the holes that refer to them.
    for (const auto& spec : scene.segments) ids.push_back(host.AddSegment(spec));
    // spec is a copy, so the scene keeps its indexes. With ids 10, 11 and 12, a hole listing
    // segments 2 and 0 reaches the host with 12 and 10.
    for (vex::HoleSpec spec : scene.holes) {
        for (int32_t& segment : spec.segments) segment = ids[static_cast<size_t>(segment)];
        host.AddHole(spec);
    }
}

bool LoadSceneJson(const std::string& path, vex::Host& host, std::string& error, uint64_t maxBytes) {
    Scene scene;
    if (!ReadSceneFile(path, scene, error, maxBytes)) return false;
    AddSceneToHost(scene, host);
    return true;
}

}  // namespace vexhost
