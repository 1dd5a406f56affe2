#!/usr/bin/env bash
# Starts the real program on a fresh copy of the demo database under a virtual
# X server, closes it with Esc as an operator would, and checks that it ended
# with status 0 and wrote the run's exit time into Control_Acceso.
# Arguments: the program, the demo database maker.
set -euo pipefail
program=$1
# shellcheck source=tests/app/common.sh
source "$(dirname "$0")/common.sh"
preparar_programa "$program" "$2"

conductor <<'DRIVE'
# Inside the virtual display: start, wait for the window, Esc, wait for the end.
arrancar_gestor
arrancar_programa "$2"
timeout 30 xdotool windowactivate --sync "$window" || fallo 90 "the program's window did not become active"
xdotool key --window "$window" Escape
esperar_fin 91 "the program did not end after Esc"
DRIVE

en_pantalla_virtual "$program"
rows=$(sqlite3 "$work/demo-db/GESTION.sqlite" "SELECT COUNT(*) FROM Control_Acceso WHERE EGRESO IS NOT NULL AND EGRESO <> ''")
echo "runs with an exit time: $rows"
[ "$rows" -ge 1 ]
