#!/usr/bin/env bash
# Makes the Debian package from a build of its own: the programs linked
# against the system's C and C++ libraries (the static single-file builds
# are for the standalone downloads), with Debian's hardening flags,
# stripped, their dependencies computed by dpkg-shlibdeps. Then it unpacks
# the package into a scratch root and runs the programs from there, and
# checks it with lintian. Debian: cmake g++ dpkg-dev file lintian. The
# workshop page must be built first (packaging/workshop_page.sh says where
# it is looked for).
#
#   packaging/deb.sh [build-dir [cmake options...]]
#
# The package lands in the build folder (build-deb/ unless given):
# carmod-tools_VERSION_ARCH.deb, to install with `apt install ./FILE.deb`.
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build-deb}
shift || true
page=$(packaging/workshop_page.sh)

# The flags Debian builds its own packages with, all of its hardening
# included: stack protector, fortified library calls, position-independent
# programs, read-only relocations bound at start-up.
export DEB_BUILD_MAINT_OPTIONS=hardening=+all
CXXFLAGS="$(dpkg-buildflags --get CPPFLAGS) $(dpkg-buildflags --get CXXFLAGS)"
LDFLAGS="$(dpkg-buildflags --get LDFLAGS)"
export CXXFLAGS LDFLAGS
cmake -S . -B "$build" -DSTATIC_PROGRAMS=OFF -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX=/usr \
      -DCMAKE_STRIP="$PWD/packaging/strip.sh" -DWORKSHOP_PAGE="$page" "$@"
cmake --build "$build" -j2
rm -f "$build"/*.deb
(cd "$build" && cpack -G DEB)
deb=$(echo "$build"/*.deb)

cmake -DBUILD_DIR="$build" -DSOURCE_DIR=. -DPACKAGE=DEB -DDEB="$deb" -P tests/install_test.cmake

if command -v lintian >/dev/null; then
    lintian --fail-on error,warning --display-info "$deb"
else
    echo "packaging/deb.sh: lintian is not installed; the package was not checked by it" >&2
fi
echo "$deb"
