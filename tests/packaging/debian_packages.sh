#!/usr/bin/env bash
# debian_packages.sh [WORK]: the Debian packages built from a clean copy of the source tree with
# `dpkg-buildpackage -us -uc -b` (the distribution's flags, debhelper's -dbgsym packages), then
# every package checked by lintian and the library's exported symbols against its symbols file
# (dh_makeshlibs fails the build on a symbol gone missing). Run by .ci/run; it builds the whole
# tree once more, so it is no ctest entry. WORK defaults to /tmp/vestrano-deb.
set -euo pipefail
source=$(cd "$(dirname "$0")/../.." && pwd)
work=${1:-/tmp/vestrano-deb}

for tool in dpkg-buildpackage dh lintian; do
  command -v $tool >/dev/null || { echo "debian_packages: $tool is missing (run scripts/bootstrap)" >&2; exit 1; }
done

# A clean copy: the files git knows (with the working tree's changes), else the tree without its
# build folders.
rm -rf "$work" && mkdir -p "$work/vestrano"
if git -C "$source" rev-parse --is-inside-work-tree >/dev/null 2>&1; then
  git -C "$source" ls-files -z --cached --others --exclude-standard |
    (cd "$source" && xargs -0 cp --parents -t "$work/vestrano" 2>/dev/null || true)
else
  (cd "$source" && tar --exclude='./build*' --exclude=./.git -cf - .) | tar -xf - -C "$work/vestrano"
fi

cd "$work/vestrano"
started=$SECONDS
dpkg-buildpackage -us -uc -b -j"$(nproc)" >"$work/build.log" 2>&1 || {
  tail -n 80 "$work/build.log"
  echo "debian_packages: dpkg-buildpackage failed (whole log: $work/build.log)"
  exit 1
}
echo "dpkg-buildpackage: $((SECONDS - started)) s"
cd "$work"

mapfile -t debs < <(find "$work" -maxdepth 1 -name '*.deb' | sort)
names=$(for d in "${debs[@]}"; do dpkg-deb -f "$d" Package; done | sort | tr '\n' ' ')
echo "packages: $names"
expected="libunitlink-dev libunitlink-udev libunitlink1 libunitlink1-dbgsym unitctl unitctl-dbgsym vestrano vestrano-dbgsym "
[ "$names" = "$expected" ] || { echo "expected $expected"; exit 1; }
for d in "${debs[@]}"; do echo "$(basename "$d"): $(stat -c %s "$d") bytes"; done

# The flags of dpkg-buildflags reached the compiler: the map of the build path is in every
# compile line.
grep -q -- '-ffile-prefix-map=' "$work/build.log" && grep -q -- '-Werror=format-security' "$work/build.log" || {
  echo "debian_packages: the compile lines lack dpkg-buildflags' flags"
  exit 1
}

# SOURCE_DATE_EPOCH came from debian/changelog: no file in a package is newer than its entry.
stamp=$(TZ=UTC date -d "@$(dpkg-parsechangelog -l "$work/vestrano/debian/changelog" -S Timestamp)" '+%Y-%m-%d %H:%M')
for d in "${debs[@]}"; do
  newer=$(TZ=UTC dpkg-deb -c "$d" | awk -v stamp="$stamp" '$4 " " $5 > stamp { print $6 }')
  [ -z "$newer" ] || { echo "debian_packages: $(basename "$d") holds files newer than $stamp: $newer"; exit 1; }
done

# Every tag is shown; errors fail.
lintian --fail-on error --pedantic --display-info "${debs[@]}" "$work"/*.changes
