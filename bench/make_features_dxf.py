#!/usr/bin/python3
"""Draws a plate of many separate features with ezdxf, one entity each, inside one outer
outline: a third free circles, a third drill holes on layer HOLE-101, the rest separate square
pockets, each a closed LWPOLYLINE with four R1 fillets (bulges); the outline counts as one
feature. 9 999 features make about 1.8 MB. Usage: make_features_dxf.py OUT.dxf FEATURES"""
import math
import sys

import ezdxf

PITCH = 12.0
BULGE = math.tan(math.pi / 8)  # a quarter circle


def main(path, features):
    doc = ezdxf.new("R2000", setup=True)
    doc.layers.add("OUTLINE", color=7)
    doc.layers.add("HOLE-101", color=3)
    msp = doc.modelspace()
    outline = {"layer": "OUTLINE"}
    inner = max(0, features - 1)
    columns = max(1, math.ceil(math.sqrt(inner)))
    rows = max(1, math.ceil(inner / columns))
    width, height = (columns + 1) * PITCH, (rows + 1) * PITCH
    msp.add_lwpolyline([(0, 0), (width, 0), (width, height), (0, height)], close=True,
                       dxfattribs=outline)
    circles = features // 3
    holes = features // 3
    for k in range(inner):
        cx = PITCH + (k % columns) * PITCH
        cy = PITCH + (k // columns) * PITCH
        if k % 3 == 0 and circles > 0:
            circles -= 1
            msp.add_circle((cx, cy), 2.0 + (k % 2), dxfattribs=outline)
        elif k % 3 == 1 and holes > 0:
            holes -= 1
            msp.add_circle((cx, cy), 1.65, dxfattribs={"layer": "HOLE-101"})
        else:
            # A 6 x 6 pocket: straight runs between R1 corner arcs, counter-clockwise.
            h, r = 3.0, 1.0
            points = [
                (cx - h + r, cy - h, 0), (cx + h - r, cy - h, BULGE),
                (cx + h, cy - h + r, 0), (cx + h, cy + h - r, BULGE),
                (cx + h - r, cy + h, 0), (cx - h + r, cy + h, BULGE),
                (cx - h, cy + h - r, 0), (cx - h, cy - h + r, BULGE),
            ]
            msp.add_lwpolyline(points, format="xyb", close=True, dxfattribs=outline)
    doc.saveas(path)


if __name__ == "__main__":
    main(sys.argv[1], int(sys.argv[2]))
