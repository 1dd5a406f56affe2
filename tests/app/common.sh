# shellcheck shell=bash
# Shared by the scripts that drive the real program under a virtual X server.
# Sourced twice: by the script itself (set-up) and by its driver inside the display.

# A fresh copy of the demo database, the program folder with the skins and the
# settings, HOME and TEMP, all in $work, removed at exit.
# Arguments: the program, the demo database maker.
preparar_programa() {
  local program=$1 make_demo_db=$2
  for tool in Xvfb xdotool sqlite3; do
    command -v "$tool" >/dev/null || { echo "missing $tool (scripts/install-deps.sh installs it)"; exit 1; }
  done
  work=$(mktemp -d)
  servidor_x=""
  trap '[ -z "$servidor_x" ] || kill "$servidor_x" 2>/dev/null; rm -rf "$work"' EXIT
  # Every wait of the test gives up by then, before ctest's TIMEOUT (180 s unless
  # tests/CMakeLists.txt gives a test more, with its segundos_de_la_prueba).
  export fin_de_las_esperas=$((EPOCHSECONDS + ${segundos_de_la_prueba:-150}))
  "$make_demo_db" demo "$work/demo-db" GESTION >/dev/null
  export SM_PROGRAM_DIR="$work/program" TEMP="$work" TMP="$work" HOME="$work/home" XDG_CONFIG_HOME="$work/home/.config"
  mkdir -p "$SM_PROGRAM_DIR" "$HOME"
  cp -r "$(dirname "$program")/Styles" "$(dirname "$program")/stockminmax.conf" "$SM_PROGRAM_DIR/" 2>/dev/null || true
  unset QT_QPA_PLATFORM
}

# The keyboard tests run as the clerks work, under es_AR.UTF-8 (which the set-up
# generates): ends the test when the machine does not have it.
exigir_es_AR() {
  locale -a 2>/dev/null | grep -qix 'es_AR.utf8' \
    || { echo "es_AR.UTF-8 is not generated (scripts/install-deps.sh generates it)"; exit 1; }
}

# The driver: the commands on standard input, run inside the display from $work
# with this file's functions.
conductor() {
  # shellcheck disable=SC2016  # the driver expands its own arguments
  { printf '#!/usr/bin/env bash\nset -u\ncd "$1"\nsource "$3"\n'; cat; } >"$work/drive.sh"
}

# Runs the driver ($work/drive.sh, given $work, the program and this file) in a
# virtual display and ends with status 0 only when the driver did. The server
# picks a free display itself and names it once it takes connections: tests
# started at the same moment never share one (xvfb-run -a can hand two of them
# the same number, and the loser's driver then finds no display).
en_pantalla_virtual() {
  local program=$1 geometria=${2:-1280x1024x24} status=0
  chmod +x "$work/drive.sh"
  Xvfb -displayfd 3 -screen 0 "$geometria" -nolisten tcp 3>"$work/pantalla" 2>"$work/xvfb.log" &
  servidor_x=$!
  esperar_a 88 "the virtual display did not start" pantalla_lista
  [ -s "$work/pantalla" ] || fallo 88 "the virtual display ended: $(cat "$work/xvfb.log")"
  DISPLAY=":$(head -1 "$work/pantalla")" "$work/drive.sh" "$work" "$program" "${BASH_SOURCE[0]}" || status=$?
  kill "$servidor_x" 2>/dev/null
  wait "$servidor_x" 2>/dev/null
  servidor_x=""
  echo "exit status: $status"
  [ "$status" -eq 0 ]
}
# The display's number written, or the server ended.
pantalla_lista() { [ -s "$work/pantalla" ] || ! kill -0 "$servidor_x" 2>/dev/null; }

# Inside the display: starts the program on the demo database from the current
# folder and waits for its window ($pid, $window); ends the driver with 90 when
# the program ends or no window appears.
arrancar_programa() {
  "$1" "@Server=sqlite:demo-db;@DbName=GESTION;@Usuario=ADMIN;@Password=admin;" &
  pid=$!
  window=""
  esperar_a 90 "no window of the program appeared" ventana_o_fin
  [ -n "$window" ] || fallo 90 "the program ended before its window appeared"
}
# Its window ($window), or the program's end.
ventana_o_fin() {
  window=$(xdotool search --onlyvisible --pid "$pid" 2>/dev/null | head -1 || true)
  [ -n "$window" ] || ! kill -0 "$pid" 2>/dev/null
}

# Inside the display: waits for the program to end and ends the driver with its
# status; with `status` when it does not end.
esperar_fin() {
  esperar_a "$1" "$2" programa_terminado
  wait "$pid"
  exit $?
}
programa_terminado() { ! kill -0 "$pid" 2>/dev/null; }

# How long a wait gives its event (seconds): long enough for a CI machine loaded
# by parallel builds, as a wait ends as soon as its event comes. No wait runs
# past `fin_de_las_esperas` (epoch seconds, set by preparar_programa), so that a
# failing wait says what it waited for before ctest's TIMEOUT kills the test
# without a word.
limite_de_espera=${limite_de_espera:-180}

# Inside the display: runs the command until it succeeds, every 50 ms; ends the
# driver with `status`, what it waited for and for how long when it never does.
esperar_a() {
  local status=$1 why=$2 desde=$EPOCHSECONDS hasta
  shift 2
  hasta=$((desde + limite_de_espera))
  [ -n "${fin_de_las_esperas:-}" ] && [ "$fin_de_las_esperas" -lt "$hasta" ] && hasta=$fin_de_las_esperas
  until "$@" >/dev/null 2>&1; do
    [ "$EPOCHSECONDS" -lt "$hasta" ] || fallo "$status" "$why (waited $((EPOCHSECONDS - desde)) s for: $*)"
    sleep 0.05
  done
}

# Inside the display: starts the window manager and waits until it has set its
# desktops on the root window (a window made before that may never be managed).
arrancar_gestor() {
  command -v openbox >/dev/null || { echo "missing openbox (scripts/install-deps.sh installs it)"; exit 89; }
  registro_gestor="$PWD/openbox.log"
  openbox >"$registro_gestor" 2>&1 &
  gestor=$!
  esperar_a 89 "the window manager did not start" gestor_listo
}
# Whether the window manager has set its desktops; one that ended without them
# is started again. What it says goes to openbox.log, shown when it never came
# up (once in several parallel runs on a loaded machine it did not, unexplained).
gestor_listo() {
  xdotool get_num_desktops && return 0
  if ! kill -0 "$gestor" 2>/dev/null; then
    echo "the window manager ended; started again" >>"$registro_gestor"
    openbox >>"$registro_gestor" 2>&1 &
    gestor=$!
  fi
  return 1
}

# Inside the display: waits for a window of the program titled $1 to be there
# ($2 = 1) or gone ($2 = 0); else ends the driver with $3.
esperar_ventana() {
  esperar_a "$3" "the box '$1' did not $([ "$2" = 1 ] && echo come || echo go)" ventana_es "$1" "$2"
}
# Whether a window of the program titled $1 is there ($2 = 1) or gone ($2 = 0).
ventana_es() {
  local hay=0
  [ -n "$(xdotool search --all --onlyvisible --pid "$pid" --name "^$1\$" 2>/dev/null)" ] && hay=1
  [ "$hay" = "$2" ]
}

# Inside the display: starts the program $2 under the locale $1 and loads the
# sheet of articles 10001 to 10005 by keys alone, the keys $3 (a list, may be
# empty) pressed in the filters first. "Muestra Stock" makes the load end with a
# box: once it is answered the sheet is in and has the focus, the cursor on row
# 1 (warehouse 1), column IDARTICULO; MINIMO is 7 to the right, Deposito 5.
# Ends the driver with 90 when a step fails.
abrir_planilla() {
  LC_ALL=$1 arrancar_programa "$2"
  xdotool windowactivate --sync "$window" 2>/dev/null || xdotool windowfocus --sync "$window"
  # From start the cursor is in "Código Desde".
  xdotool type --delay 30 10001
  xdotool key Tab
  xdotool type --delay 30 10005
  # shellcheck disable=SC2086  # the keys are a list
  [ -n "${3:-}" ] && xdotool key $3
  # Alt+M ticks "Muestra Stock"; from there "Ejecutar" is 5 Tabs on (the other
  # box, the warehouse list and its 2 buttons).
  xdotool key alt+m
  for _ in $(seq 1 5); do xdotool key Tab; done
  xdotool key space
  esperar_ventana "Aviso al Usuario" 1 90
  local caja
  caja=$(xdotool search --all --onlyvisible --pid "$pid" --name "^Aviso al Usuario\$" | head -1)
  xdotool windowactivate --sync "$caja" 2>/dev/null || xdotool windowfocus --sync "$caja"
  xdotool key Return
  esperar_ventana "Aviso al Usuario" 0 90
  # The window manager hands the focus back to the window in its own time.
  timeout 30 xdotool windowactivate --sync "$window" || fallo 90 "the program's window did not become active again"
}

# Inside the display: runs the SQL $1 on the program's demo database and prints
# what it reads, waiting out a write the program holds.
leer() { sqlite3 -cmd ".timeout 5000" demo-db/GESTION.sqlite "$1"; }

# Inside the display: says why, ends the program and the driver with `status`.
fallo() {
  echo "$2"
  # The levels a wait on the table last read, when that is what failed.
  [ -n "${leidos:-}" ] && echo "the table last read: $leidos"
  # What the window manager said, when it is what failed.
  [ "$1" = 89 ] && [ -s "${registro_gestor:-}" ] && sed 's/^/openbox: /' "$registro_gestor"
  if [ -n "${pid:-}" ]; then
    kill "$pid" 2>/dev/null
    wait "$pid"
  fi
  exit "$1"
}
