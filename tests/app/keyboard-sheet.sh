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
make_demo_db=$2
for tool in xvfb-run xdotool sqlite3; do
  command -v "$tool" >/dev/null || { echo "missing $tool (scripts/install-deps.sh installs it)"; exit 1; }
done
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
"$make_demo_db" demo "$work/demo-db" GESTION >/dev/null
export SM_PROGRAM_DIR="$work/program" TEMP="$work" TMP="$work" HOME="$work/home" XDG_CONFIG_HOME="$work/home/.config"
mkdir -p "$SM_PROGRAM_DIR" "$HOME"
cp -r "$(dirname "$program")/Styles" "$(dirname "$program")/stockminmax.conf" "$SM_PROGRAM_DIR/" 2>/dev/null || true
unset QT_QPA_PLATFORM

cat >"$work/drive.sh" <<'DRIVE'
#!/usr/bin/env bash
# Inside the virtual display. Exit status: the program's, or 90.. for a step that failed.
set -u
cd "$1"
db=demo-db/GESTION.sqlite
# The stored levels of article 10001 in warehouses 1 and 2: "min|max" each.
niveles() {
  sqlite3 "$db" "SELECT trim(IDDEPOSITO) || '=' || ifnull(MINIMO,'') || '/' || ifnull(MAXIMO,'') FROM V_TA_SEFRINO
                 WHERE trim(IDARTICULO) = '10001' AND trim(IDDEPOSITO) IN ('1','2') ORDER BY 1" | tr '\n' ' '
}
fallo() {
  echo "$2"
  kill "$pid" 2>/dev/null
  wait "$pid"
  exit "$1"
}
command -v openbox >/dev/null && { openbox >/dev/null 2>&1 & sleep 1; }
"$2" "@Server=sqlite:demo-db;@DbName=GESTION;@Usuario=ADMIN;@Password=admin;" &
pid=$!
window=""
for _ in $(seq 1 240); do
  window=$(xdotool search --onlyvisible --pid "$pid" 2>/dev/null | head -1 || true)
  [ -n "$window" ] && break
  kill -0 "$pid" 2>/dev/null || break
  sleep 0.5
done
[ -n "$window" ] || fallo 90 "no window of the program appeared"
sleep 1
xdotool windowactivate --sync "$window" 2>/dev/null || xdotool windowfocus --sync "$window"
sleep 0.5
antes=$(niveles)
echo "levels before: $antes"

# From start, no click: the first box, then "Hasta", then on to "Ejecutar":
# 9 more filter boxes, 2 check boxes, the warehouse list, its 2 buttons.
xdotool type --delay 30 10001
xdotool key Tab
xdotool type --delay 30 10005
for _ in $(seq 1 15); do xdotool key Tab; done
xdotool key space
sleep 2
# The loaded grid has the focus on row 1, column IDARTICULO; MINIMO is 6 to the right.
for _ in $(seq 1 6); do xdotool key Right; done
xdotool type --delay 60 72
xdotool key Down
sleep 1
despues=$(niveles)
echo "after 72 and Down: $despues"
case "$despues" in "1=72/"*) ;; *) fallo 91 "72 was not stored in warehouse 1's MINIMO" ;; esac

# Down left the cursor on column 0 of the next row: MINIMO is 7 to the right.
for _ in $(seq 1 7); do xdotool key Right; done
xdotool type --delay 60 73
xdotool key Return
sleep 1
despues=$(niveles)
echo "after 73 and Enter one row down: $despues"
case "$despues" in "1=72/"*" 2=73/"*) ;; *) fallo 92 "73 did not land one row down (warehouse 2)" ;; esac

# Enter moved on to MAXIMO of the same row: a level typed there and given up.
xdotool type --delay 60 99
xdotool key Escape
sleep 2
kill -0 "$pid" 2>/dev/null || { wait "$pid"; echo "Esc in the cell editor closed the program"; exit 93; }
ahora=$(niveles)
echo "after 99 and Esc: $ahora"
[ "$ahora" = "$despues" ] || fallo 94 "the level given up with Esc was stored"
[ "$(sqlite3 "$db" "SELECT COUNT(*) FROM V_TA_SEFRINO WHERE MINIMO = 99 OR MAXIMO = 99")" = 0 ] \
  || fallo 94 "the level given up with Esc was stored"

xdotool key Escape
for _ in $(seq 1 120); do
  kill -0 "$pid" 2>/dev/null || break
  sleep 0.5
done
kill -0 "$pid" 2>/dev/null && fallo 95 "the program did not end after Esc on the grid"
wait "$pid"
DRIVE
chmod +x "$work/drive.sh"

status=0
xvfb-run -a -s "-screen 0 1400x1000x24" "$work/drive.sh" "$work" "$program" || status=$?
echo "exit status: $status"
[ "$status" -eq 0 ]
