#!/usr/bin/python3
"""Draws a large DXF for the benchmarks with ezdxf: a grid of plates, each with a stepped top,
a C2 chamfer, an R3 fillet, a free circle and three holes (two drills, one counterbore) on
HOLE layers. Usage: make_big_dxf.py OUT.dxf PLATES"""
import sys

import ezdxf


def main(path, plates):
    doc = ezdxf.new("R2000", setup=True)
    doc.layers.add("OUTLINE", color=7)
    doc.layers.add("HOLE", color=3)
    doc.layers.add("HOLE-501", color=4)
    msp = doc.modelspace()
    a = {"layer": "OUTLINE"}
    per_row = 50
    for k in range(plates):
        x0 = (k % per_row) * 100.0
        y0 = (k // per_row) * 80.0
        p = lambda x, y: (x0 + x, y0 + y)
        msp.add_line(p(3, 0), p(60, 0), dxfattribs=a)
        msp.add_line(p(60, 0), p(60, 38), dxfattribs=a)
        msp.add_line(p(60, 38), p(58, 40), dxfattribs=a)  # C2
        msp.add_line(p(58, 40), p(30, 40), dxfattribs=a)
        msp.add_line(p(30, 40), p(30, 45), dxfattribs=a)  # step
        msp.add_line(p(30, 45), p(0, 45), dxfattribs=a)
        msp.add_line(p(0, 45), p(0, 3), dxfattribs=a)
        msp.add_arc(p(3, 3), 3, 180, 270, dxfattribs=a)  # R3
        msp.add_circle(p(45, 20), 6, dxfattribs=a)
        msp.add_circle(p(10, 10), 3.3, dxfattribs={"layer": "HOLE"})
        msp.add_circle(p(10, 35), 3.3, dxfattribs={"layer": "HOLE"})
        msp.add_circle(p(22, 20), 3.3, dxfattribs={"layer": "HOLE"})
        msp.add_circle(p(22, 20), 5.5, dxfattribs={"layer": "HOLE-501"})
    doc.saveas(path)


if __name__ == "__main__":
    main(sys.argv[1], int(sys.argv[2]))
