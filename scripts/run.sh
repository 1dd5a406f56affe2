#!/usr/bin/env bash
# Installs what is missing, builds, creates the demo database when missing and
# starts the program on it as the demo administrator. Needs a display; without
# one: xvfb-run -a scripts/run.sh
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/install-deps.sh"
"$root/scripts/build.sh"
"$root/scripts/make-demo-db.sh"
cd "$root"
exec "${BUILD_DIR:-$root/build}/app/stockminmax" \
  "@Server=sqlite:demo-db;@DbName=GESTION;@Usuario=ADMIN;@Password=admin;" "$@"
