#!/bin/sh
# Neovim set up as docs/editors.md says: the setup under HEADING copied
# from the page into a fresh init.lua, then neovim_setup.lua driving the
# editor with keys, as a modder does. Status 77, which CTest counts as
# skipped, where nvim is missing or is not a version the setup is for
# (FROM, e.g. 0.7, up to and without BEFORE; BEFORE may be empty).
#
#   neovim_test.sh RIGCHECK EXAMPLE DOC HEADING FROM BEFORE DRIVER
set -eu
rigcheck=$1 example=$2 heading=$4 from=$5 before=$6 driver=$7
export DOC="$3"
. "$(dirname "$0")/editor_setup.sh"

if ! command -v nvim >/dev/null 2>&1; then
    echo "nvim is not installed: the setup under '$heading' is not tried"
    exit 77
fi
version=$(nvim --version | sed -n '1s/^NVIM v\([0-9]*\.[0-9]*\).*/\1/p')
number() { echo "$1" | awk -F. '{ print $1 * 1000 + $2 }'; }
if [ "$(number "$version")" -lt "$(number "$from")" ] ||
    { [ -n "$before" ] && [ "$(number "$version")" -ge "$(number "$before")" ]; }; then
    echo "nvim is $version: the setup under '$heading' is for ${from}${before:+ up to $before}${before:-+}, not tried"
    exit 77
fi

WORK=$(mktemp -d)
trap 'rm -rf "$WORK"' EXIT
make_mod "$rigcheck" "$example"
mkdir -p "$WORK/config/nvim"
snippet "$heading" lua >"$WORK/config/nvim/init.lua"

# The page's setup as the only configuration, no shada or swap file, and
# Neovim's own state in the scratch folder.
cd "$WORK"
PATH="$WORK/bin:$PATH" XDG_CONFIG_HOME="$WORK/config" XDG_DATA_HOME="$WORK/data" \
    XDG_STATE_HOME="$WORK/state" XDG_CACHE_HOME="$WORK/cache" \
    DRIVER="$driver" timeout 600 nvim --headless -n -i NONE -c 'lua dofile(os.getenv("DRIVER"))' </dev/null
# The limit above only stops a Neovim that hangs: the driver ends it.
cmp "$WORK/mod/cars/car.txt" "$example" || {
    echo "the fixed and written definition is not the example byte for byte"
    exit 1
}
