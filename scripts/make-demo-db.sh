#!/usr/bin/env bash
# Creates the demo database in demo-db/ (or $1) when it is missing.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
folder=${1:-$root/demo-db}
build=${BUILD_DIR:-$root/build}
if [ ! -f "$folder/GESTION.sqlite" ]; then
  mkdir -p "$folder"
  "$build/db/make-demo-db" demo "$folder" GESTION
fi
