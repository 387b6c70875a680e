#!/usr/bin/env bash
# Installs what the build and the tests need and is missing: the Debian packages listed in
# scripts/apt-packages.txt, Node.js when absent, then the npm packages of package-lock.json.
set -euo pipefail
cd "$(dirname "$0")/.."

sudo_cmd=()
if [ "$(id -u)" -ne 0 ]; then sudo_cmd=(sudo); fi

wanted=$(grep -v '^\s*#' scripts/apt-packages.txt | awk 'NF')
command -v node >/dev/null 2>&1 || wanted="$wanted nodejs npm"
missing=()
for pkg in $wanted; do
  status=$(dpkg-query -W -f='${Status}' "$pkg" 2>/dev/null || true)
  [ "$status" = "install ok installed" ] || missing+=("$pkg")
done
if [ ${#missing[@]} -gt 0 ]; then
  echo "install-deps: installing ${missing[*]}"
  "${sudo_cmd[@]}" apt-get update -qq
  DEBIAN_FRONTEND=noninteractive "${sudo_cmd[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi

node_major=$(node -p 'process.versions.node.split(".")[0]')
if [ "$node_major" -lt 20 ]; then
  echo "install-deps: Node.js 20.19 or newer is needed to build the UI (found $(node --version))" >&2
  exit 1
fi

# npm ci only when node_modules was not installed from this very lock file.
lock_sum=$(sha256sum package-lock.json | cut -d' ' -f1)
if [ "$(cat node_modules/.brevlin-lock 2>/dev/null)" != "$lock_sum" ]; then
  npm ci --no-audit --no-fund
  echo "$lock_sum" > node_modules/.brevlin-lock
fi
