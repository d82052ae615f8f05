#!/usr/bin/env bash
# librecad-resave.sh IN.dxf OUT.dxf: opens IN in LibreCAD and saves it as OUT through File > Save
# as (DXF 2007), as a user does; LibreCAD's command line only prints (dxf2pdf), so its window
# is driven on a private virtual display (Xvfb, xdotool) with a LibreCAD profile of its own.
# Made the LibreCAD re-saves among tests/dxf/fixtures (librecad-resaved-*.dxf). Installs xvfb,
# xdotool and librecad when missing.
set -euo pipefail
in=$(realpath "$1"); out=$(realpath -m "$2")
need=()
command -v Xvfb >/dev/null || need+=(xvfb)
command -v xdotool >/dev/null || need+=(xdotool)
command -v librecad >/dev/null || need+=(librecad)
if [ ${#need[@]} -gt 0 ]; then
  sudo apt-get install -y -q "${need[@]}" >/dev/null 2>&1 || apt-get install -y -q "${need[@]}" >/dev/null
fi
work=$(mktemp -d)
disp=:$((100 + RANDOM % 400))
mkdir -p "$work/home/.config/LibreCAD"
printf '[Startup]\nFirstLoad=0\n[Defaults]\nUnit=Millimeter\nUseQtFileOpenDialog=1\n[Appearance]\nLanguage=en\nLanguageCmd=en\n' \
  > "$work/home/.config/LibreCAD/LibreCAD.conf"
Xvfb "$disp" -screen 0 1600x1000x24 >/dev/null 2>&1 &
xvfb=$!
librecad_pid=
cleanup() {
  [ -n "$librecad_pid" ] && kill "$librecad_pid" 2>/dev/null
  kill "$xvfb" 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT
sleep 1
export DISPLAY=$disp
cp "$in" "$work/in.dxf"
rm -f "$out"
HOME=$work/home librecad "$work/in.dxf" >/dev/null 2>&1 &
librecad_pid=$!
for _ in $(seq 60); do xdotool search --name 'in.dxf' >/dev/null 2>&1 && break; sleep 0.5; done
sleep 2
# File (the menu bar's first entry), then Save as...
xdotool mousemove 68 41 click 1
sleep 1
before=$(xdotool search --name '' | sort)
xdotool mousemove 113 178 click 1
dialog=
for _ in $(seq 20); do
  sleep 0.5
  for w in $(xdotool search --onlyvisible --name '' | sort); do
    echo "$before" | grep -qx "$w" && continue
    case "$(xdotool getwindowname "$w" 2>/dev/null)" in *[Ss]ave*) dialog=$w ;; esac
  done
  [ -n "$dialog" ] && break
done
[ -n "$dialog" ] || { echo "librecad-resave: LibreCAD showed no save dialog" >&2; exit 1; }
xdotool windowfocus --sync "$dialog"
sleep 0.5
xdotool key ctrl+a
xdotool type --delay 20 "$out"
sleep 0.5
xdotool key Return
for _ in $(seq 60); do [ -s "$out" ] && break; sleep 0.5; done
sleep 1
[ -s "$out" ] || { echo "librecad-resave: LibreCAD wrote nothing" >&2; exit 1; }
