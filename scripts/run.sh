#!/usr/bin/env bash
# Builds brevlin and starts it.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
bash scripts/build.sh
if [ -x build/brevlin ]; then
  exec build/brevlin
fi
echo "run: everything is built; the desktop window is not part of this build yet." >&2
