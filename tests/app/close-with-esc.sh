#!/usr/bin/env bash
# Starts the real program on a fresh copy of the demo database under a virtual
# X server, closes it with Esc as an operator would, and checks that it ended
# with status 0 and wrote the run's exit time into Control_Acceso.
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
# Inside the virtual display: start, wait for the window, Esc, wait for the end.
set -u
cd "$1"
"$2" "@Server=sqlite:demo-db;@DbName=GESTION;@Usuario=ADMIN;@Password=admin;" &
pid=$!
window=""
for _ in $(seq 1 240); do
  window=$(xdotool search --onlyvisible --pid "$pid" 2>/dev/null | head -1 || true)
  [ -n "$window" ] && break
  kill -0 "$pid" 2>/dev/null || break
  sleep 0.5
done
if [ -z "$window" ]; then
  echo "no window of the program appeared"
  kill "$pid" 2>/dev/null
  wait "$pid"
  exit 90
fi
sleep 2   # let the sheet finish its first page
xdotool windowactivate --sync "$window" 2>/dev/null || xdotool windowfocus --sync "$window"
xdotool key --window "$window" Escape
for _ in $(seq 1 120); do
  kill -0 "$pid" 2>/dev/null || break
  sleep 0.5
done
if kill -0 "$pid" 2>/dev/null; then
  echo "the program did not end after Esc"
  kill "$pid"
  wait "$pid"
  exit 91
fi
wait "$pid"
DRIVE
chmod +x "$work/drive.sh"

status=0
xvfb-run -a -s "-screen 0 1280x1024x24" "$work/drive.sh" "$work" "$program" || status=$?
echo "exit status: $status"
[ "$status" -eq 0 ] || exit 1
rows=$(sqlite3 "$work/demo-db/GESTION.sqlite" "SELECT COUNT(*) FROM Control_Acceso WHERE EGRESO IS NOT NULL AND EGRESO <> ''")
echo "runs with an exit time: $rows"
[ "$rows" -ge 1 ]
