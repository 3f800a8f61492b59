#!/usr/bin/env bash
# installed_tree.sh BUILD WORK LIBDIR
# `cmake --install` of the whole build tree to /usr/local, staged under WORK (a prefix whose
# libraries the dynamic linker does not find before ldconfig): the programs start from there, only the public API of the
# library is exported, nothing of the private Ardel library is installed but the library, and the
# desktop files pass their validators.
set -euo pipefail
build=$1 work=$2 libdir=$3

rm -rf "$work" && mkdir -p "$work"
prefix=$work/root/usr/local
DESTDIR=$work/root cmake --install "$build" --prefix /usr/local >"$work/install.log" || { cat "$work/install.log"; exit 1; }
status=0
fail() { echo "FAIL: $*"; status=1; }

# Found through their run path: no LD_LIBRARY_PATH, no ldconfig.
env -u LD_LIBRARY_PATH "$prefix/bin/unitctl" --version || fail "unitctl does not start from $prefix"
env -u LD_LIBRARY_PATH QT_QPA_PLATFORM=offscreen "$prefix/bin/vestrano" --version || fail "vestrano does not start from $prefix"
for program in unitctl vestrano; do
  found=$(env -u LD_LIBRARY_PATH ldd "$prefix/bin/$program" | sed -n 's/^\s*libunitlink.so.1 => \(\S*\) .*/\1/p')
  [ -n "$found" ] && [ "$(realpath "$found")" = "$(realpath "$prefix/$libdir/libunitlink.so.1")" ] ||
    fail "$program does not take the installed libunitlink: ${found:-not found}"
done

# Ardel is private to the program: its library only.
[ ! -e "$prefix/include/ardel" ] || fail "Ardel headers installed"
[ -z "$(find "$prefix" -name 'libArdel.so')" ] || fail "Ardel link name installed"

# The library's dynamic symbols: CUnitLink and namespace unitlink only, no private member.
exported=$(nm -D --defined-only -C "$prefix/$libdir/libunitlink.so.1" | cut -d' ' -f3-)
echo "libunitlink exports $(wc -l <<<"$exported") symbols"
foreign=$(grep -Ev '^(CUnitLink::|unitlink::|(typeinfo|typeinfo name|vtable) for unitlink::)' <<<"$exported" || true)
[ -z "$foreign" ] || fail "exported beside the API: $foreign"
private=$(grep -E '^CUnitLink::(CUnitLink|~CUnitLink|test[A-Z])' <<<"$exported" || true)
[ -z "$private" ] || fail "private members exported: $private"

share=$prefix/share
for size in 48 64 128 256; do
  png=$share/icons/hicolor/${size}x${size}/apps/vestrano.png
  if [ ! -f "$png" ]; then
    fail "no ${size}x${size} icon"
  elif [ "$(file -b "$png" | grep -o '[0-9]* x [0-9]*')" != "$size x $size" ]; then
    fail "$png is $(file -b "$png")"
  fi
done
if command -v desktop-file-validate >/dev/null; then
  desktop-file-validate "$share/applications/vestrano.desktop" || fail "desktop entry"
fi
if command -v appstreamcli >/dev/null; then
  appstreamcli validate --no-net "$share"/metainfo/*.metainfo.xml || fail "metainfo"
fi
grep -q 'application/x-vestrano-config' "$share/mime/packages/vestrano.xml" || fail "MIME type"
# The program looks for its translations at ../share/vestrano/translations from itself.
[ -f "$share/vestrano/translations/vestrano_de.qm" ] || fail "German translation not installed"
exit $status
