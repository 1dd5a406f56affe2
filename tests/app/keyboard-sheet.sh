#!/usr/bin/env bash
# The sheet with the keyboard alone, on the real program under a virtual X
# server (with a window manager when one is installed), as an operator works:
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

conductor <<'DRIVE'
# Inside the virtual display. Exit status: the program's, or 90.. for a step that failed.
db=demo-db/GESTION.sqlite
# The stored levels of article 10001 in warehouses 1 and 2: "1=min/max 2=min/max".
niveles() {
  sqlite3 "$db" "SELECT trim(IDDEPOSITO) || '=' || ifnull(MINIMO,'') || '/' || ifnull(MAXIMO,'') FROM V_TA_SEFRINO
                 WHERE trim(IDARTICULO) = '10001' AND trim(IDDEPOSITO) IN ('1','2') ORDER BY 1" | tr '\n' ' '
}
# Right `n` times, the level typed, then `key`; the stored levels must then match `patron`.
nivel_con() {
  local n=$1 nivel=$2 key=$3 patron=$4 status=$5
  for _ in $(seq 1 "$n"); do xdotool key Right; done
  xdotool type --delay 60 "$nivel"
  xdotool key "$key"
  sleep 1
  despues=$(niveles)
  echo "after $nivel and $key: $despues"
  # shellcheck disable=SC2053  # the pattern is meant to match
  [[ $despues == $patron ]] || fallo "$status" "$nivel and $key: not stored where expected"
}
command -v openbox >/dev/null && { openbox >/dev/null 2>&1 & sleep 1; }
arrancar_programa "$2"
sleep 1
xdotool windowactivate --sync "$window" 2>/dev/null || xdotool windowfocus --sync "$window"
sleep 0.5
echo "levels before: $(niveles)"

# From start, no click: the first box, then "Hasta", then on to "Ejecutar":
# 9 more filter boxes, 2 check boxes, the warehouse list, its 2 buttons.
xdotool type --delay 30 10001
xdotool key Tab
xdotool type --delay 30 10005
for _ in $(seq 1 15); do xdotool key Tab; done
xdotool key space
sleep 2
# The loaded grid has the focus on row 1, column IDARTICULO; MINIMO is 6 to the right.
nivel_con 6 72 Down "1=72/* 2=40/120 " 91
# Down left the cursor on column 0 of the next row: MINIMO is 7 to the right.
nivel_con 7 73 Return "1=72/* 2=73/120 " 92

# Enter moved on to MAXIMO of the same row: a level typed there and given up.
xdotool type --delay 60 99
xdotool key Escape
sleep 2
kill -0 "$pid" 2>/dev/null || { wait "$pid"; echo "Esc in the cell editor closed the program"; exit 93; }
echo "after 99 and Esc: $(niveles)"
[ "$(niveles)" = "$despues" ] || fallo 94 "the level given up with Esc was stored"
[ "$(sqlite3 "$db" "SELECT COUNT(*) FROM V_TA_SEFRINO WHERE MINIMO = 99 OR MAXIMO = 99")" = 0 ] \
  || fallo 94 "the level given up with Esc was stored"

xdotool key Escape
esperar_fin 95 "the program did not end after Esc on the grid"
DRIVE

en_pantalla_virtual "$program"
