#!/usr/bin/env bash
# Makes a relocatable release tarball from a build: the programs, the engine folder
# (without the build's Python venv: a release tree runs the engine with the system's
# /usr/bin/python3, which checks its modules at start; without downloaded models and
# without any logs) and a VERSION file, packed with no top folder so that it unpacks into
# the release tree itself. With a minisign secret key it also writes the
# signature, whose trusted comment names the version and the platform; with the https
# address the package will be published at (-u) it then prints the update manifest.
#
#   tools/make-release.sh [-b BUILD_DIR] [-v VERSION] [-s SECRET_KEY] [-u URL] OUT_DIR
set -euo pipefail
build=""
version=""
secret=""
url=""
while getopts "b:v:s:u:" opt; do
  case $opt in
    b) build=$OPTARG ;;
    v) version=$OPTARG ;;
    s) secret=$OPTARG ;;
    u) url=$OPTARG ;;
    *) echo "usage: $0 [-b BUILD_DIR] [-v VERSION] [-s SECRET_KEY] [-u URL] OUT_DIR" >&2; exit 2 ;;
  esac
done
shift $((OPTIND - 1))
[ $# -eq 1 ] || { echo "usage: $0 [-b BUILD_DIR] [-v VERSION] [-s SECRET_KEY] [-u URL] OUT_DIR" >&2; exit 2; }
out=$1
# Paths are taken relative to where the script was called, before it changes to the
# project folder; without -b the build is the project's build folder.
whole() { case $1 in /*) printf '%s\n' "$1" ;; *) printf '%s\n' "$PWD/$1" ;; esac; }
out=$(whole "$out")
case $url in
  "") ;;
  https://*) [ -n "$secret" ] || { echo "make-release: -u needs -s: a manifest names a signed package" >&2; exit 2; } ;;
  *) echo "make-release: -u must be the https address the package will be published at" >&2; exit 2 ;;
esac
if [ -n "$secret" ]; then
  secret=$(whole "$secret")
  [ -r "$secret" ] || { echo "make-release: cannot read the secret key $secret" >&2; exit 1; }
fi
if [ -n "$build" ]; then build=$(whole "$build"); fi
cd "$(dirname "$0")/.."
build=${build:-$PWD/build}
# The version is the one the build's programs carry (they report it, About shows it, and
# the updater compares with it): a release's name, manifest and VERSION say the same, so an
# installed update is never offered again. -v only confirms it.
[ -x "$build/voxl" ] || { echo "make-release: $build/voxl is missing: build first" >&2; exit 1; }
built=$("$build/voxl" --version 2>/dev/null | sed -n 's/^voxl \([0-9][0-9]*\.[0-9][0-9]*\.[0-9][0-9]*\)$/\1/p')
[ -n "$built" ] || { echo "make-release: $build/voxl does not report its version" >&2; exit 1; }
if [ -z "$version" ]; then
  version=$built
elif [ "$version" != "$built" ]; then
  echo "make-release: -v $version, but the programs of $build are version $built (configure a build of $version)" >&2
  exit 1
fi
platform=linux-x86_64
name="Voxloom-$version-$platform.tar.gz"

stage=$(mktemp -d)
trap 'rm -rf "$stage"' EXIT
for program in Voxloom voxl; do
  [ -x "$build/$program" ] || { echo "make-release: $build/$program is missing: build first" >&2; exit 1; }
  strip --strip-debug -o "$stage/$program" "$build/$program"
done
mkdir -p "$stage/engine"
# No links: they would point out of the tree (an update refuses such a package). The
# build's engine/yt-dlp links to the system's yt-dlp; the tree gets a small program that
# runs it instead.
tar -C "$build/engine" --exclude=./python_embedded --exclude=./models --exclude=__pycache__ --exclude=logs -cf - . |
  tar -C "$stage/engine" -xf -
find "$stage/engine" -type l -delete
cat > "$stage/engine/yt-dlp" <<'SH'
#!/bin/sh
# Runs the system's yt-dlp (Debian package yt-dlp); the programs look for it here.
[ -x /usr/bin/yt-dlp ] || { echo "yt-dlp: /usr/bin/yt-dlp is not installed (Debian package yt-dlp)" >&2; exit 127; }
exec /usr/bin/yt-dlp "$@"
SH
chmod 755 "$stage/engine/yt-dlp"
# The icon theme the build drew (share/icons/hicolor). No desktop entry: where the tree will
# lie is not known here; the program's first start from the tree writes the user's menu
# entry, which names the program and its icon by their paths.
mkdir -p "$stage/share"
cp -R "$build/share/icons" "$stage/share/icons"
printf '%s\n' "$version" > "$stage/VERSION"
# Everyone may read the tree and run its programs, whoever unpacks it (mktemp made the
# stage 0700; a tree unpacked by root keeps the modes of the package). Only the owner
# writes, and no folder keeps a setgid bit it took from a shared scratch folder: an update
# refuses both.
chmod -R u+rwX,go+rX,go-w,ug-s "$stage"
mkdir -p "$out"
package="$out/$name"
# The package appears under its name only when it is complete and, with a key, signed.
partial="$out/.$name.partial-$$"
trap 'rm -rf "$stage" "$partial" "$partial.minisig"' EXIT
tar --owner=0 --group=0 --numeric-owner --sort=name -C "$stage" -czf "$partial" .

if [ -n "$secret" ]; then
  minisign -S -s "$secret" -m "$partial" -x "$partial.minisig" \
    -t "version:$version platform:$platform file:$name" >/dev/null
  if [ -n "$url" ]; then
    manifest=$(python3 - "$version" "$platform" "$url" "$partial.minisig" <<'PY'
import json, sys
version, platform, url, signature = sys.argv[1:]
print(json.dumps({"version": version, "notes": "", "pub_date": "",
                  "platforms": {platform: {"url": url, "signature": open(signature).read()}}}, indent=2))
PY
)
  fi
  mv "$partial.minisig" "$package.minisig"
else
  rm -f "$package.minisig"  # an earlier package's
fi
mv "$partial" "$package"
echo "$package"
if [ -n "$url" ]; then
  printf '%s\n' "$manifest"
elif [ -n "$secret" ]; then
  echo "make-release: no update manifest: give the package's https address with -u to have one" >&2
fi
