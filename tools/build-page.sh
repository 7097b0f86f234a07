#!/usr/bin/env bash
# Builds the page's two scripts and stages the whole page as the program serves it:
#
#   tools/build-page.sh --out DIR    writes DIR/index.html, DIR/assets/*.css, the images,
#                                    DIR/assets/js/{boot,app}.js and DIR/AGENT.md (the
#                                    console program's manual, docs/voxl-manual.md, which
#                                    travels with the page): exactly the served tree
#
# page/js/boot.js and page/js/app.js are the entry modules: esbuild bundles each, with
# every module it imports, into one script wrapped in a function scope. The names the page
# puts on its window are set by page/js/start/window_globals.js.
set -euo pipefail

root="$(cd "$(dirname "$0")/.." && pwd)"
page="$root/page"
out=""

while [ $# -gt 0 ]; do
  case "$1" in
    --out) out="${2:?--out needs a folder}"; shift 2 ;;
    -h|--help) sed -n '2,11p' "$0"; exit 0 ;;
    *) echo "build-page: unknown argument: $1" >&2; exit 2 ;;
  esac
done
[ -n "$out" ] || { echo "build-page: --out DIR is required" >&2; exit 2; }
command -v esbuild >/dev/null || { echo "build-page: esbuild is missing (tools/install-deps.sh installs it)" >&2; exit 1; }

# bundle ENTRY TARGET: written beside the target first, so a failed build leaves nothing.
bundle() {
  local entry="$1" target="$2" tmp
  mkdir -p "$(dirname "$target")"
  tmp="$(mktemp "$target.XXXXXX")"
  if ! esbuild "$page/js/$entry" --bundle --format=iife --charset=utf8 --log-level=warning \
      "--banner:js=// Built by tools/build-page.sh from page/js/$entry. Do not edit.
'use strict';" --outfile="$tmp"; then
    rm -f "$tmp"
    exit 1
  fi
  chmod 0644 "$tmp"
  mv -f "$tmp" "$target"
}

mkdir -p "$out/assets/js"
cp -f "$page/index.html" "$out/index.html"
for f in "$page"/assets/*.css "$page"/assets/*.svg "$page"/assets/*.png; do
  [ -e "$f" ] && cp -f "$f" "$out/assets/"
done
bundle boot.js "$out/assets/js/boot.js"
bundle app.js "$out/assets/js/app.js"
cp -f "$root/docs/voxl-manual.md" "$out/AGENT.md"
