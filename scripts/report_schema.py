#!/usr/bin/env python3
"""Checks a vexhost report against docs/report.schema.json (JSON Schema 2020-12, with Debian's
python3-jsonschema). As a program: checks each report file given, or with --self-test shows
that the schema refuses what it should."""
import json
import os
import subprocess
import sys

SCHEMA = os.path.join(os.path.dirname(os.path.dirname(os.path.abspath(__file__))), "docs", "report.schema.json")


SYSTEM_PYTHON = "/usr/bin/python3"  # the interpreter of Debian's python3-* packages


def problems(report, schema_path=SCHEMA):
    """Every place where the report departs from the schema, one line each; empty when it holds."""
    try:
        import jsonschema
    except ImportError:
        # Run under another python3 (a pyenv one ahead on PATH): the system's has the package.
        if os.path.exists(SYSTEM_PYTHON) and os.path.realpath(sys.executable) != os.path.realpath(SYSTEM_PYTHON):
            proc = subprocess.run([SYSTEM_PYTHON, os.path.abspath(__file__), "-"], input=json.dumps(report),
                                  capture_output=True, text=True)
            if proc.returncode in (0, 1):
                return proc.stdout.splitlines()
        return ["python3-jsonschema is not installed (scripts/setup.sh installs it)"]
    with open(schema_path, encoding="utf-8") as f:
        schema = json.load(f)
    validator = jsonschema.Draft202012Validator(schema)
    found = []
    for error in sorted(validator.iter_errors(report), key=lambda e: [str(p) for p in e.absolute_path]):
        where = "/".join(str(p) for p in error.absolute_path) or "(the report)"
        found.append("%s: %s" % (where, error.message))
    return found


def self_test():
    """The schema takes a whole report and refuses each fault of a table of faulty ones."""
    dimension = {"kind": "chamfer", "id": 7, "handle": "AC", "segment": 6, "layer": 0, "layerName": "0",
                 "decimals": 2, "note": "2-", "mark": 0, "shownText": "2-C5.00", "element": 3,
                 "text": [10, 20], "placed": [10, 20], "value": 5}
    good = {"version": 1, "units": "mm", "messages": [{"channel": "message", "text": "부품지시"}],
            "dimensions": [dimension], "duplicates": [dict(dimension, drawingLine=120, handle=None, layerName=None)],
            "notes": [{"code": "left-out-hatch", "text": "HATCH left out", "where": "a.dxf: line 9"}]}

    def changed(edit):
        report = json.loads(json.dumps(good))
        edit(report)
        return report

    faulty = {
        "a field the schema does not name": changed(lambda r: r.update(extra=1)),
        "a dimension field the schema does not name": changed(lambda r: r["dimensions"][0].update(colour=1)),
        "a field of another kind": changed(lambda r: r["dimensions"][0].update(label="Ø6")),
        "drawingLine outside duplicates": changed(lambda r: r["dimensions"][0].update(drawingLine=3)),
        "no version": changed(lambda r: r.pop("version")),
        "another version": changed(lambda r: r.update(version=2)),
        "an unknown kind": changed(lambda r: r["dimensions"][0].update(kind="angle")),
        "a kind's field missing": changed(lambda r: r["dimensions"][0].pop("element")),
        "a point of three numbers": changed(lambda r: r["dimensions"][0].update(text=[1, 2, 3])),
        "a handle that is no hex number": changed(lambda r: r["dimensions"][0].update(handle="a-1")),
        "the shown text missing": changed(lambda r: r["dimensions"][0].pop("shownText")),
        "a note code with blanks": changed(lambda r: r["notes"][0].update(code="left out")),
    }
    failed = 0
    said = problems(good)
    if said:
        print("a whole report is refused:\n  " + "\n  ".join(said))
        failed += 1
    for what, report in faulty.items():
        if not problems(report):
            print("not refused: %s" % what)
            failed += 1
    print("%d of %d cases as expected" % (len(faulty) + 1 - failed, len(faulty) + 1))
    return 1 if failed else 0


def main(args):
    if args == ["--self-test"]:
        return self_test()
    if args == ["-"]:  # a report on stdin: its problems on stdout
        found = problems(json.load(sys.stdin))
        for line in found:
            print(line)
        return 1 if found else 0
    bad = 0
    for path in args:
        with open(path, encoding="utf-8") as f:
            found = problems(json.load(f))
        for line in found:
            print("%s: %s" % (path, line))
        bad += bool(found)
    return 1 if bad else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
