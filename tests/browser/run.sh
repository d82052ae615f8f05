#!/usr/bin/env bash
# The browser tests of `vexhost settings` and `vexhost open` (open.test.mjs: the drawing page and
# its figures; open-work.test.mjs: the mouse, the keyboard and a day's work on it).
# For settings: the settings dialogs driven in headless Chromium on
# an empty store, the token check of the page, the timeout of an unanswered page, and
# screenshots of the five dialogs in docs/screenshots/. Uses the vexhost of $MENSOR_BUILD_DIR
# (default: build/), building it when it is missing. Ends with "N passed, N failed".
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
root="$(cd "$here/../.." && pwd)"
build="${MENSOR_BUILD_DIR:-$root/build}"
bash "$here/setup.sh"
if [ ! -x "$build/vexhost/vexhost" ]; then
  cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
  cmake --build "$build" -j"$(nproc)" --target vexhost mensor
fi
status=0
VEXHOST="$build/vexhost/vexhost" SCREENSHOTS="$root/docs/screenshots" node "$here/settings.test.mjs" || status=1
VEXHOST="$build/vexhost/vexhost" SCREENSHOTS="$root/docs/screenshots" node "$here/open.test.mjs" || status=1
VEXHOST="$build/vexhost/vexhost" SCREENSHOTS="$root/docs/screenshots" node "$here/open-work.test.mjs" || status=1
exit $status
