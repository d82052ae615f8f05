#!/usr/bin/env python3
"""The corpus of real drawings in one line, and a picture sheet per drawing.

    scripts/corpus.py [--vexhost PATH] [--drawings DIR] [--out DIR] [--pictures tuned|all|none]
                      [--jobs N] [--write-unseen] [FILE.expect ...]

For every drawing of tests/corpus/ (its .expect beside it; the drawing beside it or under the
drawings folder, as tests/corpus/check_corpus.py finds it) this runs the corpus check (overall
dimensions against the .expect) and one run with the command's own settings, and sums:

- overall right: drawings that pass the corpus check, for the tuned drawings, the unseen ones
  and the whole corpus;
- holes covered: expected holes (by count) called out by a hole or diameter callout of their size;
- holes located: expected hole centres (the .expect's "centres") that dimensions locate in x and
  y (a linear dimension ending at the centre's x, another at its y), or that a pattern, a hole
  table or the report's audit names as located;
- false chamfers: chamfer callouts beyond the expected ones;
- overlapping texts and lines through texts: pairs of dimension texts whose boxes overlap, and
  texts that a line of the drawing or of another dimension crosses (from the SVG);
- zero-length and repeated dimensions: linear dimensions of no length, and linear dimensions
  that measure the same span in the same direction as another of the same view.

The unseen drawings are those the rule in tests/corpus/unseen.txt picks (a hash of each
drawing's origin); nobody tunes the reading on them, so their figure says how the command
does on drawings it was not made on. Their pictures are written only with --pictures all.
Picture sheets go to OUT/pictures/NAME.png: the drawing as LibreCAD draws it beside our SVG.
"""
import argparse
import glob
import hashlib
import json
import math
import os
import re
import shutil
import subprocess
import sys
import tempfile
import xml.etree.ElementTree as ET
from concurrent.futures import ThreadPoolExecutor

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
CORPUS = os.path.join(ROOT, "tests", "corpus")
sys.path.insert(0, CORPUS)
import check_corpus  # noqa: E402

UNSEEN_FILE = os.path.join(CORPUS, "unseen.txt")


def is_unseen(source):
    """The fixed rule: a third of the drawings by the hash of their origin and path."""
    return int(hashlib.sha256(source.encode("utf-8")).hexdigest()[:8], 16) % 3 == 0


def expectations(files):
    if files:
        return [f if f.endswith(".expect") else f[: -len(".dxf")] + ".expect" for f in files]
    return sorted(glob.glob(os.path.join(CORPUS, "**", "*.expect"), recursive=True))


def name_of(path):
    return os.path.relpath(path, CORPUS)[: -len(".expect")]


def unseen_names():
    if not os.path.exists(UNSEEN_FILE):
        return set()
    with open(UNSEEN_FILE, encoding="utf-8") as f:
        return {line.strip() for line in f if line.strip() and not line.startswith("#")}


def write_unseen():
    names = []
    for path in expectations([]):
        with open(path, encoding="utf-8") as f:
            source = json.load(f).get("source")
        if source and is_unseen(source):
            names.append(name_of(path))
    with open(UNSEEN_FILE, "w", encoding="utf-8") as f:
        f.write("# The unseen drawings of the corpus: those whose \"source\" (origin:path) hashes to 0 mod 3\n"
                "# (int(sha256(source)[:8], 16) % 3 == 0); written by scripts/corpus.py --write-unseen.\n"
                "# Look at their results only after a change is done, and tune nothing on them.\n")
        for n in names:
            f.write(n + "\n")
    return names


# --- what the run with the command's own settings shows -------------------------------------

def text_boxes(svg_path):
    """Dimension texts of our SVG as (group index, box) and every line as (group index, segment);
    group -1 is the drawing itself."""
    try:
        tree = ET.parse(svg_path)
    except (ET.ParseError, OSError):
        return [], []
    ns = "{http://www.w3.org/2000/svg}"
    texts, lines = [], []
    group_index = 0

    def walk(node, group, in_dims):
        nonlocal group_index
        for child in node:
            tag = child.tag.replace(ns, "")
            cls = child.get("class", "")
            if tag == "g":
                g = group
                dims = in_dims or child.get("id") == "dimensions"
                if "dimension" in cls.split():
                    group_index += 1
                    g = group_index
                walk(child, g, dims)
            elif tag == "line":
                lines.append((group, [(float(child.get("x1")), float(child.get("y1"))),
                                      (float(child.get("x2")), float(child.get("y2")))]))
            elif tag in ("polyline", "polygon") and not in_dims:
                pts = [tuple(map(float, p.split(","))) for p in child.get("points", "").split() if "," in p]
                if tag == "polygon" and pts:
                    pts.append(pts[0])
                lines.append((group, pts))
            elif tag == "circle" and not in_dims:
                cx, cy, r = float(child.get("cx")), float(child.get("cy")), float(child.get("r"))
                lines.append((group, [(cx + r * math.cos(a * math.pi / 18), cy + r * math.sin(a * math.pi / 18))
                                      for a in range(37)]))
            elif tag == "text" and in_dims and group >= 0:
                size = float(child.get("font-size", "2.5"))
                # tiny texts are drawn at a readable font size scaled down about their anchor
                scaled = re.search(r"scale\(\s*(-?[0-9.eE+-]+)", child.get("transform", ""))
                if scaled:
                    size *= float(scaled.group(1))
                x, y = float(child.get("x")), float(child.get("y"))
                width = 0.6 * size * len("".join(child.itertext()))
                anchor = child.get("text-anchor", "start")
                x0 = x - width / 2 if anchor == "middle" else x - width if anchor == "end" else x
                box = (x0, y - 0.8 * size, x0 + width, y)
                if "rotate(" in child.get("transform", ""):
                    angle = float(re.search(r"rotate\(\s*(-?[0-9.]+)", child.get("transform")).group(1))
                    if abs(abs(angle) - 90) < 1:
                        # a text turned a quarter: its box turned about the anchor
                        dx0, dy0, dx1, dy1 = box[0] - x, box[1] - y, box[2] - x, box[3] - y
                        box = (x + min(dy0, dy1), y - max(dx0, dx1), x + max(dy0, dy1), y - min(dx0, dx1)) \
                            if angle < 0 else (x - max(dy0, dy1), y + min(dx0, dx1), x - min(dy0, dy1), y + max(dx0, dx1))
                texts.append((group, box))

    walk(tree.getroot(), -1, False)
    return texts, lines


def segment_hits_box(a, b, box):
    """Whether the segment a-b passes through the box (Liang-Barsky clipping)."""
    x0, y0, x1, y1 = box
    t0, t1 = 0.0, 1.0
    dx, dy = b[0] - a[0], b[1] - a[1]
    for p, q in ((-dx, a[0] - x0), (dx, x1 - a[0]), (-dy, a[1] - y0), (dy, y1 - a[1])):
        if abs(p) < 1e-12:
            if q < 0:
                return False
        else:
            t = q / p
            if p < 0:
                t0 = max(t0, t)
            else:
                t1 = min(t1, t)
            if t0 > t1:
                return False
    return True


def legibility(svg_path):
    texts, lines = text_boxes(svg_path)
    shrunk = []
    for g, (x0, y0, x1, y1) in texts:
        mx, my = 0.1 * (x1 - x0), 0.1 * (y1 - y0)
        shrunk.append((g, (x0 + mx, y0 + my, x1 - mx, y1 - my)))
    overlaps = 0
    for i in range(len(shrunk)):
        for j in range(i + 1, len(shrunk)):
            a, b = shrunk[i][1], shrunk[j][1]
            if a[0] < b[2] and b[0] < a[2] and a[1] < b[3] and b[1] < a[3]:
                overlaps += 1
    through = 0
    for g, box in shrunk:
        if any(lg != g and any(segment_hits_box(p, q, box) for p, q in zip(pts, pts[1:])) for lg, pts in lines):
            through += 1
    return overlaps, through


def linear_span(d):
    """The direction of a linear dimension, its measured span along it and where it stands across."""
    angle = math.radians(d.get("angle", 0.0))
    ux, uy = math.cos(angle), math.sin(angle)
    a = d["p1"][0] * ux + d["p1"][1] * uy
    b = d["p2"][0] * ux + d["p2"][1] * uy
    across = (-(d["p1"][0] * uy) + d["p1"][1] * ux - d["p2"][0] * uy + d["p2"][1] * ux) / 2
    return round(d.get("angle", 0.0) % 180, 3), min(a, b), max(a, b), across


def dimension_faults(report, tol):
    linear = [d for d in report.get("dimensions", []) if d.get("kind") == "linear"]
    zero = sum(1 for d in linear if abs(d.get("value", 0.0)) < 1e-6)
    seen, repeated = [], 0
    for d in linear:
        if abs(d.get("value", 0.0)) < 1e-6:
            continue
        direction, lo, hi, across = linear_span(d)
        # the same span in the same direction, measured within one part (not a neighbour's
        # equal size on a sheet): its measured points no farther across than the span is long
        if any(direction == s[0] and abs(lo - s[1]) <= tol and abs(hi - s[2]) <= tol
               and abs(across - s[3]) <= max(hi - lo, tol) for s in seen):
            repeated += 1
        seen.append((direction, lo, hi, across))
    return zero, repeated


def located_points(report):
    """Points the report names as located, and the x and y at which linear dimensions end."""
    points, xs, ys = [], [], []
    for d in report.get("dimensions", []) + report.get("duplicates", []):
        if d.get("kind") == "linear" or d.get("kind") == "ordinate":
            angle = abs(d.get("angle", 0.0)) % 180
            for p in (d.get("p1"), d.get("p2")):
                if not p:
                    continue
                if angle < 1e-6:
                    xs.append(p[0])
                elif abs(angle - 90) < 1e-6:
                    ys.append(p[1])
    for view in report.get("audit", []) or []:
        for f in view.get("features", []) if isinstance(view, dict) else []:
            if f.get("located") and f.get("at"):
                points.append(tuple(f["at"]))
    for pattern in report.get("patterns", []) or []:
        if isinstance(pattern, dict):
            for m in pattern.get("members", []) or []:
                points.append(tuple(m))
    for table in report.get("holeTable", []) or []:
        if isinstance(table, dict):
            for row in table.get("rows", []) or []:
                if row.get("at"):
                    points.append(tuple(row["at"]))
    return points, xs, ys


def holes_summary(expect, report, tol):
    holes = check_corpus.callouts(report)[0]
    made = {}
    for count, sizes in holes:
        key = tuple(round(s, 6) for s in sorted(sizes))
        made[key] = made.get(key, 0) + count
    expected = covered = centres = located = 0
    points, xs, ys = located_points(report)
    for h in expect.get("holes") or []:
        sizes = sorted(h["diameters"])
        expected += h["count"]
        match = next((k for k in made if len(k) == len(sizes) and all(abs(a - b) <= tol for a, b in zip(k, sizes))), None)
        if match is not None:
            got = min(made[match], h["count"])
            covered += got
            made[match] -= got
        for c in h.get("centres", []):
            centres += 1
            near = tol + 1e-6
            if any(abs(p[0] - c[0]) <= near and abs(p[1] - c[1]) <= near for p in points) or (
                    any(abs(x - c[0]) <= near for x in xs) and any(abs(y - c[1]) <= near for y in ys)):
                located += 1
    return expected, covered, centres, located


def false_chamfers(expect, report, tol):
    made = [(c, s[0]) for c, s in check_corpus.callouts(report)[1]]
    left = [[c["count"], c["leg"]] for c in expect.get("chamfers", [])]
    surplus = 0
    for count, leg in made:
        e = next((x for x in left if abs(x[1] - leg) <= tol and x[0] > 0), None)
        if e is None:
            surplus += count
        else:
            used = min(e[0], count)
            e[0] -= used
            surplus += count - used
    return surplus


def picture(dxf, svg, out_png, work):
    """LibreCAD's drawing of the input beside our SVG, one PNG."""
    pieces = []
    name = os.path.splitext(os.path.basename(out_png))[0]
    if shutil.which("librecad") and shutil.which("pdftoppm"):
        lc_dir = os.path.join(work, "lc")
        os.makedirs(lc_dir, exist_ok=True)
        shutil.copy(dxf, os.path.join(lc_dir, "in.dxf"))
        subprocess.run(["librecad", "dxf2pdf", "-a", "in.dxf"], cwd=lc_dir, capture_output=True, timeout=90,
                       env=dict(os.environ, QT_QPA_PLATFORM="offscreen"))
        if os.path.exists(os.path.join(lc_dir, "in.pdf")):
            subprocess.run(["pdftoppm", "-png", "-r", "60", "-singlefile", os.path.join(lc_dir, "in.pdf"),
                            os.path.join(work, "lc")], capture_output=True)
            if os.path.exists(os.path.join(work, "lc.png")):
                pieces.append(os.path.join(work, "lc.png"))
    if shutil.which("rsvg-convert") and os.path.exists(svg):
        ours = os.path.join(work, "ours.png")
        if subprocess.run(["rsvg-convert", "-w", "900", "-b", "white", svg, "-o", ours],
                          capture_output=True).returncode == 0:
            pieces.append(ours)
    if pieces and shutil.which("montage"):
        os.makedirs(os.path.dirname(out_png), exist_ok=True)
        subprocess.run(["montage", *pieces, "-tile", "%dx1" % len(pieces), "-geometry", "900x700+6+6",
                        "-title", name, out_png], capture_output=True)


def run_one(args, path, unseen):
    name = name_of(path)
    dxf = check_corpus.drawing_of(path, args.drawings)
    result = {"name": name, "unseen": name in unseen}
    if not os.path.exists(dxf):
        result["skipped"] = True
        return result
    with open(path, encoding="utf-8") as f:
        expect = json.load(f)
    tol = expect.get("tolerance", 0.01)
    try:
        result["faults"] = check_corpus.check(args.vexhost, path, args.drawings)
    except Exception as e:  # a run that breaks is a fault of the drawing, not of this script
        result["faults"] = ["check failed: %s" % e]
    with tempfile.TemporaryDirectory() as work:
        report_path, svg = os.path.join(work, "report.json"), os.path.join(work, "out.svg")
        run = subprocess.run([args.vexhost, "dimension", dxf, "--report", report_path, "--svg", svg,
                              "-o", os.path.join(work, "out.dxf")], capture_output=True, text=True, timeout=180)
        if run.returncode != 0 or not os.path.exists(report_path):
            result["runFailed"] = True
            report = {"dimensions": []}
        else:
            with open(report_path, encoding="utf-8") as f:
                report = json.load(f)
        result["holes"] = holes_summary(expect, report, tol)
        result["falseChamfers"] = false_chamfers(expect, report, tol)
        result["overlaps"], result["through"] = legibility(svg)
        result["zero"], result["repeated"] = dimension_faults(report, tol)
        if args.pictures == "all" or (args.pictures == "tuned" and not result["unseen"]):
            picture(dxf, svg, os.path.join(args.out, "pictures", name + ".png"), work)
    return result


def percent(a, b):
    return "%d/%d (%.0f %%)" % (a, b, 100.0 * a / b) if b else "0/0"


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    parser.add_argument("--vexhost", default=os.path.join(ROOT, "build", "vexhost", "vexhost"))
    parser.add_argument("--drawings", default=check_corpus.default_drawings_dir())
    parser.add_argument("--out", default=os.path.join(ROOT, "out", "corpus"))
    parser.add_argument("--pictures", choices=("tuned", "all", "none"), default="tuned",
                        help="which drawings get a picture sheet (unseen ones only with all)")
    parser.add_argument("--jobs", type=int, default=os.cpu_count() or 2)
    parser.add_argument("--write-unseen", action="store_true", help="write tests/corpus/unseen.txt from the rule")
    parser.add_argument("--json", action="store_true", help="also write OUT/corpus.json with every drawing's figures")
    parser.add_argument("files", nargs="*")
    args = parser.parse_args()
    if args.write_unseen:
        names = write_unseen()
        print("%d unseen drawings written to %s" % (len(names), os.path.relpath(UNSEEN_FILE, ROOT)))
        return 0
    unseen = unseen_names()
    files = expectations(args.files)
    os.makedirs(args.out, exist_ok=True)
    with ThreadPoolExecutor(max_workers=args.jobs) as pool:
        results = list(pool.map(lambda p: run_one(args, p, unseen), files))
    ran = [r for r in results if not r.get("skipped")]
    known = json.load(open(os.path.join(CORPUS, "known-failures.json"), encoding="utf-8"))
    for r in ran:
        if r["faults"]:
            print("%s %s%s: %s" % ("XFAIL" if r["name"] in known else "FAIL ", r["name"],
                                   " (unseen)" if r["unseen"] else "", "; ".join(r["faults"][:3])))
    tuned = [r for r in ran if not r["unseen"]]
    blind = [r for r in ran if r["unseen"]]
    ok = lambda rs: sum(1 for r in rs if not r["faults"])  # noqa: E731
    holes = [sum(r["holes"][i] for r in ran) for i in range(4)]
    line = ("overall right: tuned %s, unseen %s, whole %s | holes covered %s | holes located %s | "
            "false chamfers %d | overlapping texts %d | lines through texts %d | zero-length %d | repeated %d"
            % (percent(ok(tuned), len(tuned)), percent(ok(blind), len(blind)), percent(ok(ran), len(ran)),
               percent(holes[1], holes[0]), percent(holes[3], holes[2]),
               sum(r["falseChamfers"] for r in ran), sum(r["overlaps"] for r in ran),
               sum(r["through"] for r in ran), sum(r["zero"] for r in ran), sum(r["repeated"] for r in ran)))
    skipped = len(results) - len(ran)
    if skipped:
        line += " | %d skipped (drawing not here)" % skipped
    if args.json:
        with open(os.path.join(args.out, "corpus.json"), "w", encoding="utf-8") as f:
            json.dump(results, f, indent=1, ensure_ascii=False)
    print(line)
    return 0


if __name__ == "__main__":
    sys.exit(main())
