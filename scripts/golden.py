#!/usr/bin/env python3
"""Golden reports: runs `vexhost dimension` on one drawing and compares what it made with the
reference kept under tests/golden/.

For a drawing at SRC/REL (REL like examples/plain-plate.json or tests/corpus/a/b.dxf) the
references are tests/golden/NAME.report (the report, rounded, one dimension a line) and
tests/golden/NAME.texts (every text of the SVG with its rounded position), where NAME is REL
without a leading "tests/". An optional tests/golden/NAME.args holds extra command-line
arguments for the run, one a line. A drawing may have further runs with other arguments: each
tests/golden/NAME@VARIANT.args is one more run, kept as NAME@VARIANT.report and .texts.

Every reference there is the method run alone: the run gets `--complete off`. The same runs
with the completion (the default: every hole and circle located, hole tables, the audit) are
kept under tests/golden/complete/ with the same names (--complete-run).

On a mismatch (or a missing reference) the new output is written beside the reference as
NAME.report.out / NAME.texts.out with a unified diff in NAME.report.diff / NAME.texts.diff, and
the check fails. scripts/accept-golden.sh moves the .out files over the references once a
person has looked at them. The report itself must hold to docs/report.schema.json
(scripts/report_schema.py, with python3-jsonschema); otherwise only the standard library is used.
"""
import argparse
import difflib
import json
import math
import os
import subprocess
import sys
import tempfile
import xml.etree.ElementTree as ET

import report_schema

DIGITS = 6  # positions and values are compared to 1e-6 drawing units
COMPLETE = "complete"  # the folder of the references of the runs with the completion


def reference_base(refs, rel):
    name = rel[len("tests/"):] if rel.startswith("tests/") else rel
    return os.path.join(refs, name)


def number(value):
    if isinstance(value, bool) or not isinstance(value, (int, float)):
        return value
    if isinstance(value, float):
        if not math.isfinite(value):
            return str(value)
        value = round(value, DIGITS)
        if value == 0:
            value = 0.0
        if value == int(value) and abs(value) < 1e15:
            return int(value)
    return value


def rounded(node):
    if isinstance(node, dict):
        return {k: rounded(v) for k, v in node.items()}
    if isinstance(node, list):
        return [rounded(v) for v in node]
    return number(node)


def report_lines(exit_code, error, report):
    """The report as lines: the exit code, then each top-level field, one entry a line."""
    lines = ["exit %d" % exit_code]
    if error:
        lines.append("error %s" % error)
    for key, value in report.items():
        if isinstance(value, list):
            lines.append("%s: %d" % (key, len(value)))
            lines.extend("  " + json.dumps(rounded(v), ensure_ascii=False) for v in value)
        else:
            lines.append("%s: %s" % (key, json.dumps(rounded(value), ensure_ascii=False)))
    return lines


def svg_text_lines(svg_path):
    if not os.path.exists(svg_path):
        return ["(no picture)"]
    root = ET.parse(svg_path).getroot()
    lines = []
    for el in root.iter():
        if not el.tag.endswith("}text") and el.tag != "text":
            continue
        text = "".join(el.itertext())
        x = number(float(el.get("x", "0")))
        y = number(float(el.get("y", "0")))
        extra = ""
        if el.get("transform"):
            extra = " " + el.get("transform")
        lines.append("%s %s %s%s" % (x, y, json.dumps(text, ensure_ascii=False), extra))
    return lines


def run(vexhost, src, rel, args_file, complete):
    extra = [] if complete else ["--complete", "off"]
    if os.path.exists(args_file):
        with open(args_file, encoding="utf-8") as f:
            extra += [line.rstrip("\n") for line in f if line.strip() and not line.startswith("#")]
    with tempfile.TemporaryDirectory(prefix="golden-") as tmp:
        env = dict(os.environ)
        env["VEX_REGISTRY"] = os.path.join(tmp, "registry.db")  # defaults, never the user's store
        env.pop("VEX_PLUGIN", None)
        report_path = os.path.join(tmp, "report.json")
        svg_path = os.path.join(tmp, "picture.svg")
        cmd = [vexhost, "dimension", rel, "--report", report_path, "--svg", svg_path] + extra
        proc = subprocess.run(cmd, cwd=src, env=env, capture_output=True, text=True)
        report = {}
        if os.path.exists(report_path):
            with open(report_path, encoding="utf-8") as f:
                report = json.load(f, object_pairs_hook=dict)
        error = ""
        if proc.returncode != 0:
            err = proc.stderr.strip().splitlines()
            error = err[-1] if err else ""
        return report_lines(proc.returncode, error, report), svg_text_lines(svg_path), report


def compare(base, suffix, lines, src):
    ref_path = base + suffix
    out_path, diff_path = ref_path + ".out", ref_path + ".diff"
    text = "\n".join(lines) + "\n"
    ref = None
    if os.path.exists(ref_path):
        with open(ref_path, encoding="utf-8") as f:
            ref = f.read()
    if ref == text:
        for stale in (out_path, diff_path):
            if os.path.exists(stale):
                os.remove(stale)
        return True
    os.makedirs(os.path.dirname(ref_path), exist_ok=True)
    with open(out_path, "w", encoding="utf-8") as f:
        f.write(text)
    diff = difflib.unified_diff((ref or "").splitlines(keepends=True), text.splitlines(keepends=True),
                                fromfile=os.path.relpath(ref_path, src) if ref is not None else "(no reference)",
                                tofile=os.path.relpath(out_path, src))
    diff_text = "".join(diff)
    with open(diff_path, "w", encoding="utf-8") as f:
        f.write(diff_text)
    sys.stdout.write(diff_text)
    return False


def orphans(src):
    """References (and .args files) whose drawing is gone: left behind by a renamed or removed
    drawing, they would never be compared again."""
    refs = os.path.join(src, "tests", "golden")
    found = []
    for folder, _, files in os.walk(refs):
        for f in files:
            for suffix in (".report", ".texts", ".args"):
                if not f.endswith(suffix):
                    continue
                rel = os.path.relpath(os.path.join(folder, f[: -len(suffix)]), refs)
                rel = rel.split("@")[0]
                if rel.startswith(COMPLETE + os.sep):
                    rel = rel[len(COMPLETE) + 1:]
                    if suffix == ".args":
                        found.append(os.path.relpath(os.path.join(folder, f), src))
                        continue
                drawing = rel if rel.startswith("examples" + os.sep) else os.path.join("tests", rel)
                if not os.path.exists(os.path.join(src, drawing)):
                    found.append(os.path.relpath(os.path.join(folder, f), src))
    for f in sorted(found):
        print("%s: its drawing is gone; remove it (git rm) or restore the drawing" % f)
    return 1 if found else 0


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--vexhost")
    parser.add_argument("--source-dir", required=True)
    parser.add_argument("--variant", default="", help="the run NAME@VARIANT.args describes")
    parser.add_argument("--orphans", action="store_true", help="list references without a drawing")
    parser.add_argument("--complete-run", action="store_true",
                        help="run with the completion, against the references under complete/")
    parser.add_argument("drawing", nargs="?", help="the drawing, relative to the source directory")
    opts = parser.parse_args()
    src = os.path.abspath(opts.source_dir)
    if opts.orphans:
        return orphans(src)
    if not opts.vexhost or not opts.drawing:
        parser.error("--vexhost and a drawing are needed")
    refs = os.path.join(src, "tests", "golden")
    args_file = reference_base(refs, opts.drawing)
    if opts.variant:
        args_file += "@" + opts.variant
    base = args_file
    if opts.complete_run:
        base = reference_base(os.path.join(refs, COMPLETE), opts.drawing)
        if opts.variant:
            base += "@" + opts.variant
    report, texts, raw = run(os.path.abspath(opts.vexhost), src, opts.drawing, args_file + ".args",
                        opts.complete_run)
    ok = compare(base, ".report", report, src)
    ok = compare(base, ".texts", texts, src) and ok
    # Every report holds to the schema scripts read it by.
    if raw:
        found = report_schema.problems(raw)
        for line in found:
            print("%s: the report departs from docs/report.schema.json at %s" % (opts.drawing, line))
        ok = ok and not found
    if not ok:
        rel = os.path.relpath(base, src)
        print("\n%s differs from its reference: see %s.*.diff; when the change is intended, "
              "run scripts/accept-golden.sh" % (opts.drawing, rel))
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
