#!/usr/bin/env bash
# Builds brevlin and starts it on the current desktop session.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
bash scripts/build.sh
exec build/brevlin
