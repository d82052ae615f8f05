#!/usr/bin/python3
"""A plate drawn on every one of LibreCAD's sheet templates is dimensioned as the plate alone.

The templates are LibreCAD's own (/usr/share/librecad/library/sheets, Debian package
librecad-data, GPL-2); they are read where the package installed them and never copied here.
On each, a 100 x 60 plate with two Ø10 holes is drawn in the middle of the sheet (with
ezdxf, Debian's python3-ezdxf, into a temporary folder). A draughtsman expects what the plate
alone gets: its width 100 and height 60, one callout 2-Ø10 and the holes located (20 from
either end, 30 from the lower edge), nothing of the border, frame, title block or the symbols
printed on the sheet.

KNOWN lists the templates that fail today, with why; an unexpected pass fails too, so the entry
is removed once the reading is mended.

Usage: /usr/bin/python3 tests/corpus/sheet_templates.py --vexhost PATH
Exit 0 all as expected, 1 some not, 77 the templates are not installed (the test is skipped).
"""
import argparse
import glob
import json
import os
import subprocess
import sys
import tempfile

import ezdxf

SHEETS = "/usr/share/librecad/library/sheets"
KNOWN = {}


def sheet_lines(entities):
    """The LINEs of the sheet, those of its block references too, where they are drawn."""
    for e in entities:
        if e.dxftype() == "LINE":
            yield e
        elif e.dxftype() == "INSERT":
            yield from sheet_lines(e.virtual_entities())


def draw_plate(template, out):
    # The middle of the whole sheet, inserts included: the upright templates draw their border
    # and frame in one block and only the title block's lettering as loose lines, so the loose
    # lines alone would put the plate over the title block, across the frame.
    doc = ezdxf.readfile(template)
    msp = doc.modelspace()
    xs, ys = [], []
    for e in sheet_lines(msp):
        xs += [e.dxf.start.x, e.dxf.end.x]
        ys += [e.dxf.start.y, e.dxf.end.y]
    x0 = (min(xs) + max(xs)) / 2 - 50
    y0 = (min(ys) + max(ys)) / 2 - 30
    corners = [(x0, y0), (x0 + 100, y0), (x0 + 100, y0 + 60), (x0, y0 + 60)]
    for k in range(4):
        msp.add_line(corners[k], corners[(k + 1) % 4])
    msp.add_circle((x0 + 20, y0 + 30), 5)
    msp.add_circle((x0 + 80, y0 + 30), 5)
    doc.saveas(out)


def faults(report):
    dims = report.get("dimensions", [])
    found = sorted((d["kind"], round(d["value"], 3), d.get("note", "")) for d in dims)
    wanted = sorted([("linear", 100.0, ""), ("linear", 60.0, ""), ("diameter", 10.0, "2-"),
                     ("linear", 20.0, ""), ("linear", 20.0, ""), ("linear", 30.0, "")])
    if found == wanted:
        return []
    return ["dimensions %s, expected %s" % (found, wanted)]


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--vexhost", required=True)
    args = ap.parse_args()
    templates = sorted(glob.glob(os.path.join(SHEETS, "*.dxf")))
    if not templates:
        print("LibreCAD's sheet templates are not installed (%s)" % SHEETS)
        return 77
    bad = 0
    with tempfile.TemporaryDirectory() as tmp:
        for template in templates:
            name = os.path.splitext(os.path.basename(template))[0]
            drawing = os.path.join(tmp, name + "-plate.dxf")
            report = os.path.join(tmp, name + ".json")
            draw_plate(template, drawing)
            run = subprocess.run([args.vexhost, "dimension", drawing, "--report", report],
                                 stdout=subprocess.DEVNULL, stderr=subprocess.PIPE, text=True)
            problems = faults(json.load(open(report))) if run.returncode == 0 else \
                ["vexhost exit %d: %s" % (run.returncode, run.stderr.strip()[-300:])]
            if name in KNOWN:
                if problems:
                    print("%s: fails as known (%s)" % (name, KNOWN[name]))
                else:
                    print("%s: passes now; remove it from KNOWN" % name)
                    bad += 1
            elif problems:
                print("%s: %s" % (name, "; ".join(problems)))
                bad += 1
            else:
                print("%s: the plate alone" % name)
    return 1 if bad else 0


if __name__ == "__main__":
    sys.exit(main())
