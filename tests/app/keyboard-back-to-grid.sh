#!/usr/bin/env bash
# The keyboard leaves the grid and comes back to it, on the real program under
# a virtual X server with a window manager, under es_AR.UTF-8: the sheet loaded
# by keys alone; Tab then Shift+Tab, and Shift+Tab then Tab, take the focus out
# of the grid and back; the cursor is where it stood, on a level cell and on the row number
# where Down leaves it, so the next level typed is stored in that row. Every
# step waits on what it did (the window active, the level in the database),
# with a deadline.
# Arguments: the program, the demo database maker.
set -euo pipefail
program=$1
# shellcheck source=tests/app/common.sh
source "$(dirname "$0")/common.sh"
preparar_programa "$program" "$2"
exigir_es_AR
command -v openbox >/dev/null || { echo "missing openbox (scripts/install-deps.sh installs it)"; exit 1; }

conductor <<'DRIVE'
# Inside the virtual display. Exit status: the program's, or 90.. for a step that failed.
# 1 when the stored column $1 of article 10001 in warehouse $2 is $3.
nivel_es() {
  leer "SELECT $1 = $3 FROM V_TA_SEFRINO WHERE trim(IDARTICULO) = '10001' AND trim(IDDEPOSITO) = '$2'"
}
# Waits up to 20 s for that level to be stored.
esperar_nivel() {
  for _ in $(seq 1 100); do
    [ "$(nivel_es "$1" "$2" "$3")" = 1 ] && return 0
    kill -0 "$pid" 2>/dev/null || return 1
    sleep 0.2
  done
  return 1
}
# The keys $1 (a list), the level $2 typed, then the key $3.
teclas() {
  # shellcheck disable=SC2086  # the keys are a list
  xdotool key --delay 40 $1
  xdotool type --delay 40 "$2"
  xdotool key "$3"
}

arrancar_gestor
LC_ALL=es_AR.UTF-8 arrancar_programa "$2"
timeout 30 xdotool windowactivate --sync "$window" || fallo 90 "the program's window did not become active"

# From start: the code range in the first two boxes, on to "Ejecutar" (9 more
# filter boxes, 2 check boxes, the warehouse list, its 2 buttons), Space loads.
xdotool type --delay 30 10001
xdotool key Tab
xdotool type --delay 30 10005
for _ in $(seq 1 15); do xdotool key Tab; done
xdotool key space
# The load leaves the focus on the grid: a level stored through it says the
# load is over (keys that came while it ran are typed again). From the first
# cell (Ctrl+Home) MINIMO is 6 to the right; Enter moves on to MAXIMO.
listo=""
for _ in $(seq 1 3); do
  teclas "ctrl+Home Right Right Right Right Right Right" 61 Return
  esperar_nivel MINIMO 1 61 && { listo=1; break; }
done
[ -n "$listo" ] || fallo 91 "no level could be stored after the load"
echo "loaded; a level stored through the grid"

# Out to the page buttons below the grid and back: the cursor is still on MAXIMO.
teclas "Tab shift+Tab" 130 Return
esperar_nivel MAXIMO 1 130 || fallo 92 "Tab and Shift+Tab did not bring the keyboard back to MAXIMO"
echo "Tab, Shift+Tab: back on the level cell"

# Down after a level leaves the cursor on the next row's number (column 0);
# out to the grid's bar above it and back: MINIMO of that row is 7 to the right.
teclas "ctrl+Home Right Right Right Right Right Right" 62 Down
esperar_nivel MINIMO 1 62 || fallo 93 "the level before Down was not stored"
teclas "shift+Tab Tab Right Right Right Right Right Right Right" 73 Return
esperar_nivel MINIMO 2 73 || fallo 94 "Shift+Tab and Tab did not bring the keyboard back to the row Down went to"
echo "Shift+Tab, Tab: back on the row number"

xdotool key Escape
esperar_fin 95 "the program did not end after Esc on the grid"
DRIVE

en_pantalla_virtual "$program"
