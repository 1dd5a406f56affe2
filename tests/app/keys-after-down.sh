#!/usr/bin/env bash
# Levels typed straight after a move, on the real program under a virtual X
# server, with the keyboard alone, under the C locale and under es_AR.UTF-8.
# Down leaves the cursor on column 0 of the next row; the digits typed there,
# or on a code column, go into that row's first level cell, all of them: Down,
# 122, Down stores 122; on Deposito, 131, Up stores 131; Down, 122.5, Enter
# stores 122.5 ("." is the locale's separator). No other level of the table
# changes. Every step waits for the table to show its value, or for a box to
# come or go by its title.
# Arguments: the program, the demo database maker.
set -euo pipefail
program=$1
# shellcheck source=tests/app/common.sh
source "$(dirname "$0")/common.sh"
preparar_programa "$program" "$2"
exigir_es_AR

conductor <<'DRIVE'
# Inside the virtual display. Exit status: the program's, or 90.. for a step that failed.
programa=$2
# The MINIMO of article 10001 in a warehouse.
minimo() { leer "SELECT ifnull(MINIMO,'') FROM V_TA_SEFRINO WHERE trim(IDARTICULO) = '10001' AND trim(IDDEPOSITO) = '$1'"; }
# Every level of the table but the MINIMO of 10001 in warehouses 1 to 3.
el_resto() {
  local tres="trim(IDARTICULO) = '10001' AND trim(IDDEPOSITO) IN ('1','2','3')"
  leer "SELECT trim(IDDEPOSITO), trim(IDARTICULO), MINIMO, MAXIMO, MINIMO_DDMM, MAXIMO_DDMM FROM V_TA_SEFRINO
        WHERE NOT ($tres) ORDER BY 1, 2;
        SELECT group_concat(trim(IDDEPOSITO) || '=' || ifnull(MAXIMO, '') || ifnull(MINIMO_DDMM, '') || ifnull(MAXIMO_DDMM, ''))
        FROM (SELECT * FROM V_TA_SEFRINO WHERE $tres ORDER BY IDDEPOSITO) WHERE MAXIMO IS NOT NULL
        OR MINIMO_DDMM IS NOT NULL OR MAXIMO_DDMM IS NOT NULL" | md5sum
}
# Waits for the MINIMO of warehouse $1 to read $2 (or the program to end); else ends with $3.
esperar_minimo() {
  esperar_a "$3" "warehouse $1: MINIMO never read the $2 typed" minimo_o_fin "$1" "$2"
  [ "$(minimo "$1")" = "$2" ] || fallo "$3" "warehouse $1: MINIMO is '$(minimo "$1")', not the $2 typed"
  echo "warehouse $1: MINIMO $2"
}
minimo_o_fin() { [ "$(minimo "$1")" = "$2" ] || programa_terminado; }
# One run of the program under the locale $1; the levels typed are $2 plus 22, 31, 5 and 22.5.
ronda() {
  local loc=$1 base=$2
  echo "--- LC_ALL=$loc"
  local resto
  resto=$(el_resto)
  abrir_planilla "$loc" "$programa" ""
  for _ in $(seq 1 7); do xdotool key Right; done
  xdotool type --delay 60 "$((base + 72))"
  xdotool key Down
  esperar_minimo 1 "$((base + 72))" 91
  # Column 0 of row 2: the digits typed there are the level stored.
  xdotool type --delay 60 "$((base + 22))"
  xdotool key Down
  esperar_minimo 2 "$((base + 22))" 92
  # Column 0 of row 3, on to Deposito: the same.
  for _ in $(seq 1 6); do xdotool key Right; done
  xdotool type --delay 60 "$((base + 31))"
  xdotool key Up
  esperar_minimo 3 "$((base + 31))" 93
  # Up left the cursor on MINIMO of row 2: typed there as ever.
  xdotool type --delay 60 "$((base + 5))"
  xdotool key Down
  esperar_minimo 2 "$((base + 5))" 94
  xdotool type --delay 60 "$((base + 22)).5"
  xdotool key Return
  esperar_minimo 3 "$((base + 22)).5" 95
  [ "$(el_resto)" = "$resto" ] || fallo 96 "a level nobody typed changed"
  xdotool key Escape
  esperar_a 97 "the program did not end after Esc on the grid" programa_terminado
  wait "$pid" || fallo 98 "the program ended with status $?"
}

arrancar_gestor
ronda C.UTF-8 100
ronda es_AR.UTF-8 200
exit 0
DRIVE

en_pantalla_virtual "$program"
