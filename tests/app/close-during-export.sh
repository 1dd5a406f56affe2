#!/usr/bin/env bash
# Starts the real program on a generated database of 400,000 sheet rows under a
# virtual X server with a window manager, loads the sheet, starts the Excel
# export and closes the window while it runs: with Esc, with the close box
# (the window manager's close, Alt+F4) and with "Cerrar". Each time the
# program must end with status 0, and its temporary folder must hold no file:
# the export finished no workbook and removed its partial one.
# While the export runs, the window is brought to the front: the banner, owned
# by it, must stay above it. Every step waits on what it caused: the window
# manager answering, the program's window, the export's banner found by its
# title, the partial workbook appearing, the banner above the window, the
# process ending; none has a limit of its own below the test's (a loaded CI
# machine may take minutes), and each step is printed with its time, so a
# failure shows where it stopped. The sheet is loaded by keys; the
# grid's "Exportar a Excel" and the window's "Cerrar", which have no key, are
# clicked at their places in the window as it lays them out at 1280x1024.
# Arguments: the program, the demo database maker.
set -euo pipefail
program=$(readlink -f "$1")
make_demo_db=$(readlink -f "$2")
# shellcheck source=tests/app/common.sh
source "$(dirname "$0")/common.sh"
preparar_programa "$program" "$make_demo_db"
for tool in openbox xprop; do
  command -v "$tool" >/dev/null || { echo "missing $tool (scripts/install-deps.sh installs it)"; exit 1; }
done
# The generated database in place of the demo one.
rm -f "$work/demo-db/"*.sqlite
"$make_demo_db" synthetic "$work/demo-db/GESTION.sqlite" 40000 10 >/dev/null
# The desktop's program for a workbook: a stand-in that opens nothing (it is
# started detached, so its status reaches no one). An export that finished
# would leave its workbook in the folder, which the last check finds.
mkdir -p "$work/bin"
printf '#!/bin/sh\nexit 1\n' >"$work/bin/xdg-open"
chmod +x "$work/bin/xdg-open"
export PATH="$work/bin:$PATH"

conductor <<'DRIVE'
paso() { echo "$(date +%T) $*"; }
hay_parcial() { ls "$TEMP" | grep -q '\.parcial$'; }
hay_cartel() { [ -n "$(xdotool search --all --onlyvisible --pid "$pid" --name '^Exportando a Excel$' 2>/dev/null)" ]; }
termino() { ! kill -0 "$pid" 2>/dev/null; }
# The window manager stacks the banner above the program's window.
cartel_encima() {
  local pila
  pila=$(xprop -root _NET_CLIENT_LIST_STACKING | sed 's/.*# //; s/, /\n/g' | while read -r w; do printf '%d\n' "$w"; done)
  [ "$(printf '%s\n' "$pila" | grep -nx "$cartel" | cut -d: -f1)" -gt "$(printf '%s\n' "$pila" | grep -nx "$window" | cut -d: -f1)" ]
}

# Inside the virtual display: a window manager, then the three closes in turn.
arrancar_gestor
for way in esc closebox cerrar; do
  export TEMP="$1/temp-$way" TMP="$1/temp-$way" TMPDIR="$1/temp-$way"
  mkdir -p "$TEMP"
  paso "$way: starting the program"
  arrancar_programa "$2"
  paso "$way: loading the sheet and starting the export"
  xdotool windowactivate --sync "$window"
  # From the first filter box, 16 Tabs reach "Ejecutar": the first page of 400,000 rows.
  xdotool key --delay 20 Tab Tab Tab Tab Tab Tab Tab Tab Tab Tab Tab Tab Tab Tab Tab Tab space
  # The grid's "Exportar a Excel" (the click waits in the queue while the load runs).
  xdotool mousemove --window "$window" 785 388 click 1
  esperar_a 92 "$way: the export did not start" hay_parcial
  esperar_a 92 "$way: the export's banner did not appear" hay_cartel
  paso "$way: the export runs; the window brought to the front"
  # The clerk brings the window to the front: the banner stays above it.
  cartel=$(xdotool search --all --onlyvisible --pid "$pid" --name '^Exportando a Excel$' | head -1)
  xdotool windowactivate --sync "$window"
  esperar_a 96 "$way: the banner stayed behind its window" cartel_encima
  paso "$way: closing"
  case $way in
    esc) xdotool key --window "$window" Escape ;;
    closebox) xdotool windowactivate --sync "$window"; xdotool key alt+F4 ;;
    cerrar) xdotool mousemove --window "$window" 502 44 click 1 ;;
  esac
  esperar_a 93 "$way: the program did not end" termino
  status=0
  wait "$pid" || status=$?
  echo "$way: exit status $status"
  [ "$status" -eq 0 ] || exit 94
  # The export ended with the program: no workbook, whole or partial, is left.
  left=$(find "$TEMP" -maxdepth 1 -type f | wc -l)
  [ "$left" -eq 0 ] || { echo "$way: files left:"; ls -la "$TEMP"; exit 95; }
  echo "$way: the export ended with the program and left no file"
done
DRIVE

en_pantalla_virtual "$program"
