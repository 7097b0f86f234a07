#!/usr/bin/env bash
# Installs every Debian package that the build, the engine scripts and the tests need.
# Idempotent and non-interactive: when everything is already installed it does nothing.
set -euo pipefail

packages=(
  # build
  build-essential cmake ninja-build pkg-config git
  # repeated builds of several checkouts: CMAKE_CXX_COMPILER_LAUNCHER=ccache CCACHE_BASEDIR=..
  ccache
  nlohmann-json3-dev libgtest-dev libgmock-dev
  libcurl4-openssl-dev libsodium-dev libbrotli-dev brotli libarchive-dev libidn2-dev
  # desktop window; xdg-open opens links in the user's browser; rsvg-convert draws the
  # program's icon sizes from its drawing; an emoji font draws the page's marks (the globe
  # of a link row) instead of empty boxes
  libgtk-3-dev libwebkit2gtk-4.1-dev xdg-utils librsvg2-bin fonts-noto-color-emoji
  # GUI tests (xwininfo: x11-utils; xdotool: pointer moves and presses through XTest);
  # desktop-file-validate checks the desktop entry the program writes
  xvfb xauth dbus-daemon webkit2gtk-driver python3-gi x11-utils xdotool desktop-file-utils
  # the soak run (bench/window_soak.py): gdb reads a crash's threads; gdbus asks the
  # window whether its main loop answers; a serve test holds the server at a breakpoint with gdb
  gdb libglib2.0-bin
  # engine: interpreter, recognition, media
  python3 python3-venv python3-pocketsphinx pocketsphinx-en-us openssl
  ffmpeg yt-dlp
  # OCR
  tesseract-ocr tesseract-ocr-eng tesseract-ocr-chi-sim tesseract-ocr-chi-sim-vert poppler-utils python3-pil
  # export
  python3-docx python3-reportlab fonts-wqy-zenhei
  # speaker labels, audio files, microphone
  python3-numpy python3-scipy python3-soundfile python3-pyaudio
  # test audio
  flite sox pocketsphinx-testdata
  # updates: a second signature implementation for the signature tests
  minisign
  # the page: bundler and tests (npm: see below)
  esbuild nodejs
  # tools the tests run: an HTTP client, ip for the tests' own network namespace, and strace,
  # whose injected delays slow a program's own steps so that a race with it shows each time
  curl iproute2 strace
  # the sanitized build and its fuzz targets (tools/build.sh, tools/fuzz.sh): clang and its
  # libFuzzer and sanitizer runtimes
  clang libclang-rt-14-dev
  # LLVM's linker, which both builds link with (much faster than the default on the large
  # sanitized test programs)
  lld
)

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done

# Some builds of nodejs bring npm along; Debian's own keeps it in a package of its own.
if ! command -v npm >/dev/null 2>&1; then
  missing+=(npm)
fi

if [ ${#missing[@]} -eq 0 ]; then
  echo "install-deps: all ${#packages[@]} packages present"
else
  SUDO=""
  if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi
  export DEBIAN_FRONTEND=noninteractive
  echo "install-deps: installing ${missing[*]}"
  $SUDO apt-get update -q
  $SUDO apt-get install -y -q --no-install-recommends "${missing[@]}"
fi

# npm packages of the tests, at the versions of their lock files (again only when the
# lock file changed since the last install).
for folder in tests/integration/openai_client; do
  dir="$(dirname "$0")/../$folder"
  if [ ! -f "$dir/node_modules/.package-lock.json" ] || [ "$dir/package-lock.json" -nt "$dir/node_modules/.package-lock.json" ]; then
    echo "install-deps: npm ci in $folder"
    npm ci --prefix "$dir" --no-audit --no-fund --loglevel=error
  fi
done
