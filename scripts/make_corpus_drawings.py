#!/usr/bin/python3
"""Draws the corpus's own drawings under tests/corpus/own/ with ezdxf (Debian's python3-ezdxf).

Each drawing is one way people really draw a part that the drawings from elsewhere show only
now and then: counterbored holes as two concentric circles on layer 0, holes exported as
polygons, a circle drawn as a SPLINE, a plate on an A3 sheet with a border and title block, a
sheet of three parts, an inch drawing, a centre line drawn past both ends of a shaft, a
hexagon, tables standing free of the frame (a parts list, a revision table, a title block beside
a sheet of parts, a hole table) and a plate whose holes hold their numbers, a plate on LibreCAD's own A3 sheet and on its A3 drawing sheet, MCAD's servo on FreeCAD's
A4 sheet with its ISO 7200 title block (and a motor face and a gear on two of its A3 sheets),
and a round flange with a bolt circle drawn as a centre line. What a draughtsman expects of each is written by hand beside it (NAME.expect);
this script only draws, it never writes expectations.

Run from anywhere: /usr/bin/python3 scripts/make_corpus_drawings.py [NAME ...]
(without names it draws them all; a name is a drawing's file name without .dxf)
"""
import math
import os
import sys

import ezdxf
from ezdxf.math import ConstructionArc, rational_bspline_from_arc

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
OWN = os.path.join(ROOT, "tests", "corpus", "own")
LIBRECAD_SHEETS = "/usr/share/librecad/library/sheets"  # Debian package librecad-data
FREECAD_TEMPLATES = "/usr/share/freecad/Mod/Drawing/Templates"  # Debian package freecad-common


def new(units=4, text=2.5):
    # The header and the Standard dimension style as a CAD program of that measurement writes
    # them (ezdxf's own default style is one for drawings in metres).
    doc = ezdxf.new("R2010", setup=True)
    doc.header["$INSUNITS"] = units
    doc.header["$MEASUREMENT"] = 0 if units == 1 else 1
    style = doc.dimstyles.get("Standard")
    style.dxf.dimtxt = text
    style.dxf.dimasz = text
    style.dxf.dimexo = text / 4
    style.dxf.dimexe = text / 2
    style.dxf.dimgap = text / 4
    style.dxf.dimscale = 1.0
    style.dxf.dimlfac = 1.0
    doc.header["$DIMSTYLE"] = "Standard"
    style.copy_to_header(doc)
    return doc


def rectangle(msp, x0, y0, x1, y1, layer="0"):
    pts = [(x0, y0), (x1, y0), (x1, y1), (x0, y1)]
    for i in range(4):
        msp.add_line(pts[i], pts[(i + 1) % 4], dxfattribs={"layer": layer})


def polygon_points(cx, cy, r, n, phase=0.0):
    return [(cx + r * math.cos(phase + 2 * math.pi * i / n), cy + r * math.sin(phase + 2 * math.pi * i / n))
            for i in range(n)]


def save(doc, name):
    doc.saveas(os.path.join(OWN, name + ".dxf"))


def counterbore_plate():
    # 100 x 60 plate, everything on layer 0: four Ø3.4 drills in Ø6.5 counterbores, one Ø8 hole.
    doc = new()
    msp = doc.modelspace()
    rectangle(msp, 0, 0, 100, 60)
    for x, y in ((10, 10), (90, 10), (90, 50), (10, 50)):
        msp.add_circle((x, y), 3.25)
        msp.add_circle((x, y), 1.7)
    msp.add_circle((50, 30), 4)
    save(doc, "counterbore-plate")


def polygon_holes():
    # 80 x 50 plate whose holes came out of a mesh exporter: a Ø20 bore as a closed 64-gon
    # LWPOLYLINE, two Ø6 holes as sixteen loose LINEs each.
    doc = new()
    msp = doc.modelspace()
    msp.add_lwpolyline([(0, 0), (80, 0), (80, 50), (0, 50)], close=True)
    msp.add_lwpolyline(polygon_points(40, 25, 10, 64), close=True)
    for cx in (12, 68):
        pts = polygon_points(cx, 25, 3, 16)
        for i in range(16):
            msp.add_line(pts[i], pts[(i + 1) % 16])
    save(doc, "polygon-holes")


def spline_circles():
    # 60 x 40 plate with a Ø10 hole drawn as an exact rational SPLINE and a Ø8 hole drawn as a
    # SPLINE through fit points, as some programs export circles.
    doc = new()
    msp = doc.modelspace()
    rectangle(msp, 0, 0, 60, 40)
    arc = ConstructionArc(center=(20, 20), radius=5, start_angle=0, end_angle=360)
    spline = msp.add_spline()
    spline.apply_construction_tool(rational_bspline_from_arc(
        center=arc.center, radius=arc.radius, start_angle=0, end_angle=360))
    spline.closed = True
    fit = polygon_points(42, 20, 4, 12) + [(46, 20)]
    msp.add_spline(fit_points=fit)
    save(doc, "spline-circles")


def a3_border_plate():
    # An A3 sheet (420 x 297): paper edge, a frame 10 in (20 on the binding side), a title
    # block of lines and texts in the lower right corner, and in the middle a 120 x 80 plate
    # with four Ø9 holes on layer CONTOUR.
    doc = new()
    doc.layers.add("BORDER", color=7)
    doc.layers.add("TITLE", color=7)
    doc.layers.add("CONTOUR", color=7)
    msp = doc.modelspace()
    rectangle(msp, 0, 0, 420, 297, "BORDER")
    rectangle(msp, 20, 10, 410, 287, "BORDER")
    tx0, ty0, tx1, ty1 = 230, 10, 410, 66
    rectangle(msp, tx0, ty0, tx1, ty1, "TITLE")
    for y in (24, 38, 52):
        msp.add_line((tx0, y), (tx1, y), dxfattribs={"layer": "TITLE"})
    for x in (270, 340):
        msp.add_line((x, ty0), (x, ty1), dxfattribs={"layer": "TITLE"})
    texts = [("TITLE", 232, 55), ("BASE PLATE", 272, 55), ("DRAWN", 232, 41), ("K. LEE", 272, 41),
             ("SCALE", 232, 27), ("1:1", 272, 27), ("MATERIAL", 232, 13), ("SS400", 272, 13),
             ("DWG NO", 342, 55), ("BP-001", 342, 41), ("SHEET 1/1", 342, 27), ("A3", 342, 13)]
    for text, x, y in texts:
        msp.add_text(text, dxfattribs={"layer": "TITLE", "height": 3.5, "insert": (x, y)})
    rectangle(msp, 100, 110, 220, 190, "CONTOUR")
    for x, y in ((110, 120), (210, 120), (210, 180), (110, 180)):
        msp.add_circle((x, y), 4.5, dxfattribs={"layer": "CONTOUR"})
    save(doc, "a3-border-plate")


def sheet_of_three():
    # A laser sheet of three parts side by side: a 50 x 30 strap with two Ø6 holes, a 40 x 40
    # plate with a Ø12 hole, a 60 x 40 bracket with one C5 corner and two Ø5 holes.
    doc = new()
    msp = doc.modelspace()
    rectangle(msp, 0, 0, 50, 30)
    for x in (10, 40):
        msp.add_circle((x, 15), 3)
    rectangle(msp, 80, 0, 120, 40)
    msp.add_circle((100, 20), 6)
    pts = [(150, 0), (210, 0), (210, 35), (205, 40), (150, 40)]
    msp.add_lwpolyline(pts, close=True)
    for x in (165, 195):
        msp.add_circle((x, 20), 2.5)
    save(doc, "sheet-of-three")


def inch_plate():
    # An inch drawing ($INSUNITS 1, $MEASUREMENT 0): a 1.61 x 2.17 plate drawn as one closed
    # LWPOLYLINE, two Ø0.25 holes, and one existing dimension of the drawing's own style
    # ($DIMTXT 0.18, the imperial default).
    doc = new(units=1, text=0.18)
    msp = doc.modelspace()
    msp.add_lwpolyline([(0, 0), (1.61, 0), (1.61, 2.17), (0, 2.17)], close=True)
    for y in (0.5, 1.67):
        msp.add_circle((0.805, y), 0.125)
    dim = msp.add_linear_dim(base=(0.805, 2.6), p1=(0.0, 2.17), p2=(1.61, 2.17), dimstyle="Standard")
    dim.render()
    save(doc, "inch-plate")


def shaft_centre_line():
    # Side view of a stepped shaft, Ø30 x 40 then Ø20 x 60, C1 at the free end, with its axis
    # drawn as a CENTER line running 5 past both ends, the usual way.
    doc = new()
    doc.layers.add("CENTER", color=1, linetype="CENTER")
    msp = doc.modelspace()
    pts = [(0, -15), (40, -15), (40, -10), (99, -10), (100, -9), (100, 9), (99, 10), (40, 10),
           (40, 15), (0, 15)]
    msp.add_lwpolyline(pts, close=True)
    msp.add_line((-5, 0), (105, 0), dxfattribs={"layer": "CENTER"})
    save(doc, "shaft-centre-line")


def hexagon():
    # A hexagon 17 across flats (flats at top and bottom, so 19.63 across the corners left to
    # right) with a Ø10 bore: the sides are sides, not chamfers.
    doc = new()
    msp = doc.modelspace()
    r = 17 / math.sqrt(3)
    pts = polygon_points(0, 0, r, 6)
    for i in range(6):
        msp.add_line(pts[i], pts[(i + 1) % 6])
    msp.add_circle((0, 0), 5)
    save(doc, "hexagon")


def table(msp, xs, ys, rows, height=3.5, layer="0"):
    # A table of lines with texts in its cells: xs the column lines from the left, ys the row
    # lines from the top; rows[i][j] the text of row i, column j (None leaves the cell empty).
    # The row lines run across the table, the column lines between them, as an exploded table.
    for y in ys:
        msp.add_line((xs[0], y), (xs[-1], y), dxfattribs={"layer": layer})
    for x in xs:
        for k in range(len(ys) - 1):
            msp.add_line((x, ys[k]), (x, ys[k + 1]), dxfattribs={"layer": layer})
    for i, row in enumerate(rows):
        for j, text in enumerate(row):
            if text:
                y = ys[i + 1] + (ys[i] - ys[i + 1] - height) / 2
                msp.add_text(text, dxfattribs={"layer": layer, "height": height, "insert": (xs[j] + 1.5, y)})


def parts_list_plate():
    # An A3 sheet drawn all on layer 0, as a program exports it without layers: paper edge,
    # frame (20 on the binding side, 10 elsewhere), a title block touching the frame in the
    # lower right corner, a parts list standing free 5 above it and 5 from the frame, and a
    # revision table standing free 4 from the frame's upper right corner. The part: a 160 x 100
    # plate with four Ø10 holes and a Ø30 bore.
    doc = new()
    msp = doc.modelspace()
    rectangle(msp, 0, 0, 420, 297)
    rectangle(msp, 20, 10, 410, 287)
    table(msp, [230, 270, 340, 410], [50, 37, 24, 10],
          [["TITLE", "BASE PLATE", "DWG NO"], ["DRAWN", "K. LEE", "BP-002"], ["SCALE", "1:2", "A3"]])
    table(msp, [225, 240, 325, 345, 405], [96, 88, 80, 72, 64, 56],
          [["NO", "NAME", "QTY", "MATERIAL"], ["1", "BASE PLATE", "1", "SS400"],
           ["2", "HEX BOLT M8X25", "4", "SCM435"], ["3", "BUSHING", "1", "C3604"], [None, None, None, None]])
    table(msp, [290, 305, 370, 406], [283, 276, 269, 262],
          [["REV", "DESCRIPTION", "DATE"], ["A", "FIRST ISSUE", "2026-11-02"], ["B", "BORE ENLARGED", "2026-12-01"]],
          height=2.5)
    rectangle(msp, 60, 120, 220, 220)
    for x, y in ((75, 135), (205, 135), (205, 205), (75, 205)):
        msp.add_circle((x, y), 5)
    msp.add_circle((140, 170), 15)
    save(doc, "parts-list-plate")


def sheet_free_title():
    # A laser sheet of three parts with no border, and its title block standing free in the
    # lower right corner: above, an 80 x 50 plate with two Ø8 holes and an L bracket 60 x 45
    # (legs 15 thick) with one Ø6 hole; below, a 100 x 20 strap with three Ø5 holes.
    doc = new()
    msp = doc.modelspace()
    rectangle(msp, 0, 60, 80, 110)
    for x in (15, 65):
        msp.add_circle((x, 85), 4)
    msp.add_lwpolyline([(110, 60), (170, 60), (170, 75), (125, 75), (125, 105), (110, 105)], close=True)
    msp.add_circle((117.5, 90), 3)
    rectangle(msp, 0, 0, 100, 20)
    for x in (15, 50, 85):
        msp.add_circle((x, 10), 2.5)
    table(msp, [130, 155, 200, 250], [32, 24, 16, 8, 0],
          [["PART", "LASER SET 7", "SHEET 1/1"], ["MAT", "S235 3MM", "QTY 10"],
           ["DRAWN", "J. PARK", "2026-12-18"], ["SCALE", "1:1", "LS-0007"]], height=3)
    save(doc, "sheet-free-title")


def hole_numbers_plate():
    # A 120 x 80 plate whose six Ø8 holes hold their numbers (TEXT 1 to 6 centred in each), with
    # a 40 x 20 pocket labelled in it, and beside the plate its hole table (HOLE, X, Y, SIZE).
    doc = new()
    msp = doc.modelspace()
    rectangle(msp, 0, 0, 120, 80)
    holes = [(15, 15), (60, 15), (105, 15), (15, 65), (60, 65), (105, 65)]
    for k, (x, y) in enumerate(holes):
        msp.add_circle((x, y), 4)
        msp.add_text(str(k + 1), dxfattribs={"height": 3}).set_placement(
            (x, y), align=ezdxf.enums.TextEntityAlignment.MIDDLE_CENTER)
    rectangle(msp, 40, 30, 80, 50)
    msp.add_text("POCKET 5 DP", dxfattribs={"height": 2.5, "insert": (42, 38)})
    ys = [80 - 7 * k for k in range(8)]
    rows = [["HOLE", "X", "Y", "SIZE"]] + [[str(k + 1), "%g" % x, "%g" % y, "D8 THRU"] for k, (x, y) in enumerate(holes)]
    table(msp, [140, 155, 170, 185, 210], ys, rows, height=2.5)
    save(doc, "hole-numbers-plate")


def librecad_a3_plate():
    # LibreCAD's A3 landscape sheet (librecad-data, GPL-2) as it ships, with a 140 x 90 plate on
    # layer 0 in the middle: four Ø11 holes 12 in from the corners and a Ø40 bore.
    doc = ezdxf.readfile(os.path.join(LIBRECAD_SHEETS, "A3H.dxf"))
    msp = doc.modelspace()
    x0, y0 = 140, 110
    rectangle(msp, x0, y0, x0 + 140, y0 + 90)
    for x, y in ((x0 + 12, y0 + 12), (x0 + 128, y0 + 12), (x0 + 128, y0 + 78), (x0 + 12, y0 + 78)):
        msp.add_circle((x, y), 5.5)
    msp.add_circle((x0 + 70, y0 + 45), 20)
    save(doc, "librecad-a3-plate")

def round_flange():
    # A flange face whose outline is one circle: Ø120 with a Ø30 bore, four Ø8 bolt holes on a
    # Ø90 bolt circle drawn in the CENTER linetype, its two centre lines running 5 past the rim,
    # and two 10 x 16 slots beside the bore.
    doc = new()
    msp = doc.modelspace()
    msp.add_circle((0, 0), 60)
    msp.add_circle((0, 0), 15)
    msp.add_circle((0, 0), 45, dxfattribs={"linetype": "CENTER"})
    for x, y in polygon_points(0, 0, 45, 4, math.pi / 4):
        msp.add_circle((x, y), 4)
    msp.add_line((-65, 0), (65, 0), dxfattribs={"linetype": "CENTER"})
    msp.add_line((0, -65), (0, 65), dxfattribs={"linetype": "CENTER"})
    for x0 in (-35, 25):
        rectangle(msp, x0, -8, x0 + 10, 8)
    save(doc, "round-flange")


def librecad_a3_draw_plate():
    # LibreCAD's A3 drawing sheet (librecad-data, GPL-2) as it ships, roughness mark in its upper
    # right corner and all, with a 100 x 60 plate on layer 0 and two Ø10 holes.
    doc = ezdxf.readfile(os.path.join(LIBRECAD_SHEETS, "A3_1_draw.dxf"))
    msp = doc.modelspace()
    x0, y0 = 160, 118.5
    rectangle(msp, x0, y0, x0 + 100, y0 + 60)
    for x in (x0 + 20, x0 + 80):
        msp.add_circle((x, y0 + 30), 5)
    save(doc, "librecad-a3-draw-plate")


def freecad_a4_servo():
    # FreeCAD's A4 landscape sheet with its ISO 7200 title block (freecad-common, LGPL-2+) with
    # the two views of the Futaba S3003 servo of the corpus (mcad/servo-s3003.dxf, exported by
    # OpenSCAD from MCAD's servos.scad, LGPL-2.1) put where FreeCAD puts a page's views: the
    # template's entities stay as they are and the views' LINEs follow them.
    doc = ezdxf.readfile(os.path.join(FREECAD_TEMPLATES, "A4_Landscape_ISO7200.dxf"))
    msp = doc.modelspace()
    views = ezdxf.readfile(os.path.join(ROOT, "tests", "corpus", "mcad", "servo-s3003.dxf"))
    for line in views.modelspace().query("LINE"):
        msp.add_line(line.dxf.start + (60, -110), line.dxf.end + (60, -110))
    save(doc, "freecad-a4-servo")


def freecad_sheet_with(template, part, offset, name):
    # One of FreeCAD's sheets (freecad-common, LGPL-2+) with the LINEs of a corpus part added to
    # its entities, moved by offset, as FreeCAD puts a page's views after the template's own.
    doc = ezdxf.readfile(os.path.join(FREECAD_TEMPLATES, template))
    msp = doc.modelspace()
    views = ezdxf.readfile(os.path.join(ROOT, "tests", "corpus", part))
    for line in views.modelspace().query("LINE"):
        msp.add_line(line.dxf.start + offset, line.dxf.end + offset)
    save(doc, name)


def freecad_a3_plain_nema23():
    # FreeCAD's plain A3 sheet (no frame: trim marks and the logo) with the NEMA 23 face.
    freecad_sheet_with("A3_Landscape_plain.dxf", "mcad/nema23-face.dxf", (210, -148.5), "freecad-a3-plain-nema23")


def freecad_a3_gear():
    # FreeCAD's A3 sheet with its zoned frame and title block, with the gear with holes.
    freecad_sheet_with("A3_Landscape.dxf", "mcad/gear-with-holes.dxf", (150, -130), "freecad-a3-gear")


DRAWINGS = {
    "counterbore-plate": counterbore_plate,
    "polygon-holes": polygon_holes,
    "spline-circles": spline_circles,
    "a3-border-plate": a3_border_plate,
    "sheet-of-three": sheet_of_three,
    "inch-plate": inch_plate,
    "shaft-centre-line": shaft_centre_line,
    "hexagon": hexagon,
    "parts-list-plate": parts_list_plate,
    "sheet-free-title": sheet_free_title,
    "hole-numbers-plate": hole_numbers_plate,
    "librecad-a3-plate": librecad_a3_plate,
    "librecad-a3-draw-plate": librecad_a3_draw_plate,
    "round-flange": round_flange,
    "freecad-a4-servo": freecad_a4_servo,
    "freecad-a3-plain-nema23": freecad_a3_plain_nema23,
    "freecad-a3-gear": freecad_a3_gear,
}

if __name__ == "__main__":
    os.makedirs(OWN, exist_ok=True)
    unknown = [n for n in sys.argv[1:] if n not in DRAWINGS]
    if unknown:
        sys.exit("unknown drawing: " + ", ".join(unknown) + " (known: " + ", ".join(DRAWINGS) + ")")
    for name in sys.argv[1:] or DRAWINGS:
        DRAWINGS[name]()
