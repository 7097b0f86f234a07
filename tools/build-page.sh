#!/usr/bin/env bash
# Builds the page's two scripts from their sources and, with --out, stages the whole page
# as the program serves it.
#
#   tools/build-page.sh              writes dist/assets/js/boot.js and dist/assets/js/app.js
#                                    (for opening dist/index.html directly; not committed)
#   tools/build-page.sh --out DIR    writes DIR/index.html, DIR/assets/*.css, the images and
#                                    DIR/assets/js/{boot,app}.js: exactly the served tree
#
# Each script is the concatenation of the sources listed in dist/assets/js/src/boot.order
# and app.order. boot.js is wrapped in one function scope; app.js stays one plain script
# whose top-level names are page globals. A source file that no list names is an error.
set -euo pipefail

root="$(cd "$(dirname "$0")/.." && pwd)"
dist="$root/dist"
src="$dist/assets/js/src"
out=""

while [ $# -gt 0 ]; do
  case "$1" in
    --out) out="${2:?--out needs a folder}"; shift 2 ;;
    -h|--help) sed -n '2,13p' "$0"; exit 0 ;;
    *) echo "build-page: unknown argument: $1" >&2; exit 2 ;;
  esac
done

# Lists the sources of one order file (comments and blank lines skipped).
order_entries() {
  grep -v -e '^[[:space:]]*#' -e '^[[:space:]]*$' "$src/$1"
}

check_sources_listed() {
  local listed missing=0
  listed="$( (order_entries boot.order; order_entries app.order) | sort -u)"
  while IFS= read -r file; do
    rel="${file#"$src"/}"
    if ! grep -qxF -- "$rel" <<<"$listed"; then
      echo "build-page: $rel is in no order list" >&2
      missing=1
    fi
  done < <(find "$src" -name '*.js' -type f | sort)
  [ "$missing" -eq 0 ]
}

# bundle ORDER_FILE WRAP(yes|no) TARGET
bundle() {
  local order="$1" wrap="$2" target="$3" tmp entry
  local -a entries
  mapfile -t entries < <(order_entries "$order")
  for entry in "${entries[@]}"; do
    if [ ! -f "$src/$entry" ]; then
      echo "build-page: $order names a missing file: $entry" >&2
      exit 1
    fi
  done
  mkdir -p "$(dirname "$target")"
  tmp="$(mktemp "$target.XXXXXX")"
  {
    echo "// Built by tools/build-page.sh from dist/assets/js/src/$order. Do not edit."
    if [ "$wrap" = yes ]; then echo "(function () {"; fi
    echo "'use strict';"
    for entry in "${entries[@]}"; do
      echo ""
      echo "// ---- $entry"
      cat "$src/$entry"
    done
    if [ "$wrap" = yes ]; then echo "})();"; fi
  } >"$tmp" || { rm -f "$tmp"; exit 1; }
  chmod 0644 "$tmp"
  mv -f "$tmp" "$target"
}

check_sources_listed

if [ -z "$out" ]; then
  bundle boot.order yes "$dist/assets/js/boot.js"
  bundle app.order no "$dist/assets/js/app.js"
  exit 0
fi

mkdir -p "$out/assets/js"
cp -f "$dist/index.html" "$out/index.html"
for f in "$dist"/assets/*.css "$dist"/assets/*.svg "$dist"/assets/*.png; do
  [ -e "$f" ] && cp -f "$f" "$out/assets/"
done
bundle boot.order yes "$out/assets/js/boot.js"
bundle app.order no "$out/assets/js/app.js"
