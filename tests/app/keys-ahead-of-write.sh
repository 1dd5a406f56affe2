#!/usr/bin/env bash
# Levels typed ahead of a slow database, on the real program under a virtual X
# server, with the keyboard alone, under es_AR.UTF-8 and the C locale. A
# trigger makes every write of a level take about 80 ms (as a server over a
# branch link does) and the keys come at 100 ms each, so the next keys are
# typed while a write runs. "Próxima Columna", on MINIMO of article 10001 in
# warehouse 1: 11 Enter 21 Enter 31 Enter 41 Enter 12 Tab 22 Tab stores each
# level in its own cell of warehouses 1 to 3; "Próxima Fila", on MAXIMO:
# 71 Enter 72 Enter 73 Enter stores the three maximums and leaves the minimums
# alone. Nothing else in the table changes. Every step waits for what it did
# (a box, the window, the table), with a deadline.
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
# Each write of a level runs a million-row join first: about 80 ms here.
leer "CREATE TABLE lento (x);
      WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 1000) INSERT INTO lento SELECT i FROM n;
      CREATE TRIGGER lento_niveles AFTER UPDATE OF MINIMO, MAXIMO ON V_TA_SEFRINO
      BEGIN SELECT count(*) FROM lento a, lento b WHERE a.x + b.x > 0; END;"
tres="trim(IDARTICULO) = '10001' AND trim(IDDEPOSITO) IN ('1','2','3')"
# The levels of article 10001 in warehouses 1 to 3: "1=min/max 2=min/max 3=min/max".
niveles() {
  leer "SELECT group_concat(n, ' ') FROM (SELECT trim(IDDEPOSITO) || '=' || ifnull(MINIMO, '') || '/' || ifnull(MAXIMO, '') AS n
        FROM V_TA_SEFRINO WHERE $tres ORDER BY IDDEPOSITO)"
}
# Everything in the table but the levels typed (with their marks) in those three
# rows: the maximums with "MAXIMO", both levels with anything else.
el_resto() {
  local otras="DDMM_DESDE, DDMM_HASTA, MINIMO_DDMM, MAXIMO_DDMM"
  [ "$1" = MAXIMO ] && otras="MINIMO, minvisto, $otras"
  leer "SELECT * FROM V_TA_SEFRINO WHERE NOT ($tres) ORDER BY IDDEPOSITO, IDARTICULO;
        SELECT trim(IDDEPOSITO), $otras FROM V_TA_SEFRINO WHERE $tres AND coalesce($otras) IS NOT NULL ORDER BY 1" | md5sum
}
# Waits for the levels to read $1 (or the program to end); else ends with $2.
esperar_niveles() {
  esperar_a "$2" "the levels never read '$1' (last read: '$(niveles)' before the wait)" niveles_o_fin "$1"
  [ "$(niveles)" = "$1" ] || fallo "$2" "the levels read '$(niveles)', not '$1'"
  echo "stored: $1"
}
niveles_o_fin() { leidos=$(niveles); [ "$leidos" = "$1" ] || programa_terminado; }
# Closes the program with Esc on the grid; it must end with status 0.
cerrar() {
  xdotool key Escape
  esperar_a 97 "the program did not end after Esc on the grid" programa_terminado
  wait "$pid" || fallo 98 "the program ended with status $?"
}

# "Próxima Columna" under the locale $1, the keys $2 pressed in the filters first
# (see abrir_planilla); the levels typed are $3 plus 11, 21, ...
por_columna() {
  local loc=$1 b=$3 resto
  echo "--- LC_ALL=$loc, Próxima Columna"
  resto=$(el_resto AMBOS)
  abrir_planilla "$loc" "$programa" "$2"
  # MINIMO is 7 to the right of IDARTICULO (Stock is shown).
  for _ in $(seq 1 7); do xdotool key Right; done
  # shellcheck disable=SC2046  # the keys are a list
  xdotool key --delay 100 $(teclas "$((b + 11))" Return "$((b + 21))" Return "$((b + 31))" Return "$((b + 41))" Return \
                                   "$((b + 12))" Tab "$((b + 22))" Tab)
  esperar_niveles "1=$((b + 11))/$((b + 21)) 2=$((b + 31))/$((b + 41)) 3=$((b + 12))/$((b + 22))" 91
  [ "$(el_resto AMBOS)" = "$resto" ] || fallo 92 "a level nobody typed changed"
  cerrar
}

# "Próxima Fila", as "Próxima Columna" above; the levels typed are $3 plus 71, 72, 73.
por_fila() {
  local loc=$1 b=$3 resto antes esperado
  echo "--- LC_ALL=$loc, Próxima Fila"
  resto=$(el_resto MAXIMO)
  antes=$(niveles)
  abrir_planilla "$loc" "$programa" "$2"
  for _ in $(seq 1 8); do xdotool key Right; done
  # shellcheck disable=SC2046  # the keys are a list
  xdotool key --delay 100 $(teclas "$((b + 71))" Return "$((b + 72))" Return "$((b + 73))" Return)
  # The maximums typed beside the minimums as they were.
  esperado=$(echo "$antes" | awk -v m1="$((b + 71))" -v m2="$((b + 72))" -v m3="$((b + 73))" '
    { m[1] = m1; m[2] = m2; m[3] = m3
      for (i = 1; i <= NF; i++) { split($i, p, "/"); printf "%s%s/%s", (i > 1 ? " " : ""), p[1], m[i] } }')
  esperar_niveles "$esperado" 93
  [ "$(el_resto MAXIMO)" = "$resto" ] || fallo 94 "a level nobody typed changed (a minimum?)"
  cerrar
}

# The xdotool key names of the levels and keys given: digits one by one.
teclas() {
  local t
  for t in "$@"; do
    if [[ $t =~ ^[0-9]+$ ]]; then echo "$t" | grep -o .; else echo "$t"; fi
  done
}

arrancar_gestor
# The first run opens in "Próxima Columna"; Alt+P switches the mode, and the
# window opens in the one it was closed with.
por_columna es_AR.UTF-8 "" 0
por_fila es_AR.UTF-8 alt+p 0
por_fila C.UTF-8 "" 100
por_columna C.UTF-8 alt+p 100
exit 0
DRIVE

en_pantalla_virtual "$program"
