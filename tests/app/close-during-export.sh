#!/usr/bin/env bash
# Starts the real program on a generated database of 400,000 sheet rows under a
# virtual X server with a window manager, loads the sheet, starts the Excel
# export and closes the window while it runs: with Esc, with the close box
# (the window manager's close, Alt+F4) and with "Cerrar". Each time the
# program must end with status 0, and its temporary folder must hold no
# empty, partial or broken workbook: only the one the cancelled export
# completed, with part of the rows.
# The clicks are at places in the window: "Ejecutar", the grid's "Exportar a
# Excel" and "Cerrar" as the window lays them out at 1280x1024.
# Arguments: the program, the demo database maker.
set -euo pipefail
program=$(readlink -f "$1")
make_demo_db=$(readlink -f "$2")
# shellcheck source=tests/app/common.sh
source "$(dirname "$0")/common.sh"
preparar_programa "$program" "$make_demo_db"
for tool in openbox unzip; do
  command -v "$tool" >/dev/null || { echo "missing $tool (scripts/install-deps.sh installs it)"; exit 1; }
done
# The generated database in place of the demo one.
rm -f "$work/demo-db/"*.sqlite
"$make_demo_db" synthetic "$work/demo-db/GESTION.sqlite" 40000 10 >/dev/null
# The desktop's program for a workbook: does nothing.
mkdir -p "$work/bin"
printf '#!/bin/sh\nexit 0\n' >"$work/bin/xdg-open"
chmod +x "$work/bin/xdg-open"
export PATH="$work/bin:$PATH"

conductor <<'DRIVE'
# Inside the virtual display: a window manager, then the three closes in turn.
openbox >/dev/null 2>&1 &
sleep 1
click() { xdotool mousemove --window "$window" "$1" "$2" click 1; }
for way in esc closebox cerrar; do
  export TEMP="$1/temp-$way" TMP="$1/temp-$way" TMPDIR="$1/temp-$way"
  mkdir -p "$TEMP"
  arrancar_programa "$2"
  sleep 1
  xdotool windowactivate --sync "$window" 2>/dev/null || true
  click 1190 93    # "Ejecutar": the first page of 400,000 rows
  sleep 3
  click 785 388    # the grid's "Exportar a Excel"
  for _ in $(seq 1 40); do
    ls "$TEMP" | grep -q '\.parcial$' && break
    sleep 0.1
  done
  ls "$TEMP" | grep -q '\.parcial$' || fallo 92 "$way: the export did not start"
  sleep 0.5
  case $way in
    esc) xdotool key --window "$window" Escape ;;
    closebox) xdotool windowactivate --sync "$window" 2>/dev/null || true; xdotool key alt+F4 ;;
    cerrar) click 502 44 ;;
  esac
  for _ in $(seq 1 120); do
    kill -0 "$pid" 2>/dev/null || break
    sleep 0.25
  done
  kill -0 "$pid" 2>/dev/null && fallo 93 "$way: the program did not end"
  status=0
  wait "$pid" || status=$?
  echo "$way: exit status $status"
  [ "$status" -eq 0 ] || exit 94
  # No empty, partial or broken workbook is left: one whole workbook with part of the rows.
  left=$(find "$TEMP" -maxdepth 1 -type f \( -name '*.parcial' -o -size 0 \) | wc -l)
  [ "$left" -eq 0 ] || { echo "$way: partial or empty files left:"; ls -la "$TEMP"; exit 95; }
  books=$(find "$TEMP" -maxdepth 1 -name '*.xlsx' | wc -l)
  [ "$books" -eq 1 ] || { echo "$way: $books workbooks, one expected"; ls -la "$TEMP"; exit 96; }
  book=$(find "$TEMP" -maxdepth 1 -name '*.xlsx')
  unzip -tq "$book" >/dev/null || { echo "$way: broken workbook"; exit 97; }
  rows=$(unzip -p "$book" xl/worksheets/sheet1.xml | grep -o '<row ' | wc -l)
  echo "$way: the cancelled export completed a workbook of $((rows - 1)) rows"
  [ "$rows" -lt 400001 ] || { echo "$way: the export was not cancelled"; exit 98; }
done
DRIVE

en_pantalla_virtual "$program"
