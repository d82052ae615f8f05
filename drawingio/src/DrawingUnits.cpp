// Drawing units and the dimension text height that suits them. A dimension style whose text
// would be under 1 mm or over 10 mm on paper is taken for one made for other units (ezdxf's
// default style, for drawings in metres, writes 0.25 into millimetre drawings) and is not used.
#include "drawingio/DrawingUnits.h"

#include "drawingio/AsciiCase.h"

#include <cmath>
#include <cstdio>
#include <string>

namespace drawingio {

namespace {

// $INSUNITS codes 0..24 and millimetres per unit; 0 where the code names no length we use.
constexpr double kMillimetresOfUnit[25] = {
    0.0,        // 0 unitless
    25.4,       // 1 inches
    304.8,      // 2 feet
    1609344.0,  // 3 miles
    1.0,        // 4 millimetres
    10.0,       // 5 centimetres
    1000.0,     // 6 metres
    1e6,        // 7 kilometres
    25.4e-6,    // 8 microinches
    0.0254,     // 9 mils
    914.4,      // 10 yards
    1e-7,       // 11 angstroms
    1e-6,       // 12 nanometres
    1e-3,       // 13 microns
    100.0,      // 14 decimetres
    1e4,        // 15 decametres
    1e5,        // 16 hectometres
    0.0, 0.0, 0.0, 0.0,  // 17-20 gigametres, astronomical units, light years, parsecs
    304.8006096,         // 21 US survey feet
    25.40005080,         // 22 US survey inches
    914.4018288,         // 23 US survey yards
    1609347.219,         // 24 US survey miles
};

constexpr double kDefaultTextMillimetres = 2.5;
constexpr double kLeastTextMillimetres = 1.0;
constexpr double kMostTextMillimetres = 10.0;

std::string Shown(double v) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.6g", v);
    return buf;
}

const DimStyleEntry* CurrentStyle(const DxfDrawing& d) {
    std::string wanted = AsciiUpper(d.dimstyleVar.empty() ? "STANDARD" : d.dimstyleVar);
    for (const DimStyleEntry& s : d.dimstyles)
        if (AsciiUpper(s.name) == wanted) return &s;
    return nullptr;
}

}  // namespace

double MillimetresPerUnit(const DxfDrawing& drawing) {
    if (drawing.insunits > 0 && drawing.insunits < 25 && kMillimetresOfUnit[drawing.insunits] > 0)
        return kMillimetresOfUnit[drawing.insunits];
    return drawing.measurement == 0 ? 25.4 : 1.0;
}

const char* UnitName(const DxfDrawing& drawing) {
    // By $INSUNITS code, as kMillimetresOfUnit lists them.
    static const char* const kNames[25] = {"",   "in", "ft",  "mi", "mm", "cm",    "m",     "km",    "uin",
                                           "mil", "yd", "angstrom", "nm", "um", "dm", "dam", "hm",
                                           "",   "",   "",    "",   "us_ft", "us_in", "us_yd", "us_mi"};
    if (drawing.insunits > 0 && drawing.insunits < 25 && kMillimetresOfUnit[drawing.insunits] > 0)
        return kNames[drawing.insunits];
    return drawing.measurement == 0 ? "in" : "mm";
}

double DimensionTextHeight(const DxfDrawing& drawing, Notes& notes) {
    double mm = MillimetresPerUnit(drawing);
    double text = drawing.dimtxt, scale = drawing.dimscale;
    std::string from = "$DIMTXT";
    if (const DimStyleEntry* style = CurrentStyle(drawing)) {
        if (!(text > 0)) {
            text = style->textHeight;
            from = "dimension style " + style->name.substr(0, 40);
        }
        if (!(scale > 0)) scale = style->scale;
    }
    if (!(scale > 0) || !std::isfinite(scale)) scale = 1.0;
    double height = kDefaultTextMillimetres / mm;
    bool own = std::isfinite(text) && text * mm >= kLeastTextMillimetres && text * mm <= kMostTextMillimetres &&
               std::isfinite(text * scale);
    if (own) height = text * scale;
    if (height != kDefaultTextMillimetres) {
        std::string why = own ? "the drawing's " + from + " " + Shown(text) +
                                    (scale != 1.0 ? " x $DIMSCALE " + Shown(scale) : std::string())
                              : "2.5 mm in the drawing's units";
        AddNote(notes, "text-height", "dimension text height " + Shown(height) + ": " + why);
    }
    return height;
}

double Enlargement(double textHeight, double partSize) {
    constexpr double kLeastTextHeightsAcross = 3.0;
    if (!(textHeight > 0) || !(partSize > 0) || !std::isfinite(textHeight) || !std::isfinite(partSize))
        return 1.0;
    const double wanted = kLeastTextHeightsAcross * textHeight / partSize;  // the least enlargement
    if (wanted <= 1.0) return 1.0;
    for (double decade = 1.0; decade < 1e12; decade *= 10.0)
        for (double step : {2.0, 5.0, 10.0})
            if (step * decade >= wanted) return step * decade;
    return 1.0;
}

}  // namespace drawingio
