#!/usr/bin/python3
"""Draws the DXF example drawings and the DXF test fixtures with ezdxf (Debian's python3-ezdxf).

The examples repeat the JSON scenes of examples/ as a draughtsman would draw them in a CAD
program: outlines on their own layer, holes as circles on HOLE layers (the number after "HOLE"
is the machining code), centre lines on the CENTER linetype. The fixtures under tests/dxf/
fixtures are drawn in the styles met in drawings from elsewhere: loose LINEs in any order and
direction, a closed polyline with bulges, blocks, an R12 POLYLINE.

Run from anywhere: /usr/bin/python3 scripts/make_dxf_examples.py
"""
import math
import os

import ezdxf
import ezdxf.render.arrows

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
EXAMPLES = os.path.join(ROOT, "examples")
FIXTURES = os.path.join(ROOT, "tests", "dxf", "fixtures")


def new(version):
    doc = ezdxf.new(version, setup=True)
    doc.header["$INSUNITS"] = 4  # millimetres
    return doc


def millimetre_sheet(doc):
    # The dimension settings of a millimetre template; ezdxf's defaults (0.25, 0.175, lengths
    # shown times 100, architectural ticks, no leading or trailing zeros) are made for drawings
    # in metres dimensioned in centimetres, and LibreCAD draws every dimension by the header's
    # settings.
    doc.header["$DIMTXT"] = 2.5
    doc.header["$DIMASZ"] = 2.5
    doc.header["$DIMLFAC"] = 1.0
    doc.header["$DIMBLK"] = ""
    doc.header["$DIMZIN"] = 0


def layers(doc):
    doc.layers.add("OUTLINE", color=7)
    doc.layers.add("CENTER", color=1, linetype="CENTER")
    doc.layers.add("HOLE", color=3)


def rectangle(msp, x0, y0, x1, y1, layer="OUTLINE"):
    pts = [(x0, y0), (x1, y0), (x1, y1), (x0, y1)]
    for i in range(4):
        msp.add_line(pts[i], pts[(i + 1) % 4], dxfattribs={"layer": layer})


def centre_cross(msp, x, y, half):
    msp.add_line((x - half, y), (x + half, y), dxfattribs={"layer": "CENTER"})
    msp.add_line((x, y - half), (x, y + half), dxfattribs={"layer": "CENTER"})


def plain_plate():
    doc = new("R12")
    layers(doc)
    rectangle(doc.modelspace(), 0, 0, 100, 60)
    millimetre_sheet(doc)
    doc.saveas(os.path.join(EXAMPLES, "plain-plate.dxf"))


def stepped_plate():
    doc = new("R2000")
    layers(doc)
    pts = [(0, 0), (120, 0), (120, 40), (80, 40), (80, 50), (40, 50), (40, 60), (0, 60)]
    doc.modelspace().add_lwpolyline(pts, close=True, dxfattribs={"layer": "OUTLINE"})
    millimetre_sheet(doc)
    doc.saveas(os.path.join(EXAMPLES, "stepped-plate.dxf"))


def featured_plate():
    doc = new("R2010")
    layers(doc)
    doc.layers.add("HOLE-501", color=3)
    msp = doc.modelspace()
    a = {"layer": "OUTLINE"}
    # 120 x 80: R8 at the lower corners, C5 at the upper corners.
    msp.add_line((8, 0), (112, 0), dxfattribs=a)
    msp.add_arc((112, 8), 8, 270, 360, dxfattribs=a)
    msp.add_line((120, 8), (120, 75), dxfattribs=a)
    msp.add_line((120, 75), (115, 80), dxfattribs=a)
    msp.add_line((115, 80), (5, 80), dxfattribs=a)
    msp.add_line((5, 80), (0, 75), dxfattribs=a)
    msp.add_line((0, 75), (0, 8), dxfattribs=a)
    msp.add_arc((8, 8), 8, 180, 270, dxfattribs=a)
    for x in (40, 80):
        msp.add_circle((x, 40), 10, dxfattribs=a)
    for x, y in ((15, 15), (105, 15), (15, 65), (105, 65)):
        msp.add_circle((x, y), 3.3, dxfattribs={"layer": "HOLE"})
    for y in (15, 65):
        msp.add_circle((60, y), 3.3, dxfattribs={"layer": "HOLE"})
        msp.add_circle((60, y), 5.5, dxfattribs={"layer": "HOLE-501"})
    millimetre_sheet(doc)
    doc.saveas(os.path.join(EXAMPLES, "featured-plate.dxf"))


def two_views():
    doc = new("R2018")
    layers(doc)
    msp = doc.modelspace()
    rectangle(msp, 0, 0, 100, 60)
    msp.add_circle((50, 30), 5, dxfattribs={"layer": "HOLE"})
    centre_cross(msp, 50, 30, 8)
    rectangle(msp, 150, 0, 180, 60)
    millimetre_sheet(doc)
    doc.saveas(os.path.join(EXAMPLES, "two-views.dxf"))


def bracket_lines():
    """A bracket drawn line by line, in no particular order or direction: a 90 x 50 plate with
    a C3 chamfer at the upper right, an R6 fillet at the upper left, two Ø8.5 drills with
    centre marks, and a text."""
    doc = new("R2013")
    doc.layers.add("Contour", color=7)
    doc.layers.add("Holes-101", color=3)  # "HOLE" in any case
    doc.layers.add("Mittellinie", color=1, linetype="CENTER")
    msp = doc.modelspace()
    c = {"layer": "Contour"}
    msp.add_line((90, 47), (90, 0), dxfattribs=c)          # right side, drawn downward
    msp.add_line((0, 0), (90, 0), dxfattribs=c)            # bottom
    msp.add_arc((6, 44), 6, 90, 180, dxfattribs=c)         # fillet upper left
    msp.add_line((87, 50), (6, 50), dxfattribs=c)          # top, right to left
    msp.add_line((0, 44), (0, 0), dxfattribs=c)            # left side, downward
    msp.add_line((87, 50), (90, 47), dxfattribs=c)         # chamfer, drawn from the top
    for x in (20, 70):
        msp.add_circle((x, 25), 4.25, dxfattribs={"layer": "Holes-101"})
        msp.add_line((x - 7, 25), (x + 7, 25), dxfattribs={"layer": "Mittellinie"})
        msp.add_line((x, 18), (x, 32), dxfattribs={"layer": "Mittellinie", "linetype": "CENTER"})
    msp.add_text("BRACKET", dxfattribs={"layer": "Contour", "height": 3.5}).set_placement((30, 55))
    doc.saveas(os.path.join(FIXTURES, "bracket-lines.dxf"))


def cover_polyline():
    """A cover plate drawn as one closed polyline with bulges: 80 x 60 with R5 corners, two
    counterbored holes (Ø5.5 drill, Ø9.5 counterbore) and a free Ø20 bore."""
    doc = new("R2000")
    doc.layers.add("PLATE", color=7)
    doc.layers.add("HOLE_101", color=3)
    doc.layers.add("hole_501", color=4)
    msp = doc.modelspace()
    b = math.tan(math.radians(90) / 4)  # a quarter turn
    pts = [(5, 0, 0), (75, 0, b), (80, 5, 0), (80, 55, b), (75, 60, 0), (5, 60, b),
           (0, 55, 0), (0, 5, b)]
    msp.add_lwpolyline(pts, format="xyb", close=True, dxfattribs={"layer": "PLATE"})
    for x in (15, 65):
        msp.add_circle((x, 45), 2.75, dxfattribs={"layer": "HOLE_101"})
        msp.add_circle((x, 45), 4.75, dxfattribs={"layer": "hole_501"})
    msp.add_circle((40, 25), 10, dxfattribs={"layer": "PLATE"})
    doc.saveas(os.path.join(FIXTURES, "cover-polyline.dxf"))


def block_plate():
    """An R12 drawing whose plate is a block inserted twice: once as drawn at (0, 0), once
    turned 90 degrees and mirrored about x at (200, 0); the outline of the block is an R12
    POLYLINE with VERTEX entities."""
    doc = new("R12")
    doc.layers.add("OUTLINE", color=7)
    blk = doc.blocks.new("PLATE", base_point=(0, 0))
    blk.add_polyline2d([(0, 0), (40, 0), (40, 20), (0, 20)], close=True)
    msp = doc.modelspace()
    msp.add_blockref("PLATE", (0, 0), dxfattribs={"layer": "OUTLINE"})
    msp.add_blockref("PLATE", (200, 0), dxfattribs={"layer": "OUTLINE", "rotation": 90,
                                                    "xscale": -1})
    doc.saveas(os.path.join(FIXTURES, "block-plate.dxf"))


def regular_polygon(centre, radius, n, turn=0.0):
    cx, cy = centre
    return [(cx + radius * math.cos(turn + 2 * math.pi * k / n),
             cy + radius * math.sin(turn + 2 * math.pi * k / n)) for k in range(n)]


def counterbore_plate():
    """An 80 x 50 plate drawn all on layer 0, as most drawings from elsewhere are: four Ø3.4
    drills in Ø6.5 counterbores, drawn as concentric circles, and one plain Ø12 bore.
    Expected: 80 x 50, "4-Ø3.4 / Ø6.5 C'B", "Ø12"."""
    doc = new("R2000")
    msp = doc.modelspace()
    rectangle(msp, 0, 0, 80, 50, layer="0")
    for x, y in ((10, 10), (70, 10), (10, 40), (70, 40)):
        msp.add_circle((x, y), 1.7)
        msp.add_circle((x, y), 3.25)
    msp.add_circle((40, 25), 6)
    doc.saveas(os.path.join(FIXTURES, "counterbore-plate.dxf"))


def polygon_holes():
    """A 100 x 60 plate whose holes came out of an exporter: a Ø10 hole as a closed 64-vertex
    polyline, a Ø6 hole as 16 loose LINEs, a Ø8 hole as two half-circle ARCs.
    Expected: 100 x 60, Ø10, Ø6, Ø8 and no chamfer anywhere."""
    doc = new("R2000")
    msp = doc.modelspace()
    msp.add_lwpolyline([(0, 0), (100, 0), (100, 60), (0, 60)], close=True)
    msp.add_lwpolyline(regular_polygon((25, 30), 5, 64), close=True)
    pts = regular_polygon((50, 30), 3, 16)
    for k in range(16):
        msp.add_line(pts[k], pts[(k + 1) % 16])
    msp.add_arc((75, 30), 4, 0, 180)
    msp.add_arc((75, 30), 4, 180, 360)
    doc.saveas(os.path.join(FIXTURES, "polygon-holes.dxf"))


def hexagon():
    """A regular hexagon of side 100 (a hexagon bar end) with a Ø40 bore in its middle.
    Expected: 200 across the corners, 173.21 across the flats, Ø40, no chamfer."""
    doc = new("R2000")
    msp = doc.modelspace()
    msp.add_lwpolyline(regular_polygon((100, 86.6025), 100, 6), close=True)
    msp.add_circle((100, 86.6025), 20)
    doc.saveas(os.path.join(FIXTURES, "hexagon.dxf"))


def centre_past_ends():
    """A 90 x 40 plate with its symmetry line drawn past both ends in DASHDOT, the hidden
    edges of a Ø16 bore through it on a HIDDEN layer, and a construction line on Defpoints.
    Expected: one view, 90 x 40; neither the hidden lines nor the construction line measured."""
    doc = new("R2000")
    doc.layers.add("HIDDEN", color=8, linetype="HIDDEN")
    msp = doc.modelspace()
    rectangle(msp, 0, 0, 90, 40, layer="0")
    msp.add_line((-8, 20), (98, 20), dxfattribs={"linetype": "DASHDOT"})
    msp.add_line((37, 0), (37, 40), dxfattribs={"layer": "HIDDEN"})
    msp.add_line((53, 0), (53, 40), dxfattribs={"layer": "HIDDEN"})
    msp.add_line((-30, -30), (120, 70), dxfattribs={"layer": "Defpoints"})
    doc.saveas(os.path.join(FIXTURES, "centre-past-ends.dxf"))


def spline_plate():
    """A 100 x 50 plate whose round features were drawn as SPLINEs: a Ø10 hole as one rational
    spline, a 20 x 8 slot whose ends are half-circle splines between two lines, a Ø6 hole as a
    spline through 16 fit points, and a free-form wave that is no circle.
    Expected: 100 x 50, Ø10, Ø6, the slot's R4 ends; the wave drawn."""
    from ezdxf.math import rational_bspline_from_arc
    doc = new("R2000")
    msp = doc.modelspace()
    rectangle(msp, 0, 0, 100, 50, layer="0")
    msp.add_spline().apply_construction_tool(
        rational_bspline_from_arc(center=(20, 25), radius=5, start_angle=0, end_angle=360))
    msp.add_line((50, 21), (70, 21))
    msp.add_line((70, 29), (50, 29))
    msp.add_spline().apply_construction_tool(
        rational_bspline_from_arc(center=(70, 25), radius=4, start_angle=-90, end_angle=90))
    msp.add_spline().apply_construction_tool(
        rational_bspline_from_arc(center=(50, 25), radius=4, start_angle=90, end_angle=270))
    fit = regular_polygon((85, 25), 3, 16) 
    msp.add_spline(fit_points=fit + [fit[0]])
    msp.add_spline(fit_points=[(10, 5), (25, 10), (40, 4), (55, 10), (70, 5)])
    doc.saveas(os.path.join(FIXTURES, "spline-plate.dxf"))


def gear():
    """A gear of 32 teeth drawn as an exporter does: 352 loose LINEs for the flanks and roots and
    32 ARCs for the tips (tip radius 16.05), round a Ø6 bore. Expected: 32.02 x 32.02 overall
    (the tips' extremes), Ø6."""
    doc = new("R2000")
    msp = doc.modelspace()
    teeth, root, tip = 32, 14.5, 16.05
    pitch = 2 * math.pi / teeth
    prev = first = None
    for k in range(teeth):
        a0 = pitch * k
        for flank, (r0, r1, start) in enumerate(((root, tip, 0.25), (tip, root, 0.55))):
            if flank == 1:
                msp.add_arc((0, 0), tip, math.degrees(a0 + pitch * 0.35),
                            math.degrees(a0 + pitch * 0.55))
                prev = (tip * math.cos(a0 + pitch * 0.55), tip * math.sin(a0 + pitch * 0.55))
            for j in range(6):
                t = j / 5
                r, a = r0 + (r1 - r0) * t, a0 + pitch * (start + 0.1 * t)
                p = (r * math.cos(a), r * math.sin(a))
                if first is None:
                    first = p
                elif not (flank == 1 and j == 0):
                    msp.add_line(prev, p)
                prev = p
    msp.add_line(prev, first)
    msp.add_circle((0, 0), 3)
    doc.saveas(os.path.join(FIXTURES, "gear.dxf"))


def notched_plate():
    """A 1.61 x 2.17 plate drawn as one closed LWPOLYLINE of 203 vertices: 40 small notches
    along its lower edge. Expected: 1.61 x 2.17 overall."""
    doc = new("R2000")
    w, h, n = 1.61, 2.17, 40
    pts = []
    for i in range(n):
        x, step = w * i / n, w / n
        pts += [(x, 0), (x + step * 0.3, 0), (x + step * 0.3, 0.02), (x + step * 0.6, 0.02),
                (x + step * 0.6, 0)]
    pts += [(w, 0), (w, h), (0, h)]
    doc.modelspace().add_lwpolyline(pts, close=True)
    doc.saveas(os.path.join(FIXTURES, "notched-plate.dxf"))


def drawn_off():
    """A 120 x 80 plate drawn a little off, as met in drawings from elsewhere: the lower right
    corner misses by 0.03, the upper left by 0.05, the top edge is drawn twice, and a C6 chamfer
    at the upper right. Expected: one closed outline, 120 x 80, the chamfer "C6"."""
    doc = new("R2000")
    msp = doc.modelspace()
    msp.add_line((0, 0), (119.97, 0))
    msp.add_line((120, 0), (120, 74))
    msp.add_line((120, 74), (114, 80))
    msp.add_line((114, 80), (0, 80))
    msp.add_line((0, 80), (114, 80))
    msp.add_line((0, 79.95), (0, 0))
    doc.saveas(os.path.join(FIXTURES, "drawn-off.dxf"))


def sheet_of_parts():
    """A laser sheet of three parts in two rows, drawn in no reading order: below, a 70 x 20
    strap with 2-Ø5; above, left a 30 x 30 plate with Ø10 and a symmetry line past both ends,
    right a 40 x 25 plate. Expected: three picks in reading order (30 x 30, 40 x 25, 70 x 20),
    each with its own overall sizes and callouts."""
    doc = new("R2000")
    doc.layers.add("CENTER", color=1, linetype="CENTER")
    msp = doc.modelspace()
    rectangle(msp, 0, 0, 70, 20, layer="0")
    for x in (10, 60):
        msp.add_circle((x, 10), 2.5)
    rectangle(msp, 50, 40, 90, 65, layer="0")
    rectangle(msp, 0, 40, 30, 70, layer="0")
    msp.add_circle((15, 55), 5)
    msp.add_line((-5, 55), (35, 55), dxfattribs={"layer": "CENTER"})
    doc.saveas(os.path.join(FIXTURES, "sheet-of-parts.dxf"))


def nested_parts():
    """Parts cut nested in each other, all on layer 0: a 100 x 100 L plate with a 35 x 35 block
    in its 50 x 50 notch (clear of the L by 10, with a centre line through it), and an 80 x 80
    plate with a Ø50 hole holding a D-shaped disc R15 (its flat 12.99 below the centre) with an
    Ø5 hole of its own. Expected: four parts in reading order, each with its own overall sizes:
    L 100 x 100, block 35 x 35, plate 80 x 80 with Ø50, disc 30 x 27.99 with Ø5 and R15."""
    doc = new("R2000")
    millimetre_sheet(doc)
    doc.layers.add("CENTER", color=1, linetype="CENTER")
    msp = doc.modelspace()
    pts = [(0, 0), (50, 0), (50, 50), (100, 50), (100, 100), (0, 100)]
    for i in range(len(pts)):
        msp.add_line(pts[i], pts[(i + 1) % len(pts)])
    rectangle(msp, 60, 5, 95, 40, layer="0")
    msp.add_line((55, 22.5), (100, 22.5), dxfattribs={"layer": "CENTER"})
    rectangle(msp, 130, 0, 210, 80, layer="0")
    msp.add_circle((170, 40), 25)
    msp.add_arc((170, 40), 15, 300, 240)
    a = math.radians(300)
    b = math.radians(240)
    msp.add_line((170 + 15 * math.cos(b), 40 + 15 * math.sin(b)), (170 + 15 * math.cos(a), 40 + 15 * math.sin(a)))
    msp.add_circle((170, 45), 2.5)
    doc.saveas(os.path.join(FIXTURES, "nested-parts.dxf"))


def border_sheet():
    """A 120 x 80 plate with four Ø9 holes on an A3 sheet drawn all on layer 0: the sheet edge as
    a closed polyline, the frame 10 inside it as lines, a title block of lines and texts in the
    lower right corner of the frame. Expected: one view 120 x 80, 4-Ø9; nothing of the sheet."""
    doc = new("R2000")
    msp = doc.modelspace()
    msp.add_lwpolyline([(0, 0), (420, 0), (420, 297), (0, 297)], close=True)
    rectangle(msp, 10, 10, 410, 287, layer="0")
    for y in (10, 25, 40):
        msp.add_line((290, y + 15 if y < 40 else 55), (410, y + 15 if y < 40 else 55))
    msp.add_line((290, 10), (290, 55))
    msp.add_line((350, 10), (350, 55))
    for x, y, t in ((295, 45, "BRACKET"), (295, 30, "1:1"), (355, 15, "DWG 0042")):
        msp.add_text(t, dxfattribs={"height": 5}).set_placement((x, y))
    rectangle(msp, 150, 110, 270, 190, layer="0")
    for x, y in ((160, 120), (260, 120), (160, 180), (260, 180)):
        msp.add_circle((x, y), 4.5)
    doc.saveas(os.path.join(FIXTURES, "border-sheet.dxf"))


def threaded_tip():
    """A shaft 20 long and 10 across, its tip chamfered 1.5 x 1.5, drawn as a draughtsman draws a
    thread: the two thread lines (the core, 3.5 off the axis) run to the tip and end at the
    chamfers' inner ends, and a line across the shaft starts at the chamfers' outer ends; the
    thread lines are drawn first. Expected: one view 20 x 10, "2-C1.50" pointing at a chamfer."""
    doc = new("R2000")
    millimetre_sheet(doc)
    msp = doc.modelspace()
    for y in (3.5, -3.5):
        msp.add_line((0, y), (20, y))
    msp.add_line((0, -5), (0, 5))
    msp.add_line((18.5, -5), (0, -5))
    msp.add_line((18.5, -5), (20, -3.5))
    msp.add_line((20, 3.5), (20, -3.5))
    msp.add_line((18.5, 5), (20, 3.5))
    msp.add_line((0, 5), (18.5, 5))
    msp.add_line((18.5, 5), (18.5, -5))
    doc.saveas(os.path.join(FIXTURES, "threaded-tip.dxf"))


def open_off_square():
    """A stepped plate 100 x 50.01 whose outline does not close (1 apart at the lower left, too
    wide to be a slip), its upper left flat drawn 0.01 off level (50.01 at the left end, 50 at
    the step), with a line across inside it 0.02 off level. Expected: the same dimensions as the
    plate drawn square at 50.01: no 50.00 beside the 50.01, one ordinate for the top."""
    doc = new("R2000")
    millimetre_sheet(doc)
    msp = doc.modelspace()
    points = [(1, 0), (100, 0), (100, 30), (60, 30), (60, 50), (0, 50.01), (0, 2)]
    for a, b in zip(points, points[1:]):
        msp.add_line(a, b)
    msp.add_line((10, 20), (50, 20.02))
    doc.saveas(os.path.join(FIXTURES, "open-off-square.dxf"))


def cyrillic_plate(version, name):
    # A plate drawn in a Cyrillic code page, saved as ASCII and as binary DXF: the same drawing
    # read either way gives the same result. Its texts are in cp1251 before R2007; a solid
    # HATCH (R2000) or a SOLID (R12) marks the datum corner, a dimension drawn by ezdxf carries
    # its arrow heads in its block.
    doc = new(version)
    doc.encoding = "cp1251"  # $DWGCODEPAGE ANSI_1251
    layers(doc)
    millimetre_sheet(doc)
    doc.layers.add("NOTES", color=5)
    msp = doc.modelspace()
    rectangle(msp, 0, 0, 100, 60)
    msp.add_circle((25, 30), 4, dxfattribs={"layer": "HOLE"})
    msp.add_circle((75, 30), 4, dxfattribs={"layer": "HOLE"})
    marker = [(-8, -8), (-2, -8), (-8, -2)]
    if version == "R12":
        msp.add_solid(marker, dxfattribs={"layer": "NOTES"})
    else:
        hatch = msp.add_hatch(color=5, dxfattribs={"layer": "NOTES"})
        hatch.paths.add_polyline_path(marker, is_closed=True)
        msp.add_mtext("Примечания:\\PСнять фаски 0,5", dxfattribs={"layer": "NOTES", "char_height": 2.5,
                                                                     "insert": (0, -20)})
    msp.add_text("Пластина", dxfattribs={"layer": "NOTES", "height": 3.5, "insert": (0, 70)})
    dim = msp.add_linear_dim(base=(0, 75), p1=(0, 60), p2=(100, 60), dimstyle="EZDXF", dxfattribs={"layer": "NOTES"},
                             override={"dimtxt": 2.5, "dimasz": 2.5, "dimblk": "OPEN", "dimlfac": 1})
    dim.render()
    doc.saveas(os.path.join(FIXTURES, name + ".dxf"))
    doc.saveas(os.path.join(FIXTURES, name + "-binary.dxf"), fmt="bin")
def styled_plate():
    # A laser sheet's plate as a European CAD program leaves it: the part on the current layer,
    # the header's dimension settings with a decimal comma, leading zeros suppressed, colours,
    # oblique strokes for arrows and a length factor, and its extents set.
    doc = new("R2010")
    millimetre_sheet(doc)
    doc.layers.add("PART", color=3)
    msp = doc.modelspace()
    rectangle(msp, 0, 0, 100, 60, layer="PART")
    msp.add_circle((30, 30), 4, dxfattribs={"layer": "PART"})
    ezdxf.render.arrows.ARROWS.create_block(doc.blocks, "OBLIQUE")
    for name, value in [("$CLAYER", "PART"), ("$DIMSTYLE", "Standard"), ("$DIMDSEP", 44), ("$DIMZIN", 4),
                        ("$DIMCLRD", 1), ("$DIMCLRE", 5), ("$DIMCLRT", 2), ("$DIMBLK", "_OBLIQUE"),
                        ("$DIMLFAC", 2.0)]:
        doc.header[name] = value
    path = os.path.join(FIXTURES, "styled-plate.dxf")
    doc.saveas(path)
    # ezdxf writes extents it has not measured as 1e+20 and -1e+20; this drawing's are set.
    with open(path) as f:
        text = f.read()
    for var, (x, y, z) in [("$EXTMIN", ("1e+20", "1e+20", "1e+20")), ("$EXTMAX", ("-1e+20", "-1e+20", "-1e+20"))]:
        set_to = (0, 0) if var == "$EXTMIN" else (100, 60)
        text = text.replace(f"{var}\n 10\n{x}\n 20\n{y}\n 30\n{z}\n",
                            f"{var}\n 10\n{set_to[0]}.0\n 20\n{set_to[1]}.0\n 30\n0.0\n")
    with open(path, "w") as f:
        f.write(text)


def r12_holes_plate():
    # An R12 plate with holes: its callouts are written without LEADER, which R12 lacks.
    doc = new("R12")
    layers(doc)
    millimetre_sheet(doc)
    msp = doc.modelspace()
    rectangle(msp, 0, 0, 80, 50)
    for x in (15, 65):
        msp.add_circle((x, 25), 3, dxfattribs={"layer": "HOLE"})
    msp.add_circle((40, 25), 10, dxfattribs={"layer": "OUTLINE"})
    doc.saveas(os.path.join(FIXTURES, "r12-holes-plate.dxf"))


def main():
    os.makedirs(EXAMPLES, exist_ok=True)
    os.makedirs(FIXTURES, exist_ok=True)
    plain_plate()
    stepped_plate()
    featured_plate()
    two_views()
    bracket_lines()
    cover_polyline()
    block_plate()
    counterbore_plate()
    polygon_holes()
    hexagon()
    centre_past_ends()
    spline_plate()
    gear()
    notched_plate()
    drawn_off()
    sheet_of_parts()
    nested_parts()
    border_sheet()
    threaded_tip()
    open_off_square()
    cyrillic_plate("R12", "cyrillic-plate-r12")
    cyrillic_plate("R2000", "cyrillic-plate")
    styled_plate()
    r12_holes_plate()


if __name__ == "__main__":
    main()
