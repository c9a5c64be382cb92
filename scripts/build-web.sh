#!/usr/bin/env bash
# The web build: the interface bundle in its browser shell, as a static folder that any static
# web server serves and that works offline after the first load.
#   scripts/build-web.sh build/web
set -euo pipefail
cd "$(dirname "$0")/.."
out=$(realpath -m "${1:?usage: $0 OUTPUT_DIR}")

(cd frontend && npx vite build --mode web --logLevel warn --outDir "$out" --emptyOutDir)
cp frontend/web/manifest.webmanifest "$out/"
mkdir -p "$out/icons"
cp packaging/icons/quorvel.svg "$out/icons/"
for size in 192 512; do
  rsvg-convert -w "$size" -h "$size" packaging/icons/quorvel.svg -o "$out/icons/quorvel-$size.png"
done
# Last: the service worker lists every other file of the folder.
node scripts/write-service-worker.mjs frontend/web/serviceWorker.js "$out"
echo "web build: $out ($(du -sh "$out" | cut -f1))"
