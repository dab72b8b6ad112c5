#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Debian's package checker on the package: builds it with CPack from the build folder into a
# scratch folder and runs lintian on it. Any error or warning fails; the informational tags are
# printed for the log. Exits 77 (ctest: skipped) when lintian is not installed.
# Usage: check_lintian.sh CPACK BUILD_DIR VERSION
set -euo pipefail
cpack=$1
build=$2
version=$3

if ! command -v lintian >/dev/null; then
  echo "lintian is not installed (Debian package lintian, listed in scripts/packages.txt):" \
    "the package is not checked by it"
  exit 77
fi

scratch=$(mktemp -d "${TMPDIR:-/tmp}/polishsim-lintian.XXXXXX")
trap 'rm -rf "$scratch"' EXIT
deb=$scratch/pkg/polishsim_${version}_$(dpkg --print-architecture).deb
if ! (cd "$build" && "$cpack" -G DEB -B "$scratch/pkg" --config "$build/CPackConfig.cmake") \
  >"$scratch/cpack.log" 2>&1 || [ ! -f "$deb" ]; then
  cat "$scratch/cpack.log" >&2
  echo "FAIL: cpack -G DEB made no $(basename "$deb")" >&2
  exit 1
fi

# --pedantic and --display-info show every tag; only E: and W: fail. lintian warns on standard
# error when it runs as root (CI does); that line is no finding.
set +e
lintian --pedantic --display-info --display-experimental --no-tag-display-limit "$deb" \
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
