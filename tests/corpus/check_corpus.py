#!/usr/bin/env python3
"""Checks vexhost's result on the real-drawing corpus against what a draughtsman expects.

Every drawing NAME.dxf under tests/corpus/ has NAME.expect beside it, written by hand
before the drawing was run: the overall width and height of each view, the holes with their
diameters and counts, the chamfers (and, where given, the corner radii and the text height).
This script runs `vexhost dimension NAME.dxf --set Method=0 --complete off` (overall
dimensions alone, so that the linear dimensions are exactly the views' overall sizes) and
compares:

- views: the horizontal linear dimensions are the expected widths and the vertical ones the
  expected heights, no more and no fewer (a border or a centre line taken for a view shows);
  a round view (a disc, a washer) gives {"diameter": D} instead: its overall size is one
  diameter callout, and no linear dimension;
- holes: every hole and diameter callout, summed by diameters, is an expected hole with its
  count, and every expected hole is called out ("holes": null leaves them unjudged);
  on a drawing of one view, holes of one size are one callout (6-Ø11.29, not 2-Ø11.29 and
  4-Ø11.29);
- chamfers and radii: the same by leg and radius ("radii" is judged only when given);
- the dimensions vexhost leaves out because the drawing's own dimensions give them (the
  report's "duplicates") count as made;
- nothing else: no ordinate dimensions, and the output's $DIM* header values are the input's;
- textHeight, where given: the text height of the written dimensions.

It then runs the same with the completion (the default) and checks that the callouts are
still as expected and that the audit finds every hole and circle located in x and y (by
dimensions, a pattern or a hole table).

tests/corpus/known-failures.json names the drawings that fail today with the reason; they
count as expected failures, and one that passes is reported so its mark comes off.

A drawing whose licence lets it be shared but that is not kept in this repository lies under
the drawings folder (--drawings, else $MENSOR_CORPUS_DRAWINGS, else shared/corpus beside the
source tree) at the same relative path as its .expect; one found in neither place is skipped.

    check_corpus.py --vexhost PATH [--drawings DIR] [FILE.expect|FILE.dxf ...]   (default: all)

Exit status 0 when every drawing passes or fails as marked (77 when the only drawing asked for
is absent); a table of results on stdout.
"""
import argparse
import glob
import json
import os
import re
import subprocess
import sys
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))


def read_groups(path):
    with open(path, "rb") as f:
        lines = f.read().decode("utf-8", "replace").splitlines()
    return [(lines[i].strip(), lines[i + 1].strip()) for i in range(0, len(lines) - 1, 2)]


def header_dim_values(groups):
    """The $DIM* variables of the HEADER section as {name: [values]}."""
    values, name, in_header = {}, None, False
    for code, value in groups:
        if code == "2" and value == "HEADER":
            in_header = True
        elif code == "0" and value in ("ENDSEC", "EOF") and in_header:
            break
        elif in_header and code == "9":
            name = value if value.startswith("$DIM") else None
            if name:
                values[name] = []
        elif in_header and name:
            values[name].append(value)
    return values


def dimstyle_text_heights(groups):
    """{style name: DIMTXT} of the DIMSTYLE table entries."""
    styles, name, in_style = {}, None, False
    for code, value in groups:
        if code == "0":
            in_style = value == "DIMSTYLE"
            name = None
        elif in_style and code == "2":
            name = value
        elif in_style and name and code == "140":
            styles[name] = float(value)
    return styles


def count_of(note_or_label):
    m = re.match(r"\s*(\d+)-", note_or_label or "")
    return int(m.group(1)) if m else 1


def callouts(report):
    # What the drawing already dimensions, and vexhost therefore leaves out ("duplicates"), is
    # on the sheet all the same: it counts as made.
    holes, chamfers, radii, widths, heights, others = [], [], [], [], [], []
    for d in report["dimensions"] + report.get("duplicates", []):
        kind = d["kind"]
        if kind == "hole":
            label = d.get("label", "")
            diameters = [float(x) for x in re.findall(r"Ø\s*([0-9]+(?:\.[0-9]+)?)", label)]
            # The label rounds; the measured value is exact for the step it measures.
            if diameters:
                nearest = min(range(len(diameters)), key=lambda i: abs(diameters[i] - d["value"]))
                diameters[nearest] = d["value"]
            holes.append((count_of(label), sorted(diameters) or [d["value"]]))
        elif kind == "diameter":
            holes.append((count_of(d["note"]), [d["value"]]))
        elif kind == "chamfer":
            chamfers.append((count_of(d["note"]), [d["value"]]))
        elif kind == "radius":
            radii.append((count_of(d["note"]), [d["value"]]))
        elif kind == "linear":
            (widths if abs(d["angle"]) < 1e-6 else heights).append(d["value"])
        elif kind == "note":
            # A slot's, window's or notch's size: its corners' radii or chamfers, and a slot's
            # half circles, are said by it as by their own callouts.
            label, count = d.get("label", ""), count_of(d["note"])
            slot = re.match(r"SLOT ([0-9.]+) x ([0-9.]+)$", label)
            corner = re.search(r" ([RC])([0-9.]+)$", label)
            if slot:
                radii.append((2 * count, [float(slot.group(2)) / 2]))
            elif corner and not label.startswith("NOTCH"):
                (radii if corner.group(1) == "R" else chamfers).append((4 * count, [float(corner.group(2))]))
            elif corner:
                radii.append((2 * count, [float(corner.group(2))]))
        else:
            others.append(kind)
    # A hole table lists each hole with its size in place of the callouts: one size, one callout.
    # Rows of one size text are one size, as a callout would be; the text rounds, the first
    # row's diameter (the largest circle's) is exact.
    sizes = {}
    for table in report.get("holeTable", []):
        for row in table["rows"]:
            if "Ø" not in row["size"]:
                continue  # a slot, window or notch the table locates; its callout sizes it
            if row["size"] not in sizes:
                diameters = [float(x) for x in re.findall(r"Ø\s*([0-9]+(?:\.[0-9]+)?)", row["size"])]
                if diameters and "diameter" in row:
                    diameters[diameters.index(max(diameters))] = row["diameter"]
                sizes[row["size"]] = [0, sorted(diameters)]
            sizes[row["size"]][0] += 1
    for count, diameters in sizes.values():
        holes.append((count, diameters))
    return holes, chamfers, radii, widths, heights, others


def compare_counted(what, actual, expected, tol):
    """actual and expected: lists of (count, [sizes]); sums counts of equal sizes."""
    faults = []
    left = {}
    for count, sizes in actual:
        key = None
        for k in left:
            if len(k) == len(sizes) and all(abs(a - b) <= tol for a, b in zip(k, sorted(sizes))):
                key = k
        key = key or tuple(sorted(sizes))
        left[key] = left.get(key, 0) + count
    merged = []
    for count, sizes in expected:
        sizes = sorted(sizes)
        same = next((m for m in merged if len(m[1]) == len(sizes)
                     and all(abs(a - b) <= tol for a, b in zip(m[1], sizes))), None)
        if same:
            same[0] += count
        else:
            merged.append([count, sizes])
    for count, sizes in merged:
        match = next((k for k in left if len(k) == len(sizes)
                      and all(abs(a - b) <= tol for a, b in zip(k, sizes))), None)
        got = left.pop(match) if match is not None else 0
        if got != count:
            faults.append("%s %s: %d expected, %d made" % (what, "/".join("%g" % s for s in sizes), count, got))
    for k, count in left.items():
        faults.append("%s %s: %d made, none expected" % (what, "/".join("%g" % s for s in k), count))
    return faults


def split_callouts(what, actual, tol):
    """Sizes that more than one callout of one view names: [(count, [sizes])]."""
    faults, seen = [], []
    for count, sizes in actual:
        sizes = sorted(sizes)
        same = [c for c, k in seen if len(k) == len(sizes) and all(abs(a - b) <= tol for a, b in zip(k, sizes))]
        if len(same) == 1:
            faults.append("%s %s called out more than once (%d and %d), one callout expected" % (
                what, "/".join("%g" % v for v in sizes), same[0], count))
        seen.append((count, sizes))
    return faults


def compare_sizes(what, actual, expected, tol):
    actual = sorted(actual)
    faults = []
    for e in sorted(expected):
        match = next((a for a in actual if abs(a - e) <= tol), None)
        if match is None:
            faults.append("%s %g expected, not made" % (what, e))
        else:
            actual.remove(match)
    faults += ["%s %g made, none expected" % (what, a) for a in actual]
    return faults


def run_vexhost(vexhost, dxf, tmp, complete):
    report_path, out_path = os.path.join(tmp, "report.json"), os.path.join(tmp, "out.dxf")
    run = subprocess.run([vexhost, "dimension", dxf, "--set", "Method=0", "--complete", complete,
                          "--report", report_path, "-o", out_path], capture_output=True, text=True, timeout=120)
    if run.returncode != 0:
        return None, out_path, ["vexhost exit %d: %s" % (run.returncode, run.stderr.strip().splitlines()[-1:] or "")]
    with open(report_path, encoding="utf-8") as f:
        return json.load(f), out_path, []


def unlocated_holes(report):
    """Every hole and circle the audit finds not located, as faults."""
    faults = []
    for view in report.get("audit", []):
        for f in view["features"]:
            if f["kind"] in ("hole", "circle") and not f["located"]:
                faults.append("completed: %s %s at %g, %g not located" % (
                    f["kind"], f.get("size", ""), f["at"][0], f["at"][1]))
    if "audit" not in report:
        faults.append("completed: the report has no audit")
    return faults


def check_callouts(expect, holes, chamfers, radii, tol, prefix=""):
    faults = []
    round_views = [(1, [v["diameter"]]) for v in expect["views"] if "diameter" in v]
    if expect.get("holes") is not None:
        faults += compare_counted("hole Ø", holes, [(h["count"], h["diameters"]) for h in expect["holes"]]
                                  + round_views, tol)
        if len(expect["views"]) == 1:
            faults += split_callouts("hole Ø", holes, tol)
    else:
        made = [sizes[0] for _, sizes in holes if len(sizes) == 1]
        faults += ["round view Ø%g: no diameter callout" % sizes[0] for _, sizes in round_views
                   if not any(abs(m - sizes[0]) <= tol for m in made)]
    faults += compare_counted("chamfer C", chamfers, [(c["count"], [c["leg"]]) for c in expect["chamfers"]], tol)
    if expect.get("radii") is not None:
        faults += compare_counted("radius R", radii, [(r["count"], [r["radius"]]) for r in expect["radii"]], tol)
    return [prefix + f for f in faults]


def default_drawings_dir():
    if os.environ.get("MENSOR_CORPUS_DRAWINGS"):
        return os.environ["MENSOR_CORPUS_DRAWINGS"]
    source = os.path.dirname(os.path.dirname(HERE))
    for candidate in (os.path.join(source, "..", "shared", "corpus"),
                      os.path.join(source, "..", "..", "shared", "corpus")):
        if os.path.isdir(candidate):
            return os.path.normpath(candidate)
    return None


def drawing_of(expect_path, drawings_dir):
    """The drawing of an .expect: beside it, else at its place under the drawings folder."""
    beside = expect_path[: -len(".expect")] + ".dxf"
    if os.path.exists(beside) or not drawings_dir:
        return beside
    return os.path.join(drawings_dir, os.path.relpath(beside, HERE))


def check(vexhost, expect_path, drawings_dir=None):
    with open(expect_path, encoding="utf-8") as f:
        expect = json.load(f)
    dxf = drawing_of(expect_path, drawings_dir)
    tol = expect.get("tolerance", 0.01)
    with tempfile.TemporaryDirectory() as tmp:
        completed, _, faults = run_vexhost(vexhost, dxf, tmp, "on")
        if completed is not None:
            c_holes, c_chamfers, c_radii, _, _, c_others = callouts(completed)
            faults += check_callouts(expect, c_holes, c_chamfers, c_radii, tol, "completed: ")
            faults += ["completed: %s dimension made, none expected" % k for k in sorted(set(c_others))]
            faults += unlocated_holes(completed)
        report, out_path, failed = run_vexhost(vexhost, dxf, tmp, "off")
        if report is None:
            return faults + failed
        holes, chamfers, radii, widths, heights, others = callouts(report)
        square_views = [v for v in expect["views"] if "diameter" not in v]
        faults += compare_sizes("width", widths, [v["width"] for v in square_views], tol)
        faults += compare_sizes("height", heights, [v["height"] for v in square_views], tol)
        faults += check_callouts(expect, holes, chamfers, radii, tol)
        faults += ["%s dimension made, none expected" % k for k in sorted(set(others))]
        before, after = read_groups(dxf), read_groups(out_path)
        changed = sorted(k for k, v in header_dim_values(before).items() if header_dim_values(after).get(k) != v)
        if changed:
            faults.append("header values rewritten: " + ", ".join(changed))
        if "textHeight" in expect:
            heights_written = set(dimstyle_text_heights(after).items()) - set(dimstyle_text_heights(before).items())
            got = [h for _, h in heights_written]
            if not any(abs(h - expect["textHeight"]) <= tol for h in got):
                faults.append("text height %g expected, dimension styles added: %s" % (
                    expect["textHeight"], ", ".join("%s %g" % s for s in sorted(heights_written)) or "none"))
        return faults


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    parser.add_argument("--vexhost", required=True)
    parser.add_argument("--drawings", default=default_drawings_dir(),
                        help="folder of the drawings not kept in this repository")
    parser.add_argument("files", nargs="*")
    args = parser.parse_args()
    files = [f if f.endswith(".expect") else f[: -len(".dxf")] + ".expect" for f in args.files]
    files = files or sorted(glob.glob(os.path.join(HERE, "**", "*.expect"), recursive=True))
    with open(os.path.join(HERE, "known-failures.json"), encoding="utf-8") as f:
        known = json.load(f)
    bad = skipped = 0
    for path in files:
        name = os.path.relpath(path, HERE)[: -len(".expect")]
        if not os.path.exists(drawing_of(path, args.drawings)):
            print("SKIP  %s (the drawing is not here: %s)" % (name, drawing_of(path, args.drawings)))
            skipped += 1
            continue
        faults = check(args.vexhost, path, args.drawings)
        reason = known.get(name)
        if not faults:
            state = "XPASS" if reason else "PASS"
        else:
            state = "XFAIL" if reason else "FAIL"
        bad += state in ("FAIL", "XPASS")
        print("%-5s %s" % (state, name))
        for fault in faults:
            print("      - " + fault)
        if reason:
            print("      known: " + reason)
        if state == "XPASS":
            print("      passes now: take it out of known-failures.json")
    if skipped and skipped == len(files):
        return 77
    return 1 if bad else 0


if __name__ == "__main__":
    sys.exit(main())
