#!/bin/sh
# Prints the full path of the built workshop page that the downloads carry:
# WORKSHOP_PAGE, or where the page's own build puts it (web/: emscripten,
# node and npm). Without it, one line on standard error and status 1, for
# a download without the page is not one to hand out.
#
#   page=$(packaging/workshop_page.sh)
page=${WORKSHOP_PAGE:-build-web/page/workshop.html}
if [ ! -f "$page" ]; then
    echo "$0: no workshop page at $page: build it with (cd web && npm ci && npm run build), or name it in WORKSHOP_PAGE" >&2
    exit 1
fi
realpath "$page"
