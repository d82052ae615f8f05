#!/usr/bin/env bash
# Accepts the outputs the golden test left beside its references (tests/golden/**/*.out) as the
# new references, after a person has looked at their .diff files (and the pictures). With
# arguments, only the outputs whose path contains one of them are accepted.
# Commit the changed references on their own, saying why the results moved.
set -euo pipefail
cd "$(dirname "$0")/../tests/golden"
accepted=0
while IFS= read -r -d '' out; do
  if [ $# -gt 0 ]; then
    keep=0
    for pattern in "$@"; do [[ "$out" == *"$pattern"* ]] && keep=1; done
    [ "$keep" = 1 ] || continue
  fi
  ref="${out%.out}"
  mv -f -- "$out" "$ref"
  rm -f -- "$ref.diff"
  echo "accepted tests/golden/${ref#./}"
  accepted=$((accepted + 1))
done < <(find . -name '*.out' -print0 | sort -z)
echo "$accepted reference(s) accepted"
