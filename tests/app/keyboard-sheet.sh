#!/usr/bin/env bash
# The sheet with the keyboard alone, on the real program under a virtual X
# server with a window manager, as an operator works (under es_AR.UTF-8):
# from start, a code range typed into the first filter box, Tab to "Ejecutar",
# Space loads the sheet; a level typed into MINIMO and Down stores it and goes
# one row down; the next row's MINIMO is reached from there and confirmed with
# Enter; a level typed and given up with Esc is not stored and the program keeps
# running; the next Esc closes it with status 0. The database is read after
# each step.
# Arguments: the program, the demo database maker.
set -euo pipefail
program=$1
# shellcheck source=tests/app/common.sh
source "$(dirname "$0")/common.sh"
preparar_programa "$program" "$2"
exigir_es_AR

conductor <<'DRIVE'
# Inside the virtual display. Exit status: the program's, or 90.. for a step that failed.
# The stored levels of article 10001 in warehouses 1 and 2: "1=min/max 2=min/max".
niveles() {
  leer "SELECT trim(IDDEPOSITO) || '=' || ifnull(MINIMO,'') || '/' || ifnull(MAXIMO,'') FROM V_TA_SEFRINO
                 WHERE trim(IDARTICULO) = '10001' AND trim(IDDEPOSITO) IN ('1','2') ORDER BY 1" | tr '\n' ' '
}
# True when the stored levels match the pattern `patron`.
# shellcheck disable=SC2053  # the pattern is meant to match
niveles_son() { [[ $(niveles) == $1 ]]; }
# Right `n` times, the level typed, then `key`; the stored levels must then come to match `patron`.
nivel_con() {
  local n=$1 nivel=$2 key=$3 patron=$4 status=$5
  for _ in $(seq 1 "$n"); do xdotool key Right; done
  xdotool type --delay 60 "$nivel"
  xdotool key "$key"
  esperar_a "$status" "$nivel and $key: not stored where expected" niveles_son "$patron"
  despues=$(niveles)
  echo "after $nivel and $key: $despues"
}
arrancar_gestor
LC_ALL=es_AR.UTF-8 arrancar_programa "$2"
timeout 30 xdotool windowactivate --sync "$window" || fallo 90 "the program's window did not become active"
echo "levels before: $(niveles)"

# From start, no click: the first box, then "Hasta", then on to "Ejecutar":
# 9 more filter boxes, 2 check boxes, the warehouse list, its 2 buttons.
xdotool type --delay 30 10001
xdotool key Tab
xdotool type --delay 30 10005
for _ in $(seq 1 15); do xdotool key Tab; done
xdotool key space
# The loaded grid has the focus on row 1, column IDARTICULO; MINIMO is 6 to the right.
# Keys that come while the load runs reach the button, not the grid: the first
# level is typed again from the first cell (Ctrl+Home) until it is stored.
for _ in 1 2 3; do
  xdotool key ctrl+Home
  for _ in $(seq 1 6); do xdotool key Right; done
  xdotool type --delay 60 72
  xdotool key Down
  for _ in $(seq 1 200); do niveles_son "1=72/* 2=40/120 " && break 2; sleep 0.1; done
  kill -0 "$pid" 2>/dev/null || fallo 91 "the program ended during the load"
done
niveles_son "1=72/* 2=40/120 " || fallo 91 "72 and Down: not stored where expected ($(niveles))"
echo "after 72 and Down: $(niveles)"
# Down left the cursor on column 0 of the next row: MINIMO is 7 to the right.
nivel_con 7 73 Return "1=72/* 2=73/120 " 92

# Enter moved on to MAXIMO of the same row: a level typed there and given up;
# then MINIMO to its left stored, which shows that the Esc has been handled.
xdotool type --delay 60 99
xdotool key Escape
xdotool key Left
xdotool type --delay 60 74
xdotool key Return
esperar_a 93 "Esc in the cell editor closed the program or 74 was not stored" niveles_son "1=72/* 2=74/120 "
echo "after 99 and Esc, then 74: $(niveles)"
[ "$(leer "SELECT COUNT(*) FROM V_TA_SEFRINO WHERE MINIMO = 99 OR MAXIMO = 99")" = 0 ] \
  || fallo 94 "the level given up with Esc was stored"

xdotool key Escape
esperar_fin 95 "the program did not end after Esc on the grid"
DRIVE

en_pantalla_virtual "$program"
