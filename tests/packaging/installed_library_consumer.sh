#!/usr/bin/env bash
# installed_library_consumer.sh BUILD SOURCE WORK LIBDIR CXX VERSION
# Installs the library's packages (runtime and development) from the build tree into a staging
# folder, then configures, builds and runs a small program of a third party against it.
set -euo pipefail
build=$1 source=$2 work=$3 libdir=$4 cxx=$5 version=$6

rm -rf "$work" && mkdir -p "$work"
stage=$work/stage
for component in libunitlink libunitlink_udev libunitlink_dev; do
  DESTDIR=$stage cmake --install "$build" --prefix /usr --component $component >/dev/null
done
prefix=$stage/usr
test -f "$prefix/lib/udev/rules.d/70-vestrano.rules"

# unitlink.pc names the prefix installed to, in plain ${prefix} paths; the staging folder is
# pkg-config's system root.
pc=$prefix/$libdir/pkgconfig/unitlink.pc
grep -qx 'prefix=/usr' "$pc" && grep -qx "libdir=\${prefix}/$libdir" "$pc" &&
  grep -qx 'includedir=${prefix}/include' "$pc" || {
  cat "$pc"
  exit 1
}
export PKG_CONFIG_PATH=$prefix/$libdir/pkgconfig PKG_CONFIG_SYSROOT_DIR=$stage
include=$(pkg-config --cflags-only-I unitlink | xargs) && include=${include#-I}
library=$(pkg-config --libs-only-L unitlink | xargs) && library=${library#-L}
echo "pkg-config: $(pkg-config --cflags --libs unitlink)"
[ "$(realpath "$include")" = "$prefix/include" ]
[ "$(realpath "$library")" = "$prefix/$libdir" ]
[ "$(pkg-config --libs-only-l unitlink | xargs)" = "-lunitlink" ]
[ "$(pkg-config --modversion unitlink)" = "$version" ]

cmake -S "$source" -B "$work/build" -G Ninja -DCMAKE_CXX_COMPILER="$cxx" -DCMAKE_PREFIX_PATH="$prefix" \
  -DCMAKE_BUILD_TYPE=Release >"$work/configure.log" || { cat "$work/configure.log"; exit 1; }
cmake --build "$work/build" >"$work/build.log" || { cat "$work/build.log"; exit 1; }
# The program takes the staged library, not the build tree's.
export LD_LIBRARY_PATH=$prefix/$libdir
# (ldd's output is taken whole first: grep -q stopping early would break the pipe under pipefail)
linked=$(ldd "$work/build/consumer")
grep -q "=> $prefix/$libdir/libunitlink.so.1 " <<<"$linked" || {
  echo "$linked"
  exit 1
}
"$work/build/consumer" "$version"
