#!/usr/bin/env bash
# Starts the real program on a generated database of 400,000 sheet rows under a
# virtual X server with a window manager, loads the sheet, starts the Excel
# export and closes the window while it runs: with Esc, with the close box
# (the window manager's close) and with "Cerrar". Each time the program must
# end with status 0, and the temporary folder must hold no empty, partial or
# broken workbook: only the one the cancelled export completed, with part of
# the rows.
# Arguments: the program, the demo database maker.
set -euo pipefail
program=$(readlink -f "$1")
make_demo_db=$(readlink -f "$2")
for tool in Xvfb openbox xdotool unzip; do
  command -v "$tool" >/dev/null || { echo "missing $tool (scripts/install-deps.sh installs it)"; exit 1; }
done
work=$(mktemp -d)
xvfb_pid=""
cleanup() {
  [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT
mkdir -p "$work/db" "$work/program" "$work/bin"
"$make_demo_db" synthetic "$work/db/GESTION.sqlite" 40000 10 >/dev/null
cp -r "$(dirname "$program")/Styles" "$(dirname "$program")/stockminmax.conf" "$work/program/" 2>/dev/null || true
# The desktop's program for a workbook: does nothing.
printf '#!/bin/sh\nexit 0\n' >"$work/bin/xdg-open"
chmod +x "$work/bin/xdg-open"
export PATH="$work/bin:$PATH"
unset QT_QPA_PLATFORM

display=""
for n in $(seq 140 199); do
  if [ ! -e "/tmp/.X11-unix/X$n" ] && [ ! -e "/tmp/.X$n-lock" ]; then display=":$n"; break; fi
done
[ -n "$display" ] || { echo "no free display"; exit 1; }
Xvfb "$display" -screen 0 1280x1024x24 >/dev/null 2>&1 &
xvfb_pid=$!
export DISPLAY=$display
sleep 1
openbox >/dev/null 2>&1 &

# Clicks at (x, y) inside the window's client area.
click() { xdotool mousemove --window "$1" "$2" "$3" click 1; }

run() {
  local way=$1 temp="$work/temp-$1"
  mkdir -p "$temp" "$work/home-$1"
  (
    cd "$work"
    export SM_PROGRAM_DIR="$work/program" TEMP="$temp" TMP="$temp" TMPDIR="$temp" HOME="$work/home-$way" \
           XDG_CONFIG_HOME="$work/home-$way/.config"
    exec "$program" "@Server=sqlite:db;@DbName=GESTION;@Usuario=ADMIN;@Password=admin;"
  ) &
  local pid=$! window=""
  for _ in $(seq 1 120); do
    window=$(xdotool search --onlyvisible --pid "$pid" 2>/dev/null | head -1 || true)
    [ -n "$window" ] && break
    kill -0 "$pid" 2>/dev/null || break
    sleep 0.5
  done
  [ -n "$window" ] || { echo "$way: no window"; kill "$pid" 2>/dev/null; wait "$pid" || true; return 1; }
  sleep 1
  xdotool windowactivate --sync "$window" 2>/dev/null || true
  click "$window" 1190 93     # "Ejecutar": the first page of 400,000 rows
  sleep 3
  click "$window" 785 388     # the grid's "Exportar a Excel"
  local started=""
  for _ in $(seq 1 40); do
    started=$(ls "$temp" | grep -c '\.parcial$' || true)
    [ "$started" -ge 1 ] && break
    sleep 0.1
  done
  [ "$started" -ge 1 ] || { echo "$way: the export did not start"; kill "$pid"; wait "$pid" || true; return 1; }
  sleep 0.5
  case $way in
    esc) xdotool key --window "$window" Escape ;;
    closebox) xdotool windowactivate --sync "$window" 2>/dev/null || true; xdotool key alt+F4 ;;
    cerrar) click "$window" 502 44 ;;
  esac
  for _ in $(seq 1 120); do
    kill -0 "$pid" 2>/dev/null || break
    sleep 0.25
  done
  if kill -0 "$pid" 2>/dev/null; then
    echo "$way: the program did not end"
    kill "$pid"; wait "$pid" || true
    return 1
  fi
  local status=0
  wait "$pid" || status=$?
  echo "$way: exit status $status"
  [ "$status" -eq 0 ] || return 1
  # No empty, partial or broken workbook is left; the one handed over is whole.
  local left
  left=$(find "$temp" -maxdepth 1 -type f \( -name '*.parcial' -o -size 0 \) | wc -l)
  [ "$left" -eq 0 ] || { echo "$way: partial or empty files left:"; ls -la "$temp"; return 1; }
  for book in "$temp"/*.xlsx; do
    [ -e "$book" ] || continue
    unzip -tq "$book" >/dev/null || { echo "$way: broken workbook $book"; return 1; }
  done
  local books opened rows
  books=$(find "$temp" -maxdepth 1 -name '*.xlsx' | wc -l)
  [ "$books" -eq 1 ] || { echo "$way: $books workbooks, one expected"; ls -la "$temp"; return 1; }
  opened=$(find "$temp" -maxdepth 1 -name '*.xlsx')
  rows=$(unzip -p "$opened" xl/worksheets/sheet1.xml | grep -o '<row ' | wc -l)
  echo "$way: the cancelled export handed over $((rows - 1)) whole rows"
  [ "$rows" -lt 400001 ] || { echo "$way: the export was not cancelled"; return 1; }
}

failed=0
for way in esc closebox cerrar; do
  run "$way" || failed=1
done
exit $failed
