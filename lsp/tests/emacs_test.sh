#!/bin/sh
# Emacs set up as docs/editors.md says: the init.el under HEADING copied
# from the page into a fresh ~/.emacs.d, then emacs_setup.el driving
# eglot with Emacs's keys, as a modder does. Status 77, which CTest counts
# as skipped, where emacs or eglot (built in from Emacs 29, on Debian 12's
# Emacs 28 the elpa-eglot package) is missing.
#
#   emacs_test.sh RIGCHECK EXAMPLE DOC HEADING DRIVER
set -eu
rigcheck=$1 example=$2 heading=$4 driver=$5
export DOC="$3"
. "$(dirname "$0")/editor_setup.sh"

if ! command -v emacs >/dev/null 2>&1; then
    echo "emacs is not installed: the setup under '$heading' is not tried"
    exit 77
fi
WORK=$(mktemp -d)
trap 'rm -rf "$WORK"' EXIT
# The packages a user's Emacs would start with, and eglot among them.
if ! HOME="$WORK" emacs --batch --eval '(kill-emacs (progn (package-activate-all) (if (locate-library "eglot") 0 1)))' \
    >/dev/null 2>&1; then
    echo "eglot is not installed (Debian: elpa-eglot): the setup under '$heading' is not tried"
    exit 77
fi

make_mod "$rigcheck" "$example"
mkdir -p "$WORK/.emacs.d"
snippet "$heading" elisp >"$WORK/.emacs.d/init.el"

cd "$WORK"
HOME="$WORK" PATH="$WORK/bin:$PATH" timeout 600 emacs --batch -l "$driver"
# The limit above only stops an Emacs that hangs: the driver ends it.
cmp "$WORK/mod/cars/car.txt" "$example" || {
    echo "the fixed and saved definition is not the example byte for byte"
    exit 1
}
