#!/usr/bin/env bash
# Builds the programs and the tests and runs every test: the README's second
# command. The tests need GoogleTest; on Debian and Ubuntu this installs it
# first when it is missing (as root, or through sudo). Then it runs
#
#   cmake -S . -B build -DBUILD_TESTING=ON && cmake --build build -j2 &&
#   ctest --test-dir build --output-on-failure -j2
#
#   tests/run.sh [build-dir [cmake options...]]
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build}
shift || true

packages=(libgtest-dev)
missing=()
if command -v dpkg-query >/dev/null && command -v apt-get >/dev/null; then
    for package in "${packages[@]}"; do
        if [ "$(dpkg-query -W -f='${Status}' "$package" 2>/dev/null)" != "install ok installed" ]; then
            missing+=("$package")
        fi
    done
fi
if [ ${#missing[@]} -gt 0 ]; then
    if [ "$(id -u)" -eq 0 ]; then
        sudo=()
    elif command -v sudo >/dev/null; then
        sudo=(sudo)
    else
        echo "tests/run.sh: the tests need GoogleTest; as root, run: apt-get install ${missing[*]}" >&2
        exit 1
    fi
    echo "tests/run.sh: installing GoogleTest: ${sudo[*]:+${sudo[*]} }apt-get install ${missing[*]}"
    # A fresh system may have no package lists yet.
    "${sudo[@]}" apt-get install -y -q "${missing[@]}" ||
        { "${sudo[@]}" apt-get update -q && "${sudo[@]}" apt-get install -y -q "${missing[@]}"; }
fi

cmake -S . -B "$build" -DBUILD_TESTING=ON "$@"
cmake --build "$build" -j2
ctest --test-dir "$build" --output-on-failure -j2
