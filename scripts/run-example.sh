#!/usr/bin/env bash
# Installs what is missing, builds the module, the host library and the
# command-line host into build/ (the ci preset's folder and flags, so that
# scripts/run-tests.sh afterwards compiles none of it again; no tests or
# benchmarks), and checks the bundled small declaration, showing its findings.
# The exit status is that of the check: 0 no errors (hints at most), 1 errors
# found, 2 the declaration could not be processed (the reason on stderr).
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
cmake --preset ci
cmake --build --preset example
status=0
./build/bin/euer2016 check examples/small-business-full.xml || status=$?
echo "euer2016 check exited with status ${status}"
exit "${status}"
