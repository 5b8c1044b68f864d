#!/usr/bin/env bash
# Builds Brimvale for the browser and serves it at http://localhost:8080.
#   scripts/web.sh               set up, build, serve
#   scripts/web.sh --build-only  set up and build, then exit
# Output: build-web/dist/ (everything a static host serves) and build-web/brimvale-sim.js (the
# headless `brimvale` for node: `node build-web/brimvale-sim.js sim --script s.sim --data-dir D`).
#
# Everything comes from Debian's packages, offline: emscripten's own ports would download from the
# internet. The libraries the game links (SDL2 and its three companions, FreeType, Box2D) are built
# from Debian's source packages into build-web/prefix/, once; later builds reuse them.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD
web=$root/build-web
prefix=$web/prefix
jobs=${BRIMVALE_WEB_JOBS:-8}
build_only=0
[ "${1:-}" = --build-only ] && build_only=1

# emcc runs its JavaScript tools with the system node, which finds acorn only here.
export NODE_PATH=/usr/share/nodejs

install_packages() {
  # fontTools cuts the page's fonts down to the characters the game writes.
  local packages=(emscripten chromium dpkg-dev python3-fonttools) missing=()
  for p in "${packages[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
  done
  [ ${#missing[@]} -eq 0 ] && return
  echo "web: installing ${missing[*]}"
  local sudo_cmd=()
  [ "$(id -u)" -ne 0 ] && sudo_cmd=(sudo)
  "${sudo_cmd[@]}" apt-get update -qq
  DEBIAN_FRONTEND=noninteractive "${sudo_cmd[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
}

# A private apt configuration with deb-src lines for the mirrors and suites the machine's own apt
# sources name, so `apt-get source` works without touching the machine's configuration.
apt_source() {
  local apt=$web/apt
  mkdir -p "$apt/lists/partial" "$web/src"
  if [ ! -f "$apt/sources.list" ]; then
    cat /etc/apt/sources.list.d/*.sources 2>/dev/null | awk '
      function flush(  n, i, ss, opt) {
        if (types ~ /(^| )deb( |$)/ && uris != "") {
          opt = key != "" ? "[signed-by=" key "] " : ""
          n = split(suites, ss, " ")
          for (i = 1; i <= n; i++) print "deb-src " opt uris " " ss[i] " " components
        }
        types = uris = suites = components = key = ""
      }
      /^Types:/ { types = substr($0, 8) }
      /^URIs:/ { uris = $2 }
      /^Suites:/ { suites = substr($0, 9) }
      /^Components:/ { components = substr($0, 13) }
      /^Signed-By:/ { key = $2 }
      /^[ \t]*$/ { flush() }
      END { flush() }' > "$apt/sources.list.new"
    [ -f /etc/apt/sources.list ] && sed -n 's/^deb \(.*\)$/deb-src \1/p' /etc/apt/sources.list >> "$apt/sources.list.new"
    if [ ! -s "$apt/sources.list.new" ]; then
      echo "web: the machine's apt sources name no Debian mirror to take source packages from" >&2
      exit 1
    fi
    mv "$apt/sources.list.new" "$apt/sources.list"
  fi
  local opts=(-o "Dir::Etc::SourceList=$apt/sources.list" -o Dir::Etc::SourceParts=/nonexistent
              -o "Dir::State::Lists=$apt/lists" -o APT::Sandbox::User=root)
  [ -n "$(ls "$apt/lists" | grep -v partial)" ] || apt-get -qq "${opts[@]}" update
  (cd "$web/src" && apt-get -qq "${opts[@]}" source "$@" > /dev/null)
}

source_dir() { mkdir -p "$web/src" && find "$web/src" -maxdepth 1 -type d -name "$1-[0-9]*" | head -n 1; }

# Builds one library with emcmake into the prefix, unless it is there already.
build_library() {
  local name=$1 package=$2 stamp=$prefix/.built-$1
  shift 2
  [ -f "$stamp" ] && return
  [ -n "$(source_dir "$package")" ] || apt_source "$package"
  echo "web: building $name for the browser"
  local log=$web/lib-$name.log
  if ! { emcmake cmake -S "$(source_dir "$package")" -B "$web/lib/$name" -G Ninja -DCMAKE_BUILD_TYPE=Release \
           -DCMAKE_INSTALL_PREFIX="$prefix" -DCMAKE_PREFIX_PATH="$prefix" -DCMAKE_FIND_ROOT_PATH="$prefix" "$@" &&
         cmake --build "$web/lib/$name" -j "$jobs" && cmake --install "$web/lib/$name"; } > "$log" 2>&1; then
    tail -n 30 "$log" >&2
    echo "web: building $name failed; the whole log is $log" >&2
    exit 1
  fi
  touch "$stamp"
}

build_libraries() {
  mkdir -p "$prefix/include"
  build_library box2d box2d -DBOX2D_BUILD_UNIT_TESTS=OFF -DBOX2D_BUILD_TESTBED=OFF -DBOX2D_BUILD_DOCS=OFF
  local static=(-DBUILD_SHARED_LIBS=OFF)
  build_library freetype freetype "${static[@]}" -DFT_DISABLE_ZLIB=ON -DFT_DISABLE_BZIP2=ON -DFT_DISABLE_PNG=ON \
    -DFT_DISABLE_HARFBUZZ=ON -DFT_DISABLE_BROTLI=ON
  build_library sdl2 libsdl2 -DSDL_SHARED=OFF -DSDL_STATIC=ON -DSDL_TEST=OFF
  build_library sdl2-ttf libsdl2-ttf "${static[@]}" -DSDL2TTF_VENDORED=OFF -DSDL2TTF_SAMPLES=OFF -DSDL2TTF_HARFBUZZ=OFF
  # PNG through stb_image (and PNG saving through its miniz): the game loads and saves nothing else.
  build_library sdl2-image libsdl2-image "${static[@]}" -DSDL2IMAGE_VENDORED=OFF -DSDL2IMAGE_SAMPLES=OFF \
    -DSDL2IMAGE_BACKEND_STB=ON -DSDL2IMAGE_DEPS_SHARED=OFF -DSDL2IMAGE_JPG=OFF -DSDL2IMAGE_SVG=OFF -DSDL2IMAGE_GIF=OFF \
    -DSDL2IMAGE_LBM=OFF -DSDL2IMAGE_PCX=OFF -DSDL2IMAGE_PNM=OFF -DSDL2IMAGE_QOI=OFF -DSDL2IMAGE_TGA=OFF \
    -DSDL2IMAGE_XCF=OFF -DSDL2IMAGE_XPM=OFF -DSDL2IMAGE_XV=OFF
  # The game synthesises its sounds, so the mixer needs no codec.
  build_library sdl2-mixer libsdl2-mixer "${static[@]}" -DSDL2MIXER_VENDORED=OFF -DSDL2MIXER_SAMPLES=OFF \
    -DSDL2MIXER_DEPS_SHARED=OFF -DSDL2MIXER_CMD=OFF -DSDL2MIXER_FLAC=OFF -DSDL2MIXER_MOD=OFF -DSDL2MIXER_MP3=OFF \
    -DSDL2MIXER_MIDI=OFF -DSDL2MIXER_OPUS=OFF -DSDL2MIXER_VORBIS=OFF
  # The header-only libraries come from the system's own packages, copied so that the browser
  # build never puts the system's include folder (and its C library) on its search path.
  for h in nlohmann CLI spdlog fmt; do
    [ -d "$prefix/include/$h" ] || cp -r "/usr/include/$h" "$prefix/include/"
  done
}

# The game itself, with the same sources as the desktop build and the web versions of the
# platform layers that differ (CMakeLists.txt chooses them).
build_game() {
  emcmake cmake -S "$root" -B "$web/build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DBRIMVALE_WERROR=ON \
    -DCMAKE_PREFIX_PATH="$prefix" -DCMAKE_FIND_ROOT_PATH="$prefix" -DBRIMVALE_WEB_OUT="$web" > "$web/configure.log" 2>&1 ||
    { cat "$web/configure.log" >&2; exit 1; }
  cmake --build "$web/build" -j "$jobs"
}

# The page's test drives the system's Chromium through playwright-core (no browser download).
install_test_tools() {
  [ -d "$root/tests/web/node_modules/playwright-core" ] && return
  echo "web: installing the page test's npm tools into tests/web"
  PLAYWRIGHT_SKIP_BROWSER_DOWNLOAD=1 npm install --prefix "$root/tests/web" --no-audit --no-fund --silent
}

install_packages
install_test_tools
build_libraries
build_game

[ "$build_only" = 1 ] && exit 0
exec node "$root/web/serve.js" "$web/dist" 8080
