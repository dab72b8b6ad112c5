#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The package lists of scripts/ say what debian/control says: scripts/packages-build.txt is
# Build-Depends without the <!nocheck> ones (debhelper-compat is debhelper's) plus the tools of
# dpkg-buildpackage itself (build-essential, dpkg-dev); every <!nocheck> one is in the tests' or
# the run's list; the run's list is what Depends names by hand. So scripts/package, which
# installs the build's list alone, can build the package, and scripts/setup installs the rest.
# Usage: check_package_lists.sh SOURCE_DIR
set -euo pipefail
source_dir=$1
control=$source_dir/debian/control
failures=0
fail() {
  echo "FAIL: $*" >&2
  failures=$((failures + 1))
}

# The value of a field of debian/control (folded lines joined), one package a line, each
# "NAME" or "NAME !nocheck" without versions or architectures.
field() {
  awk -v name="$1" '
    /^[^ \t#][^:]*:/ { keep = (index($0, name ":") == 1); sub(/^[^:]*:/, "") }
    keep { printf "%s ", $0 }' "$control" |
    tr ',' '\n' | sed -E 's/\([^)]*\)//g; s/\[[^]]*\]//g; s/[<>]//g; s/^ +//; s/ +$//; s/ +/ /g' |
    grep -v -E '^$|^\$\{'
}
list() { grep -v -E '^\s*(#|$)' "$source_dir/scripts/packages-$1.txt" | sort -u; }

build_deps=$( (field Build-Depends | grep -v '!nocheck' | sed 's/^debhelper-compat$/debhelper/'
  printf '%s\n' build-essential dpkg-dev) | sort -u)
if [ "$build_deps" != "$(list build)" ]; then
  diff <(echo "$build_deps") <(list build) >&2 || true
  fail "scripts/packages-build.txt (right) is not debian/control's Build-Depends (left)"
fi
while read -r name _; do
  list test | grep -q -x -F "$name" || list run | grep -q -x -F "$name" ||
    fail "the <!nocheck> build dependency $name is in neither scripts/packages-test.txt nor packages-run.txt"
done < <(field Build-Depends | grep '!nocheck')
if [ "$(field Depends | sort -u)" != "$(list run)" ]; then
  fail "scripts/packages-run.txt ($(list run | tr '\n' ' ')) is not what debian/control's Depends names ($(field Depends | tr '\n' ' '))"
fi
# No package in two lists, so each says on its own what its part needs.
duplicates=$(for l in build run test dev; do list "$l"; done | sort | uniq -d)
[ -z "$duplicates" ] || fail "packages in more than one list: $duplicates"

if [ "$failures" -gt 0 ]; then
  exit 1
fi
echo "package lists agree with debian/control"
