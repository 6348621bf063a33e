#!/usr/bin/env bash
# Installs the npm reader used as an independent peer in the cross-checks, at the version the
# lock file names, into peers/node_modules.
set -euo pipefail
cd "$(dirname "$0")/../peers"
if [ ! -d node_modules/mdb-reader ]; then
    npm ci --silent --no-audit --no-fund >/dev/null
fi
