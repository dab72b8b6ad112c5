#!/bin/sh
# SPDX-License-Identifier: GPL-3.0-or-later
# A sweep over tool radii with polishsim-batch: one result folder per radius, without pressure
# weighting. Usage: tool-radius-sweep.sh [OUTPUT_FOLDER]   (default: sweep)
set -eu
out=${1:-sweep}
status=0
for r in 0.20 0.25 0.30 0.35 0.40 0.45 0.50; do
  if polishsim-batch --set TL="$r" --set PP_FLG=0 --set RP_FLG=0 --out "$out/tl-$r"; then
    echo "TL=$r: $out/tl-$r"
  else
    rc=$?
    echo "TL=$r: exit $rc" >&2
    status=1
  fi
done
exit $status
