#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Makes the Debian package of a build folder that is already built, with the source package's
# own debian/ (debian/rules with POLISHSIM_BUILT_TREE: the same debhelper steps as
# dpkg-buildpackage, without configuring and compiling again), so the package tests check what
# scripts/package ships without a build of their own. Writes polishsim_VERSION_ARCH.deb into
# OUT_DIR (no -dbgsym package: the development build has no debugging symbols).
# Usage: make_test_package.sh SOURCE_DIR BUILD_DIR OUT_DIR
set -euo pipefail
source_dir=$1
build=$2
out=$3

for tool in dpkg-buildpackage dh; do
  command -v "$tool" >/dev/null || {
    echo "FAIL: $tool is missing (scripts/packages-build.txt lists its package)" >&2
    exit 1
  }
done
work=$out/src/polishsim
mkdir -p "$work"
cp -a "$source_dir/debian" "$work/"
if ! (cd "$work" && POLISHSIM_BUILT_TREE=$build DEB_BUILD_OPTIONS=nocheck DEB_BUILD_PROFILES=nocheck \
  dpkg-buildpackage -us -uc -b --no-check-builddeps) >"$out/dpkg-buildpackage.log" 2>&1; then
  cat "$out/dpkg-buildpackage.log" >&2
  echo "FAIL: dpkg-buildpackage of the built tree $build" >&2
  exit 1
fi
mv "$out"/src/*.deb "$out/"
