#!/usr/bin/env bash
# Several shards of one batch at once into one output folder, started by GNU parallel as a
# user would spread them over machines: every drawing is done exactly once, every output is
# whole (reports parse, drawings end with EOF, no temporary file is left), and a second run
# with --skip-done does nothing.
# Usage: batch_shards_parallel.sh VEXHOST SOURCE_DIR
set -euo pipefail
vexhost=$1
src=$2
if ! command -v parallel >/dev/null; then
  echo "GNU parallel is not installed (apt-get install parallel)"; exit 1
fi
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export VEX_REGISTRY=$work/registry.db
list=$work/list.txt
{ ls "$src"/examples/*.json "$src"/examples/*.dxf; find "$src/tests/corpus" -name '*.dxf' 2>/dev/null | sort; } > "$list"
total=$(wc -l < "$list")
shards=4
export SHARDS=$shards

parallel --will-cite -j "$shards" "$vexhost" batch --files-from "$list" --out "$work/out" \
  --json -j 2 --shard {}/"$shards" ::: $(seq 0 $((shards - 1))) > "$work/lines.json" 2> "$work/stderr" || true

python3 - "$work/lines.json" "$list" "$work/out" <<'PY'
import json, os, sys
lines = [json.loads(l) for l in open(sys.argv[1]) if l.strip()]
listed = [l.rstrip("\n") for l in open(sys.argv[2]) if l.strip()]
out = sys.argv[3]
inputs = [l["input"] for l in lines]
names = [l["name"] for l in lines]
assert sorted(inputs) == sorted(listed), "not every drawing exactly once: %d lines for %d drawings" % (len(inputs), len(listed))
assert len(set(names)) == len(names), "two drawings share outputs"
for l in lines:
    if l["status"] != "done":
        continue
    for ext in (".json", ".svg", ".dxf"):
        path = os.path.join(out, l["name"] + ext)
        assert os.path.isfile(path), path + " missing"
    json.load(open(os.path.join(out, l["name"] + ".json")))
    dxf = open(os.path.join(out, l["name"] + ".dxf"), "rb").read().rstrip()
    assert dxf.endswith(b"EOF"), l["name"] + ".dxf is not whole"
    svg = open(os.path.join(out, l["name"] + ".svg"), "rb").read().rstrip()
    assert svg.endswith(b"</svg>"), l["name"] + ".svg is not whole"
left = [f for f in os.listdir(out) if f.endswith(".tmp") or f.startswith(".")]
assert not left, "temporary files left: %s" % left
print("%d drawings in %s shards: each done once (%d done, %d failed)" % (
    len(lines), os.environ.get("SHARDS", "?"), sum(l["status"] == "done" for l in lines), sum(l["status"] == "failed" for l in lines)))
PY

# A stopped run resumes: with --skip-done every drawing that was done is left out.
parallel --will-cite -j "$shards" "$vexhost" batch --files-from "$list" --out "$work/out" \
  --json --skip-done --shard {}/"$shards" ::: $(seq 0 $((shards - 1))) > "$work/again.json" 2>/dev/null || true
python3 - "$work/lines.json" "$work/again.json" <<'PY'
import json, sys
first = {l["input"]: l["status"] for l in map(json.loads, filter(str.strip, open(sys.argv[1])))}
again = {l["input"]: l["status"] for l in map(json.loads, filter(str.strip, open(sys.argv[2])))}
assert again.keys() == first.keys(), "the second run did not see every drawing once"
for name, status in first.items():
    want = "skipped" if status == "done" else "failed"
    assert again[name] == want, "%s: %s after %s" % (name, again[name], status)
print("second run: %d skipped" % sum(s == "skipped" for s in again.values()))
PY
echo "total $total"
