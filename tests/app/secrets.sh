#!/usr/bin/env bash
# The password of the argument text must not be readable by the station's other
# users: the installed site settings file (the suite's default credentials) is
# readable by its owner only, and the running program wipes the password from
# its argument memory (what ps and /proc/<pid>/cmdline show) and runs without
# core dumps.
# Arguments: the program, the demo database maker, the build folder.
set -euo pipefail
program=$1
make_demo_db=$2
build=$3
here=$(cd "$(dirname "$0")" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

cmake --install "$build" --prefix "$work/inst" >/dev/null
mode=$(stat -c %a "$work/inst/bin/stockminmax.conf")
echo "installed stockminmax.conf mode: $mode"
[ "$mode" = 600 ] || { echo "the settings file must be 0600"; exit 1; }

cat >"$work/check.sh" <<'CHECK'
#!/usr/bin/env bash
# Reads the running program as another user could: its command line and its limits.
pid=$1
shown=$(tr '\0' ' ' <"/proc/$pid/cmdline")
echo "command line as ps shows it: $shown"
case "$shown" in
  *"@Server=sqlite:demo-db;@DbName=GESTION;@Usuario=ADMIN;@Password=;"*) ;;
  *) echo "the argument text is not shown as expected"; exit 1 ;;
esac
case "$shown" in
  *admin\;*) echo "the password is readable in the process's command line"; exit 1 ;;
esac
read -r -a limit < <(grep "Max core file size" "/proc/$pid/limits")
echo "core file size: ${limit[4]} ${limit[5]}"
[ "${limit[4]}" = 0 ] && [ "${limit[5]}" = 0 ] || { echo "core dumps are not off"; exit 1; }
CHECK
chmod +x "$work/check.sh"
SM_WHILE_RUNNING="$work/check.sh" "$here/close-with-esc.sh" "$program" "$make_demo_db"
