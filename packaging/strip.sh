#!/bin/sh
# Strips a program as Debian's own packages are stripped (dh_strip): the
# compiler's comment and note sections go as well.
exec strip --remove-section=.comment --remove-section=.note --strip-unneeded "$@"
