#!/usr/bin/env bash
# Makes a relocatable release tarball from a build: the programs, the engine folder
# (without the build's Python venv: a release tree runs the engine with the system's
# /usr/bin/python3, which checks its modules at start; without downloaded models and
# without any logs) and a VERSION file, packed with no top folder so that it unpacks into
# the release tree itself. With a minisign secret key it also writes the
# signature, whose trusted comment names the version and the platform, and prints the
# manifest entry for the package.
#
#   tools/make-release.sh [-b BUILD_DIR] [-v VERSION] [-s SECRET_KEY] [-u URL] OUT_DIR
set -euo pipefail
cd "$(dirname "$0")/.."
build=build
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
if [ -z "$version" ]; then
  version=$(sed -n 's/^project(Voxloom VERSION \([0-9.]*\).*/\1/p' CMakeLists.txt)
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
# The icon theme the build drew (share/icons/hicolor), and a desktop entry that names the
# program and its icon, to be copied into a user's or the system's share folder (the
# program points the entry's Exec at itself when it starts from this tree).
mkdir -p "$stage/share/applications"
cp -R "$build/share/icons" "$stage/share/icons"
cat > "$stage/share/applications/com.voxloom.app.desktop" <<'ENTRY'
[Desktop Entry]
Type=Application
Name=Voxloom
Comment=Speech to text: transcribe, correct, translate and export
Exec=Voxloom %F
Icon=com.voxloom.app
Terminal=false
Categories=AudioVideo;Audio;Utility;
ENTRY
printf '%s\n' "$version" > "$stage/VERSION"
mkdir -p "$out"
tar --owner=0 --group=0 --numeric-owner --no-same-permissions -C "$stage" -czf "$out/$name" .
echo "$out/$name"

if [ -n "$secret" ]; then
  minisign -S -s "$secret" -m "$out/$name" -x "$out/$name.minisig" \
    -t "version:$version platform:$platform file:$name" >/dev/null
  python3 - "$version" "$platform" "${url:-https://example.invalid/$name}" "$out/$name.minisig" <<'PY'
import json, sys
version, platform, url, signature = sys.argv[1:]
print(json.dumps({"version": version, "notes": "", "pub_date": "",
                  "platforms": {platform: {"url": url, "signature": open(signature).read()}}}, indent=2))
PY
fi
