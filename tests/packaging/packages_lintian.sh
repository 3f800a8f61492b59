#!/usr/bin/env bash
# packages_lintian.sh BUILD OUT: the tree's Debian packages made into OUT and checked by lintian.
set -euo pipefail
build=$1 out=$2

if ! command -v lintian >/dev/null; then
  echo "SKIP: lintian is not installed (scripts/bootstrap installs it)"
  exit 77
fi

rm -rf "$out" && mkdir -p "$out"
cpack --config "$build/CPackConfig.cmake" -B "$out" >"$out/cpack.log" 2>&1 || {
  cat "$out/cpack.log"
  exit 1
}
mapfile -t debs < <(find "$out" -maxdepth 1 -name '*.deb' | sort)
names=$(for d in "${debs[@]}"; do dpkg-deb -f "$d" Package; done | sort | tr '\n' ' ')
echo "packages: $names"
[ "$names" = "libunitlink-dev libunitlink1 unitctl vestrano " ] || {
  echo "expected libunitlink-dev libunitlink1 unitctl vestrano"
  exit 1
}
for d in "${debs[@]}"; do echo "$(basename "$d"): $(stat -c %s "$d") bytes"; done

# Every tag is shown; errors fail the test.
exec lintian --fail-on error --pedantic --display-info "${debs[@]}"
