#!/usr/bin/env bash
# Builds every program for Windows with mingw-w64, runs the test suite on
# the .exe files under Wine (the zip's own test among them), and makes the
# Windows download, build-dir/carmod-tools-VERSION-win64.zip (Debian:
# g++-mingw-w64-x86-64-posix, wine, wine64), with the workshop page, which
# must be built first (packaging/workshop_page.sh says where it is looked
# for).
#
#   tests/windows.sh [build-dir]
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build-windows}
page=$(packaging/workshop_page.sh)

cmake -S . -B "$build" -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64-x86_64.cmake -DBUILD_TESTING=ON \
      -DWORKSHOP_PAGE="$page" ${WINDOWS_CMAKE_FLAGS:-}
cmake --build "$build" -j2

# A prefix of our own, and a persistent wineserver started before anything
# else, so that no test waits for Wine's background processes to settle.
export WINEPREFIX=$(realpath "$build")/wineprefix
export WINEDEBUG=-all
export WINEDLLOVERRIDES='mscoree,mshtml=;winedbg.exe=d'
mkdir -p "$WINEPREFIX"
wineserver -p
trap 'wineserver -k || true' EXIT
wineboot -i >/dev/null 2>&1
# Wine now and then fails to start a program at all: once in CI a test
# ended after 0.02 s with not a line of output, and passed on every rerun.
# A second run tells that apart from a real failure, which fails twice.
ctest --test-dir "$build" --output-on-failure -j2 --repeat until-pass:2
rm -f "$build"/*.zip
(cd "$build" && cpack -G ZIP)
