#!/usr/bin/env bash
# Installs what is missing, builds Mensor and runs it on a bundled example drawing: the
# featured plate is dimensioned with the user's settings and written as DXF, SVG and a report.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build -j"$(nproc)" --target vexhost mensor
mkdir -p out
./build/vexhost/vexhost dimension examples/featured-plate.dxf \
  -o out/featured-plate.dxf --svg out/featured-plate.svg --report out/featured-plate.json
echo "wrote out/featured-plate.dxf, out/featured-plate.svg and out/featured-plate.json:"
python3 - <<'PY'
import json
report = json.load(open("out/featured-plate.json"))
for m in report["messages"]:
    print(f"  {m['channel']:7} {m['text']}")
for d in report["dimensions"]:
    shown = d.get("label") or f"{d['note']}{d['value']:g}"
    print(f"  {d['kind']:8} {shown}")
PY
