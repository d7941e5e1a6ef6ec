#!/bin/sh
# Runs neovim_client.lua in a headless Neovim (Debian: neovim) against the
# built rigcheck: status 77, which CTest counts as skipped, where nvim is
# missing.
#
#   neovim_test.sh RIGCHECK RIGSMITH EXAMPLE GOLDEN_CAR SCRIPT
set -eu
if ! command -v nvim >/dev/null 2>&1; then
    echo "nvim is not installed: the test with Neovim's client is skipped"
    exit 77
fi
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
# No user configuration, no shada or swap file, and Neovim's own state in
# the scratch folder, so that the test sees the client as shipped.
export RIGCHECK="$1" RIGSMITH="$2" EXAMPLE="$3" GOLDEN_CAR="$4" WORKDIR="$work"
export XDG_CONFIG_HOME="$work/config" XDG_DATA_HOME="$work/data" XDG_STATE_HOME="$work/state" XDG_CACHE_HOME="$work/cache"
# The script ends Neovim itself; the limit only stops a Neovim that hangs.
exec timeout 600 nvim --headless --clean -n -i NONE -c "luafile $5" </dev/null
