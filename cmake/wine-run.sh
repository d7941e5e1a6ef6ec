#!/usr/bin/env bash
# Runs a Windows program under Wine, quietly, for CTest. The prefix and its
# wineserver are set up by tests/windows.sh; WINEPREFIX comes from there.
export WINEDEBUG=-all
# No .NET or Gecko add-ons to fetch, and a crash must not exit 0 through the
# debugger.
export WINEDLLOVERRIDES='mscoree,mshtml=;winedbg.exe=d'
# Debian keeps the 64-bit loader off PATH; plain "wine" asks for wine32.
for loader in wine64 /usr/lib/wine/wine64 wine; do
    if command -v "$loader" >/dev/null; then
        exec "$loader" "$@"
    fi
done
echo "wine-run.sh: no Wine loader found" >&2
exit 127
