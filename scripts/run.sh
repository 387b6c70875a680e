#!/usr/bin/env bash
# Builds brevlin (the program alone, not its tests) and starts it on the current desktop session.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
bash scripts/build.sh brevlin
exec build/brevlin
