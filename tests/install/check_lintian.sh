#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Debian's package checker on the package: makes it from the build folder with debian/
# (make_test_package.sh) in a scratch folder and runs lintian on it (scripts/package-reproducible
# runs it on the real build's packages, the debugging symbols too). Any error or warning fails; the informational tags are
# printed for the log. Exits 77 (ctest: skipped) when lintian is not installed.
# Usage: check_lintian.sh SOURCE_DIR BUILD_DIR VERSION
set -euo pipefail
source_dir=$1
build=$2
version=$3

if ! command -v lintian >/dev/null; then
  echo "lintian is not installed (Debian package lintian, listed in scripts/packages-test.txt):" \
    "the package is not checked by it"
  exit 77
fi

scratch=$(mktemp -d "${TMPDIR:-/tmp}/polishsim-lintian.XXXXXX")
trap 'rm -rf "$scratch"' EXIT
deb=$scratch/pkg/polishsim_${version}_$(dpkg --print-architecture).deb
"$(dirname "${BASH_SOURCE[0]}")/make_test_package.sh" "$source_dir" "$build" "$scratch/pkg"
[ -f "$deb" ] || {
  ls -l "$scratch/pkg" >&2
  echo "FAIL: no $(basename "$deb")" >&2
  exit 1
}

# --pedantic and --display-info show every tag; only E: and W: fail. lintian warns on standard
# error when it runs as root (CI does); that line is no finding.
set +e
lintian --pedantic --display-info --display-experimental --tag-display-limit 0 "$deb" \
  >"$scratch/lintian.out" 2>"$scratch/lintian.err"
status=$?
set -e
cat "$scratch/lintian.out"
grep -v -x 'running with root privileges is not recommended!' "$scratch/lintian.err" >&2 || true
# Status 0 with no tags, 2 when a tag at or above its fail level was shown, anything else is
# lintian itself failing.
if [ "$status" -ne 0 ] && [ "$status" -ne 2 ]; then
  echo "FAIL: lintian ended with status $status" >&2
  exit 1
fi
if grep -q -E '^[EW]: ' "$scratch/lintian.out"; then
  echo "FAIL: lintian reports errors or warnings on $(basename "$deb")" >&2
  exit 1
fi
echo "lintian: no errors or warnings on $(basename "$deb")"
