#!/usr/bin/env bash
# Makes the Debian package quillow_<version>-<release>_<arch>.deb with CPack and prints its path.
#
#   scripts/package.sh [--from BUILD_DIR] [--out DIR]
#
# By default it configures a Release build of its own (without tests and benchmarks) in
# $QUILLOW_PACKAGE_BUILD_DIR (default build-package/). With --from it packages an existing build
# folder instead, such as the RelWithDebInfo one that scripts/test.sh has just built: CPack strips
# the binaries, so the package is as small either way. The package goes to DIR (default: the build
# folder's package/ folder). Installs missing packages first.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
from=""
out=""
while (($#)); do
  case $1 in
    --from) from=$2; shift 2 ;;
    --out) out=$2; shift 2 ;;
    *) echo "usage: $0 [--from BUILD_DIR] [--out DIR]" >&2; exit 2 ;;
  esac
done
"$root/scripts/deps.sh" >&2

jobs=${QUILLOW_JOBS:-2}
# Installed under /usr, the add-in library goes to the multiarch folder /usr/lib/<triplet>/quillow/.
layout=(-DCMAKE_INSTALL_PREFIX=/usr -DCMAKE_INSTALL_LIBDIR="lib/$(dpkg-architecture -qDEB_HOST_MULTIARCH)")
if [[ -n $from ]]; then
  build=$(cd "$from" && pwd)
  cmake -S "$root" -B "$build" "${layout[@]}" >&2
else
  build=${QUILLOW_PACKAGE_BUILD_DIR:-$root/build-package}
  cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DQUILLOW_TESTS=OFF -DQUILLOW_BENCH=OFF "${layout[@]}" >&2
fi
# Only what the package holds; CPack builds the rest of the default targets before it installs.
cmake --build "$build" -j "$jobs" --target quillow quillow-host quillow_package_docs >&2
out=${out:-$build/package}
mkdir -p "$out"
rm -f "$out"/quillow_*.deb
(cd "$build" && cpack -G DEB -B "$out" >&2)
rm -rf "$out/_CPack_Packages"
ls "$out"/quillow_*.deb
