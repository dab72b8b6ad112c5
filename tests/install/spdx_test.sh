#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# scripts/spdx on a small tree of its own: which files get the licence line and in which comment
# form, what is left alone (data, build folders, fuzz corpora, files with a line already), that
# a second run changes nothing, and that --check fails exactly while a file lacks the line.
# Usage: spdx_test.sh SCRIPTS_SPDX
set -euo pipefail
spdx=$1
tree=$(mktemp -d "${TMPDIR:-/tmp}/polishsim-spdx.XXXXXX")
trap 'rm -rf "$tree"' EXIT
failures=0
fail() {
  echo "FAIL: $*" >&2
  failures=$((failures + 1))
}
line='SPDX-License-Identifier: GPL-3.0-or-later'

cd "$tree"
git init -q .
mkdir -p src scripts fuzz/corpus/ini build-release/gen tests/data translations
printf '#pragma once\nint f();\n' >src/a.h
printf '\xef\xbb\xbfint a = 1;\n' >src/bom.cpp
printf '// Other-Licence\n// SPDX-License-Identifier: MIT\nint m;\n' >src/mit.cpp
printf 'add_library(x a.cpp)\n' >src/CMakeLists.txt
printf '#!/usr/bin/env bash\necho run\n' >scripts/run && chmod +x scripts/run
printf '#!/usr/bin/env python3\nprint(1)\n' >scripts/tool && chmod +x scripts/tool
printf '.TH X 1\n' >src/x.1.in
printf 'int g;\n' >build-release/gen/g.cpp
printf '[OLKU]\nXL=0.1\n' >fuzz/corpus/ini/case.cpp
printf 'a,b\n1,2\n' >tests/data/values.csv
printf 'plain text\n' >tests/data/notes.txt
printf '<TS/>\n' >translations/x_en.ts
printf '/build*/\n' >.gitignore

if "$spdx" --check "$tree" >/dev/null 2>"$tree/check.err"; then
  fail "--check passed with files lacking the line"
fi
for f in src/a.h src/bom.cpp src/CMakeLists.txt scripts/run scripts/tool src/x.1.in; do
  grep -q -F "$f" "$tree/check.err" || fail "--check does not list $f"
done
for f in src/mit.cpp build-release/gen/g.cpp fuzz/corpus/ini/case.cpp tests/data/values.csv; do
  if grep -q -F "$f" "$tree/check.err"; then fail "--check lists $f"; fi
done

"$spdx" "$tree" >/dev/null
[ "$(sed -n 1p src/a.h)" = "// $line" ] || fail "a.h: $(sed -n 1p src/a.h)"
[ "$(sed -n 3p src/a.h)" = "#pragma once" ] || fail "a.h lost its first line"
[ "$(head -c 3 src/bom.cpp | od -An -tx1 | tr -d ' \n')" = efbbbf ] || fail "bom.cpp: mark moved"
grep -q -F "// $line" src/bom.cpp || fail "bom.cpp: no line"
[ "$(sed -n 1p src/CMakeLists.txt)" = "# $line" ] || fail "CMakeLists.txt"
[ "$(sed -n 1p scripts/run)" = "#!/usr/bin/env bash" ] || fail "run: shebang not first"
[ "$(sed -n 2p scripts/run)" = "# $line" ] || fail "run: line not second"
[ -x scripts/run ] || fail "run lost its mode"
[ "$(sed -n 2p scripts/tool)" = "# $line" ] || fail "python script"
[ "$(sed -n 1p src/x.1.in)" = ".\\\" $line" ] || fail "manual page: $(sed -n 1p src/x.1.in)"
[ "$(cat build-release/gen/g.cpp)" = "int g;" ] || fail "build folder touched"
[ "$(cat fuzz/corpus/ini/case.cpp)" = "$(printf '[OLKU]\nXL=0.1')" ] || fail "corpus touched"
[ "$(cat tests/data/values.csv)" = "$(printf 'a,b\n1,2')" ] || fail "data touched"
[ "$(cat translations/x_en.ts)" = "<TS/>" ] || fail "translation touched"
grep -q 'GPL' src/mit.cpp && fail "a file with its own licence line changed"
g++ -std=c++20 -fsyntax-only src/bom.cpp || fail "bom.cpp no longer compiles"

before=$(find . -path ./.git -prune -o -type f -exec md5sum {} + | sort)
"$spdx" "$tree" >/dev/null
after=$(find . -path ./.git -prune -o -type f -exec md5sum {} + | sort)
[ "$before" = "$after" ] || fail "a second run changed files"
"$spdx" --check "$tree" >/dev/null 2>&1 || fail "--check fails after the run"

[ "$failures" -eq 0 ] || exit 1
echo "spdx checks passed"
