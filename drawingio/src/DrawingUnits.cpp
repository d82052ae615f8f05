// Drawing units and the dimension text height that suits them, judged against the part: a
// dimension style whose text is not between 1/300 and 1/10 of the part is taken for one made
// for other units or another sheet (ezdxf's default style, for drawings in metres, writes 0.25
// into millimetre drawings) and is not used, and units that would make the part absurdly large
// or small (ezdxf's metres under a 100 mm plate) give way to millimetres.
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

const char* UnitSymbol(const DxfDrawing& drawing) {
    // By $INSUNITS code, as kMillimetresOfUnit lists them.
    static const char* const kNames[25] = {"",   "in", "ft",  "mi", "mm", "cm",    "m",     "km",    "uin",
                                           "mil", "yd", "angstrom", "nm", "um", "dm", "dam", "hm",
                                           "",   "",   "",    "",   "us_ft", "us_in", "us_yd", "us_mi"};
    if (drawing.insunits > 0 && drawing.insunits < 25 && kMillimetresOfUnit[drawing.insunits] > 0)
        return kNames[drawing.insunits];
    return drawing.measurement == 0 ? "in" : "mm";
}

namespace {

constexpr double kLeastPartMillimetres = 0.5;
constexpr double kSheetLonger = 420.0, kSheetShorter = 297.0;  // A3

const char* UnitName(double mm) {
    struct { double mm; const char* name; } names[] = {
        {25.4, "inches"}, {304.8, "feet"}, {1609344.0, "miles"}, {10.0, "centimetres"}, {1000.0, "metres"},
        {1e6, "kilometres"}, {0.0254, "mils"}, {914.4, "yards"}, {1e-3, "microns"}, {100.0, "decimetres"},
    };
    for (const auto& n : names)
        if (std::fabs(n.mm - mm) <= 1e-9 * n.mm) return n.name;
    return "other units";
}

// The smallest standard reduction (1, 2, 5, 10, 20, 50, ...) at which a part of these sides
// (millimetres) fits the sheet.
double SheetReduction(double larger, double smaller) {
    for (double decade = 1.0; decade < 1e12; decade *= 10.0)
        for (double step : {1.0, 2.0, 5.0})
            if (larger <= kSheetLonger * step * decade && smaller <= kSheetShorter * step * decade)
                return step * decade;
    return 1.0;
}

}  // namespace

double PartMillimetresPerUnit(const DxfDrawing& drawing, double partLarger) {
    const double mm = MillimetresPerUnit(drawing), across = partLarger * mm;
    if (partLarger > 0 && std::isfinite(partLarger) && mm != 1.0 &&
        (across > kMostPartMillimetres || across < kLeastPartMillimetres) &&
        partLarger >= kLeastPartMillimetres && partLarger <= kMostPartMillimetres)
        return 1.0;
    return mm;
}

DrawingScale ScaleForPart(const DxfDrawing& drawing, double partLarger, double partSmaller, Notes& notes,
                          bool mayEnlarge) {
    DrawingScale scale;
    const bool part = partLarger > 0 && std::isfinite(partLarger);
    if (!part) partLarger = partSmaller = 0.0;
    if (!(partSmaller >= 0) || !std::isfinite(partSmaller)) partSmaller = 0.0;
    partSmaller = std::min(partSmaller, partLarger);
    double mm = MillimetresPerUnit(drawing);
    if (part && PartMillimetresPerUnit(drawing, partLarger) != mm) {
        AddNote(notes, "units-by-part-size",
                std::string("the drawing says it is in ") + UnitName(mm) + ", which would make its part " +
                    Shown(partLarger * mm / 1000.0) + " m across: its values are taken as millimetres");
        mm = 1.0;
        scale.unitsContradicted = true;
    }
    scale.millimetresPerUnit = mm;
    double text = drawing.dimtxt, dimscale = drawing.dimscale;
    std::string from = "$DIMTXT";
    if (const DimStyleEntry* style = CurrentStyle(drawing)) {
        if (!(text > 0)) {
            text = style->textHeight;
            from = "dimension style " + style->name.substr(0, 40);
        }
        if (!(dimscale > 0)) dimscale = style->scale;
    }
    if (!(dimscale > 0) || !std::isfinite(dimscale)) dimscale = 1.0;
    const double own = text * dimscale;
    // The sheet the part is plotted on: at the drawing's $DIMSCALE, or reduced to fit A3.
    const double sheet = std::max(dimscale, part ? SheetReduction(partLarger * mm, partSmaller * mm) : 1.0);
    bool plausible = std::isfinite(own) && own > 0;
    // Its own text suits the part, and is a text on that paper (1 to 10 mm): AutoCAD's imperial
    // 0.18 left in a millimetre drawing of a 47 mm part is neither.
    if (plausible && part)
        plausible = own >= partLarger / 300.0 && own <= partLarger / 10.0 &&
                    own * mm / sheet >= kLeastTextMillimetres && own * mm / sheet <= kMostTextMillimetres;
    else if (plausible) plausible = text * mm >= kLeastTextMillimetres && text * mm <= kMostTextMillimetres;
    std::string why;
    if (plausible) {
        scale.textHeight = own;
        scale.paperScale = part ? sheet : dimscale;
        why = "the drawing's " + from + " " + Shown(text) + (dimscale != 1.0 ? " x $DIMSCALE " + Shown(dimscale) : std::string());
    } else {
        const double reduction = part ? SheetReduction(partLarger * mm, partSmaller * mm) : 1.0;
        scale.textHeight = kDefaultTextMillimetres * reduction / mm;
        scale.paperScale = reduction;
        why = reduction > 1.0 ? "2.5 mm on an A3 sheet plotted 1:" + Shown(reduction) : "2.5 mm in the drawing's units";
        if (reduction == 1.0 && mayEnlarge) {
            scale.enlargement = Enlargement(scale.textHeight, partLarger);
            if (scale.enlargement > 1.0) {
                scale.paperScale = 1.0 / scale.enlargement;
                scale.textHeight /= scale.enlargement;
                char line[256];
                std::snprintf(line, sizeof line,
                              "dimension text height %.6g: the part is %.6g across, under three text heights "
                              "of %.6g, so it is taken as drawn to be plotted %.6g:1",
                              scale.textHeight, partLarger, scale.textHeight * scale.enlargement, scale.enlargement);
                AddNote(notes, "text-height-enlarged", line);
                return scale;
            }
        }
    }
    if (scale.textHeight != kDefaultTextMillimetres)
        AddNote(notes, "text-height", "dimension text height " + Shown(scale.textHeight) + ": " + why);
    return scale;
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
