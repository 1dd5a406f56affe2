#!/usr/bin/env bash
# The password of the argument text must not be readable by the station's other
# users: the running program wipes it from its argument memory (what ps and
# /proc/<pid>/cmdline show), runs without core dumps, and the installed site
# settings file (the suite's default credentials) is readable by its owner only.
# Arguments: the program, the demo database maker, the build folder.
set -euo pipefail
program=$1
make_demo_db=$2
build=$3
for tool in xvfb-run xdotool; do
  command -v "$tool" >/dev/null || { echo "missing $tool (scripts/install-deps.sh installs it)"; exit 1; }
done
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# The installed settings file.
cmake --install "$build" --prefix "$work/inst" >/dev/null
mode=$(stat -c %a "$work/inst/bin/stockminmax.conf")
echo "installed stockminmax.conf mode: $mode"
[ "$mode" = 600 ] || { echo "the settings file must be 0600"; exit 1; }

"$make_demo_db" demo "$work/demo-db" GESTION >/dev/null
export SM_PROGRAM_DIR="$work/program" TEMP="$work" TMP="$work" HOME="$work/home" XDG_CONFIG_HOME="$work/home/.config"
mkdir -p "$SM_PROGRAM_DIR" "$HOME"
cp -r "$(dirname "$program")/Styles" "$(dirname "$program")/stockminmax.conf" "$SM_PROGRAM_DIR/" 2>/dev/null || true
unset QT_QPA_PLATFORM

cat >"$work/drive.sh" <<'DRIVE'
#!/usr/bin/env bash
# Inside the virtual display: start, wait for the window, read what ps reads, Esc.
set -u
cd "$1"
"$2" "@Server=sqlite:demo-db;@DbName=GESTION;@Usuario=ADMIN;@Password=admin;@Caja=1;" &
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
tr '\0' ' ' <"/proc/$pid/cmdline" >"$1/cmdline"
grep "Max core file size" "/proc/$pid/limits" >"$1/limits"
xdotool windowactivate --sync "$window" 2>/dev/null || xdotool windowfocus --sync "$window"
xdotool key --window "$window" Escape
for _ in $(seq 1 120); do
  kill -0 "$pid" 2>/dev/null || break
  sleep 0.5
done
if kill -0 "$pid" 2>/dev/null; then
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
echo "command line as ps shows it: $(cat "$work/cmdline")"
echo "$(cat "$work/limits")"
grep -q "@Server=sqlite:demo-db;@DbName=GESTION;@Usuario=ADMIN;@Password=;@Caja=1;" "$work/cmdline" \
  || { echo "the argument text is not shown as expected"; exit 1; }
if grep -q "admin;" "$work/cmdline"; then
  echo "the password is readable in the process's command line"
  exit 1
fi
read -r -a fields <"$work/limits"
[ "${fields[4]}" = 0 ] && [ "${fields[5]}" = 0 ] || { echo "core dumps are not off"; exit 1; }
