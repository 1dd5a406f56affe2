#!/usr/bin/env bash
# The password of the argument text must not be readable by the station's other
# users: the installed site settings file (the suite's default credentials) is
# readable by its owner only, and the running program wipes the password from
# its argument memory (what ps and /proc/<pid>/cmdline show) and runs without
# core dumps.
# Arguments: the program, the demo database maker, the build folder.
set -euo pipefail
program=$1
# shellcheck source=tests/app/common.sh
source "$(dirname "$0")/common.sh"
preparar_programa "$program" "$2"

cmake --install "$3" --prefix "$work/inst" >/dev/null
mode=$(stat -c %a "$work/inst/bin/stockminmax.conf")
echo "installed stockminmax.conf mode: $mode"
[ "$mode" = 600 ] || { echo "the settings file must be 0600"; exit 1; }

conductor <<'DRIVE'
# Inside the virtual display: start, read the program as another user could, Esc.
arrancar_programa "$2"
shown=$(tr '\0' ' ' <"/proc/$pid/cmdline")
echo "command line as ps shows it: $shown"
case "$shown" in
  *"@Server=sqlite:demo-db;@DbName=GESTION;@Usuario=ADMIN;@Password=;"*) ;;
  *) fallo 92 "the argument text is not shown as expected" ;;
esac
case "$shown" in
  *admin\;*) fallo 93 "the password is readable in the process's command line" ;;
esac
read -r -a limit < <(grep "Max core file size" "/proc/$pid/limits")
echo "core file size: ${limit[4]} ${limit[5]}"
[ "${limit[4]}" = 0 ] && [ "${limit[5]}" = 0 ] || fallo 94 "core dumps are not off"
xdotool windowactivate --sync "$window" 2>/dev/null || xdotool windowfocus --sync "$window"
xdotool key --window "$window" Escape
esperar_fin 91 "the program did not end after Esc"
DRIVE

en_pantalla_virtual "$program"
