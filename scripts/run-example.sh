#!/usr/bin/env bash
# Installs what is missing, builds the module and the command-line host into
# build/, and runs the main job on the bundled example.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
cmake --preset default
cmake --build --preset default
./build/bin/euer2016 info
