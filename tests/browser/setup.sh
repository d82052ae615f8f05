#!/usr/bin/env bash
# Installs what the browser tests need on a Debian machine: Chromium, the CJK font the dialogs'
# Korean texts are drawn in, and playwright-core (which drives the installed Chromium and
# downloads no browser of its own).
set -euo pipefail
cd "$(dirname "$0")"
packages=(chromium fonts-noto-cjk)
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  SUDO=""; [ "$(id -u)" -ne 0 ] && SUDO="sudo"
  $SUDO apt-get update
  DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y --no-install-recommends "${missing[@]}"
fi
if [ ! -d node_modules/playwright-core ]; then
  npm ci --no-audit --no-fund
fi
