// SVG output. Drawing coordinates have y up, the picture y down: every point is mapped as
// (x - minX, maxY - y) in drawing units and the viewBox carries the scale, so stroke widths
// and text sizes are given in drawing units relative to the dimension text height.
#include "drawingio/SvgWriter.h"
#include "drawingio/HostDrawing.h"
#include "drawingio/NumberText.h"
#include "drawingio/TextCodec.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <cstdio>
#include <map>

namespace drawingio {

namespace {


// Starts inside out, so the first point added sets all four sides and a box without points is
// recognised by minX > maxX.
struct Bounds {
    double minX = 1e300, minY = 1e300, maxX = -1e300, maxY = -1e300;
    void Add(Vec2 p) {
        // One infinite coordinate would stretch the whole picture, so such a point is left out.
        if (!std::isfinite(p.x) || !std::isfinite(p.y)) return;
        minX = std::min(minX, p.x);
        minY = std::min(minY, p.y);
        maxX = std::max(maxX, p.x);
        maxY = std::max(maxY, p.y);
    }
    bool Empty() const { return minX > maxX; }
};

// For joining with +; Append writes numbers straight into the output without a temporary string.
std::string F(double v) { return Decimal4(v); }

// Appends each piece in turn: numbers as F writes them, texts as they are.
void Put(std::string& out, double v) { AppendDecimal4(out, v); }
template <size_t N>
void Put(std::string& out, const char (&text)[N]) { out.append(text, N - 1); }
void Put(std::string& out, const char* text) { out += text; }
void Put(std::string& out, const std::string& text) { out += text; }
// The comma fold runs Put on the pieces from left to right, so they land in the order given.
template <typename... Pieces>
void Append(std::string& out, const Pieces&... pieces) {
    (Put(out, pieces), ...);
}

// XML text. Characters XML cannot hold at all, not even as a reference (control characters
// other than tab and line ends, surrogates, U+FFFE and U+FFFF), become U+FFFD, so that a name or
// a drawing text with such a byte does not make the whole picture unreadable.
std::string Escape(const std::wstring& text) {
    // Cleaning happens on the wide text, where a character is still one value to compare; after
    // the conversion it would be several bytes.
    std::wstring clean = text;
    for (wchar_t& ch : clean) {
        auto cp = static_cast<uint32_t>(ch);
        if ((cp < 0x20 && cp != '\t' && cp != '\n' && cp != '\r') || (cp >= 0xD800 && cp <= 0xDFFF) ||
            cp == 0xFFFE || cp == 0xFFFF || cp > 0x10FFFF)
            ch = 0xFFFD;
    }
    std::string u = Utf8FromWide(clean), out;
    // Going byte by byte is sound in UTF-8: the bytes of a multi-byte character are all 0x80 or
    // above and cannot match the markup characters.
    for (char c : u) {
        switch (c) {
        case '&': out += "&amp;"; break;
        case '<': out += "&lt;"; break;
        case '>': out += "&gt;"; break;
        case '"': out += "&quot;"; break;
        default: out += c;
        }
    }
    return out;
}

// Makes a layer name usable inside an id: "HOLE 1" becomes "HOLE_1".
std::string EscapeAttr(const std::string& text) {
    std::string out;
    for (char c : text) {
        if (std::isalnum(static_cast<unsigned char>(c)) || c == '-' || c == '_') out += c;
        else out += '_';
    }
    return out;
}

// AutoCAD colour numbers as they read on white paper.
// Colours 10 to 249 of the CAD palette: 24 hues 15 degrees apart, each in five shades, full or
// half saturated; on a white sheet, a light one is darkened to the lightness of the yellow above.
std::string PaletteColour(int aci) {
    // The last digit holds shade and saturation: its half indexes this table, and an odd digit
    // means half saturated. The caller must keep aci within 10 to 249.
    constexpr double kShade[] = {1.0, 0.8, 0.6, 0.498, 0.298};  // 255, 204, 153, 127, 76
    // Number 10 gives 0 (red), 50 gives 1.0 (yellow), 90 gives 2.0 (green). The whole part picks
    // the sector in the switch and the fraction blends towards the next.
    const double hue = (aci / 10 - 1) * 15.0 / 60.0;  // in sixths of the circle
    const double v = kShade[(aci % 10) / 2], sat = aci % 2 ? 0.5 : 1.0;
    const double f = hue - std::floor(hue);
    const double p = v * (1 - sat), q = v * (1 - sat * f), t = v * (1 - sat * (1 - f));
    double rgb[3];
    switch (static_cast<int>(hue) % 6) {
    case 0: rgb[0] = v, rgb[1] = t, rgb[2] = p; break;
    case 1: rgb[0] = q, rgb[1] = v, rgb[2] = p; break;
    case 2: rgb[0] = p, rgb[1] = v, rgb[2] = t; break;
    case 3: rgb[0] = p, rgb[1] = q, rgb[2] = v; break;
    case 4: rgb[0] = t, rgb[1] = p, rgb[2] = v; break;
    default: rgb[0] = v, rgb[1] = p, rgb[2] = q; break;
    }
    constexpr double kMostLightness = 0.53;
    const double lightness = 0.299 * rgb[0] + 0.587 * rgb[1] + 0.114 * rgb[2];
    // One factor for all three channels darkens the colour and keeps its hue. Number 30 is (1,
    // 0.5, 0) with lightness 0.5925, so k is about 0.8945 and the result "#e47200". Number 10,
    // pure red at 0.299, stays "#ff0000".
    const double k = lightness > kMostLightness ? kMostLightness / lightness : 1.0;
    auto byte = [k](double c) { return static_cast<int>(std::floor(c * k * 255 + 0.4999)); };  // halves down
    char out[8];
    std::snprintf(out, sizeof out, "#%02x%02x%02x", byte(rgb[0]), byte(rgb[1]), byte(rgb[2]));
    return out;
}

// Numbers without an entry, among them 7, 0 and those from 250 up, come out nearly black.
std::string Colour(int aci) {
    switch (aci) {
    case 1: return "#d01c1c";
    case 2: return "#a88f00";
    case 3: return "#1f9d2f";
    case 4: return "#0f8f9a";
    case 5: return "#1c3fd0";
    case 6: return "#b01cb0";
    case 8: return "#707070";
    case 9: return "#a0a0a0";
    default: return aci >= 10 && aci < 250 ? PaletteColour(aci) : "#111111";
    }
}

class Picture {
public:
    Picture(Bounds b, double margin) : b_(b), margin_(margin) {}
    // The sheet of an earlier picture: its points fall where they fell there.
    explicit Picture(const SvgFrame& frame) : margin_(0.0) {
        b_.minX = frame.left;
        b_.maxY = frame.top;
        b_.maxX = frame.left + frame.width;
        b_.minY = frame.top - frame.height;
    }
    Vec2 Map(Vec2 p) const { return {p.x - b_.minX + margin_, b_.maxY - p.y + margin_}; }
    double Width() const { return b_.maxX - b_.minX + 2 * margin_; }
    double Height() const { return b_.maxY - b_.minY + 2 * margin_; }
    // <line .../> with attrs (each with its leading space) before the closing "/>".
    void AppendLine(std::string& out, Vec2 a, Vec2 b, const std::string& attrs = {}) const {
        Vec2 p = Map(a), q = Map(b);
        Append(out, "<line x1=\"", p.x, "\" y1=\"", p.y, "\" x2=\"", q.x, "\" y2=\"", q.y, "\"", attrs, "/>");
    }
    std::string Text(const std::wstring& text, Vec2 at, double height, double rotation,
                     const char* anchor, double baselineShift) const {
        Vec2 p = Map(at);
        double deg = -rotation * 180.0 / std::numbers::pi;
        // librsvg takes glyph outlines at the font size in user units, on a grid of 1/64: a
        // text under one unit high (0.18 on an inch drawing) comes out with broken glyphs.
        // Such a text is written at a font size of at least 10 and scaled back down about its
        // anchor, so x and y stay where the text stands and it is drawn at its own height.
        double enlarge = 1;
        if (height > 0 && height < 1)
            while (height * enlarge < 10 && enlarge < 1e4) enlarge *= 10;
        std::string s = "<text x=\"" + F(p.x) + "\" y=\"" + F(p.y) + "\" font-size=\"" +
                        F(height * enlarge) + "\" text-anchor=\"" + anchor + "\"";
        std::string transform;
        if (std::fabs(deg) > 1e-9) transform = "rotate(" + F(deg) + " " + F(p.x) + " " + F(p.y) + ")";
        if (enlarge > 1) {
            if (!transform.empty()) transform += " ";
            transform += "translate(" + F(p.x) + " " + F(p.y) + ") scale(" + F(1 / enlarge) +
                         ") translate(" + F(-p.x) + " " + F(-p.y) + ")";
        }
        if (!transform.empty()) s += " transform=\"" + transform + "\"";
        if (std::fabs(baselineShift) > 1e-12) s += " dy=\"" + F(baselineShift * enlarge) + "\"";
        return s + ">" + Escape(text) + "</text>";
    }

private:
    Bounds b_;
    double margin_;
};

// An arc reaches its extremes at its ends or where it crosses 0, 90, 180 or 270 degrees. From 45
// to 135 degrees, the 90 degree point lies 45 into a sweep of 90 and is added; the other three lie
// outside.
void AddArcBounds(Bounds& b, const Shape& s) {
    b.Add(s.a);
    b.Add(s.b);
    // The added two turns keep the argument of fmod positive when the end angle is smaller than
    // the start: 350 to 10 degrees gives a sweep of 20.
    double sweep = std::fmod(s.end - s.start + 4 * std::numbers::pi, 2 * std::numbers::pi);
    for (int q = 0; q < 4; ++q) {
        double a = q * std::numbers::pi / 2;
        double rel = std::fmod(a - s.start + 4 * std::numbers::pi, 2 * std::numbers::pi);
        if (rel <= sweep) b.Add({s.centre.x + s.radius * std::cos(a), s.centre.y + s.radius * std::sin(a)});
    }
}

// A text's lines: one for TEXT, an MTEXT's paragraphs wrapped at its reference width (height is
// the one it is drawn at).
std::vector<std::wstring> ShapeLines(const DxfDrawing& d, const Shape& s, const TextDecoder& decoder, double height) {
    if (s.text < 0 || static_cast<size_t>(s.text) >= d.texts.size()) return {};
    const std::string& raw = d.texts[static_cast<size_t>(s.text)];
    if (s.mtext) return WrapMtextLines(DecodeMtextLines(raw, decoder), s.width, height);
    return {DecodeDxfText(raw, decoder, false)};
}

// The baseline of an MTEXT's first line below its insertion point: the block of lines hangs
// from the point (attachment top), stands on it (bottom) or is centred on it (middle). Lines
// follow each other at 5/3 of the text height, CAD programs' usual spacing. A TEXT stands on
// its point.
constexpr double kLineSpacing = 5.0 / 3.0;
double FirstBaselineBelow(const Shape& s, double height, size_t lines) {
    if (!s.mtext) return 0.0;
    const int row = s.halign > 0 ? (s.halign - 1) / 3 : 0;  // top, middle, bottom
    const double block = height + kLineSpacing * height * static_cast<double>(lines - 1);
    return row == 0 ? height : row == 1 ? height - block / 2 : height - block;
}

void AddFillBounds(Bounds& b, const FillShape& f) {
    for (Vec2 p : f.points) b.Add(p);
}

// Adds the four corners of the label's box, turned about its middle. The box reaches 0.8 of the
// text height above and below the middle: half the height and 0.3 more as clearance.
void AddLabelBounds(Bounds& b, const DimLabel& l, double h) {
    double w = TextWidth(l.text, h);
    double c = std::cos(l.rotation), s = std::sin(l.rotation);
    for (double dx : {-w / 2, w / 2})
        for (double dy : {-h / 2 - 0.3 * h, h / 2 + 0.3 * h})
            b.Add({l.middle.x + c * dx - s * dy, l.middle.y + s * dx + c * dy});
}


constexpr const char* kFont =
    "font-family=\"'Noto Sans CJK KR', 'Noto Sans KR', 'NanumGothic', 'Noto Sans CJK JP', sans-serif\"";
// One <g class="dimension KIND"> a dimension: its lines, arrow heads and text, in the colours the
// written file gives them (the group's stroke and fill those of its dimension line, extension
// lines and text apart where they differ); with ids, the group names the host's dimension in
// data-id. What the command drew (a hole table) is in its layer's colour.
void AppendDimensions(std::string& out, const Picture& pic, const std::vector<DimGraphic>& dims, double h,
                      const DimensionPaint& paint, bool ids) {
    for (const DimGraphic& g : dims) {
        const bool drawn = g.form == DimForm::Drawn;
        const std::string lines = Colour(drawn ? paint.LayerColour(g.layer) : paint.Shown(paint.lines, g.layer));
        const std::string extensions = drawn ? lines : Colour(paint.Shown(paint.extensions, g.layer));
        const std::string texts = drawn ? lines : Colour(paint.Shown(paint.texts, g.layer));
        out += drawn ? std::string("<g class=\"drawing\"")
                     : "<g class=\"dimension " + std::string(vex::DimensionKindName(g.kind)) + "\"";
        if (ids) out += " data-id=\"" + std::to_string(g.id) + "\"";
        out += " stroke=\"" + lines + "\" fill=\"" + lines + "\">";
        const std::string extensionAttr = " stroke=\"" + extensions + "\"";
        for (size_t i = 0; i < g.lines.size(); ++i) {
            const bool extension = i < g.extension.size() && g.extension[i] && extensions != lines;
            pic.AppendLine(out, g.lines[i][0], g.lines[i][1], extension ? extensionAttr : std::string());
        }
        for (const auto& a : g.arrows) {
            out += "<polygon points=\"";
            for (Vec2 p : a) {
                Vec2 m = pic.Map(p);
                Append(out, m.x, ",", m.y, " ");
            }
            out.back() = '"';
            out += "/>";
        }
        const DimLabel& l = g.label;
        const char* anchor = "middle";
        double shift = 0.0;
        switch (l.anchor) {
        case TextAnchor::BottomCentre: anchor = "middle"; break;
        case TextAnchor::BottomLeft: anchor = "start"; break;
        case TextAnchor::BottomRight: anchor = "end"; break;
        case TextAnchor::MiddleLeft: anchor = "start"; shift = 0.36 * h; break;
        case TextAnchor::MiddleRight: anchor = "end"; shift = 0.36 * h; break;
        }
        if (!drawn || !l.text.empty()) {
            std::string text = pic.Text(l.text, l.at, l.height > 0 ? l.height : h, l.rotation, anchor, shift);
            text.insert(5, std::string(" stroke=\"none\" ") + (texts != lines ? "fill=\"" + texts + "\" " : "") + kFont);
            out += text;
        }
        out += "</g>\n";
    }
}

void AddDimensionBounds(Bounds& b, const std::vector<DimGraphic>& dims, double h) {
    for (const DimGraphic& g : dims) {
        for (const auto& l : g.lines) { b.Add(l[0]); b.Add(l[1]); }
        for (const auto& a : g.arrows) for (Vec2 p : a) b.Add(p);
        if (g.form != DimForm::Drawn || !g.label.text.empty()) AddLabelBounds(b, g.label, g.label.height > 0 ? g.label.height : h);
    }
}

// A fill as one path of its loops: a solid one filled even-odd in its colour, a pattern hatch
// drawn by its outline in the layer's stroke.
void AppendFill(std::string& out, const Picture& pic, const FillShape& f, int layerColour) {
    if (f.points.empty()) return;
    out += "<path d=\"";
    size_t at = 0;
    for (uint32_t n : f.loops) {
        for (uint32_t i = 0; i < n && at + i < f.points.size(); ++i) {
            Vec2 m = pic.Map(f.points[at + i]);
            Append(out, i == 0 ? "M" : " L", m.x, " ", m.y);
        }
        out += " Z ";
        at += n;
    }
    out.back() = '"';
    const std::string colour = Colour(f.colour > 0 && f.colour < 256 ? f.colour : layerColour);
    if (f.solid)
        out += " fill=\"" + colour + "\" fill-rule=\"evenodd\" stroke=\"none\"/>\n";
    else if (f.colour != layerColour && f.colour > 0 && f.colour < 256)
        out += " stroke=\"" + colour + "\"/>\n";
    else
        out += "/>\n";
}

}  // namespace

std::string BuildSvg(const DxfDrawing& drawing, const ExpandResult& expanded,
                     const std::vector<DimGraphic>& dims, const DimSizes& z, SvgFrame* frame) {
    const double h = z.text;
    const TextDecoder decoder(drawing.Utf8Text(), drawing.codePage);
    Bounds b;
    for (const Shape& s : expanded.shapes) {
        switch (s.kind) {
        case ShapeKind::Line: b.Add(s.a); b.Add(s.b); break;
        case ShapeKind::Point: b.Add(s.a); break;
        case ShapeKind::Circle:
            b.Add({s.centre.x - s.radius, s.centre.y - s.radius});
            b.Add({s.centre.x + s.radius, s.centre.y + s.radius});
            break;
        case ShapeKind::Arc: AddArcBounds(b, s); break;
        case ShapeKind::Text: {
            const std::vector<std::wstring> lines = ShapeLines(drawing, s, decoder, s.height);
            const double c = std::cos(s.rotation), n = std::sin(s.rotation);
            const double below = FirstBaselineBelow(s, s.height, lines.size());
            for (size_t i = 0; i < lines.size(); ++i) {
                const double down = below + kLineSpacing * s.height * static_cast<double>(i);
                const Vec2 at{s.a.x + n * down, s.a.y - c * down};
                const double w = TextWidth(lines[i], s.height);
                b.Add(at);
                b.Add({at.x + c * w, at.y + n * w + s.height});
            }
            break;
        }
        }
    }
    for (const FillShape& f : expanded.fills) AddFillBounds(b, f);
    AddDimensionBounds(b, dims, h);
    if (b.Empty()) b = Bounds{0, 0, 100, 100};
    double extent = std::max(b.maxX - b.minX, b.maxY - b.minY);
    if (extent <= 0) extent = 10 * h;
    double margin = std::max(3.0 * h, 0.03 * extent);
    Picture pic(b, margin);
    double width = pic.Width(), height = pic.Height();
    if (frame) *frame = SvgFrame{b.minX - margin, b.maxY + margin, width, height};
    // About 1600 pixels across the longer side, whatever the drawing units.
    double px = 1600.0 / std::max(width, height);

    std::string out;
    out.reserve(256 + expanded.shapes.size() * 80 + dims.size() * 400);
    out += "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n";
    out += "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" + F(width * px) + "\" height=\"" +
           F(height * px) + "\" viewBox=\"0 0 " + F(width) + " " + F(height) + "\">\n";
    out += "<title>" + Escape(WideFromUtf8(drawing.path)) + "</title>\n";
    out += "<rect width=\"" + F(width) + "\" height=\"" + F(height) + "\" fill=\"#ffffff\"/>\n";
    const std::string font = kFont;

    // Geometry by layer, in the order layers first appear; in each layer its fills first, so
    // that the lines stay on top of them.
    std::vector<int32_t> order;
    std::map<int32_t, std::vector<const Shape*>> byLayer;
    std::map<int32_t, std::vector<const FillShape*>> fillsByLayer;
    for (const Shape& s : expanded.shapes) {
        auto& list = byLayer[s.layer];
        if (list.empty()) order.push_back(s.layer);
        list.push_back(&s);
    }
    for (const FillShape& f : expanded.fills) {
        if (!byLayer.count(f.layer) && !fillsByLayer.count(f.layer)) order.push_back(f.layer);
        fillsByLayer[f.layer].push_back(&f);
    }
    const double stroke = 0.1 * h;
    for (int32_t layer : order) {
        const auto& list = byLayer[layer];
        const Layer* info = drawing.FindLayer(layer);
        int colour = info ? std::abs(info->colour) : 7;
        out += "<g id=\"layer-" + EscapeAttr(drawing.Name(layer)) + "\" stroke=\"" + Colour(colour) +
               "\" stroke-width=\"" + F(stroke) + "\" fill=\"none\" stroke-linecap=\"round\">\n";
        for (const FillShape* f : fillsByLayer[layer]) AppendFill(out, pic, *f, colour);
        // The dash pattern by linetype: a layer's shapes share a few.
        std::map<int32_t, std::string> dashes;
        for (const Shape* sp : list) {
            const Shape& s = *sp;
            auto known = dashes.find(s.linetype);
            if (known == dashes.end()) {
                std::string lt = EffectiveLinetype(drawing, s);
                std::string pattern;
                if (lt.rfind("CENTER", 0) == 0 || IsCentreLine(drawing.Name(s.layer), lt))
                    pattern = " stroke-dasharray=\"" + F(4 * h) + " " + F(0.6 * h) + " " + F(0.6 * h) + " " + F(0.6 * h) + "\"";
                else if (lt.rfind("DASH", 0) == 0 || lt.rfind("HIDDEN", 0) == 0)
                    pattern = " stroke-dasharray=\"" + F(1.2 * h) + " " + F(0.6 * h) + "\"";
                known = dashes.emplace(s.linetype, std::move(pattern)).first;
            }
            const std::string& dash = known->second;
            const char* colourAttr = "";
            std::string ownColour;
            if (s.colour != colour && s.colour > 0 && s.colour < 256) {
                ownColour = " stroke=\"" + Colour(s.colour) + "\"";
                colourAttr = ownColour.c_str();
            }
            switch (s.kind) {
            case ShapeKind::Line: {
                Vec2 p = pic.Map(s.a), q = pic.Map(s.b);
                Append(out, "<line x1=\"", p.x, "\" y1=\"", p.y, "\" x2=\"", q.x, "\" y2=\"", q.y, "\"", dash,
                       colourAttr, "/>\n");
                break;
            }
            case ShapeKind::Circle: {
                Vec2 c = pic.Map(s.centre);
                Append(out, "<circle cx=\"", c.x, "\" cy=\"", c.y, "\" r=\"", s.radius, "\"", dash, colourAttr,
                       "/>\n");
                break;
            }
            case ShapeKind::Arc: {
                Vec2 p = pic.Map(s.a), q = pic.Map(s.b);
                double sweep = std::fmod(s.end - s.start + 4 * std::numbers::pi, 2 * std::numbers::pi);
                Append(out, "<path d=\"M", p.x, " ", p.y, " A", s.radius, " ", s.radius, " 0 ",
                       sweep > std::numbers::pi ? "1" : "0", " 0 ", q.x, " ", q.y, "\"", dash, colourAttr, "/>\n");
                break;
            }
            case ShapeKind::Point: {
                Vec2 p = pic.Map(s.a);
                double r = 0.3 * h;
                Append(out, "<path d=\"M", p.x - r, " ", p.y, " h", 2 * r, " M", p.x, " ", p.y - r, " v", 2 * r,
                       "\"", colourAttr, "/>\n");
                break;
            }
            case ShapeKind::Text: {
                const double th = s.height > 0 ? s.height : h;
                const std::vector<std::wstring> lines = ShapeLines(drawing, s, decoder, th);
                const char* anchor = "start";
                if (!s.mtext && (s.halign == 1 || s.halign == 4)) anchor = "middle";
                if (!s.mtext && s.halign == 2) anchor = "end";
                if (s.mtext && (s.halign % 3 == 2)) anchor = "middle";
                if (s.mtext && s.halign > 0 && s.halign % 3 == 0) anchor = "end";
                const double below = FirstBaselineBelow(s, th, lines.size());
                const double c = std::cos(s.rotation), n = std::sin(s.rotation);
                for (size_t i = 0; i < lines.size(); ++i) {
                    if (lines[i].empty()) continue;
                    // Each line from the first baseline, its point moved down the text's turn.
                    const double down = kLineSpacing * th * static_cast<double>(i);
                    const Vec2 at{s.a.x + n * down, s.a.y - c * down};
                    std::string text = pic.Text(lines[i], at, th, s.rotation, anchor, below);
                    text.insert(5, " stroke=\"none\" fill=\"" + Colour(s.colour > 0 ? s.colour : colour) + "\" " + font);
                    out += text + "\n";
                }
                break;
            }
            }
        }
        out += "</g>\n";
    }

    out += "<g id=\"dimensions\" stroke-width=\"" + F(0.05 * h) + "\">\n";
    AppendDimensions(out, pic, dims, h, z.paint, false);
    out += "</g>\n</svg>\n";
    return out;
}

std::string DimensionsSvg(const std::vector<DimGraphic>& dims, const DimSizes& sizes, const SvgFrame& frame) {
    std::string out;
    out.reserve(dims.size() * 400);
    AppendDimensions(out, Picture(frame), dims, sizes.text, sizes.paint, true);
    return out;
}

std::optional<SvgBox> DimensionsBox(const std::vector<DimGraphic>& dims, const DimSizes& sizes) {
    Bounds b;
    AddDimensionBounds(b, dims, sizes.text);
    if (b.Empty()) return std::nullopt;
    return SvgBox{b.minX, b.minY, b.maxX, b.maxY};
}

}  // namespace drawingio
