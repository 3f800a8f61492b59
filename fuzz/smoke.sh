#!/usr/bin/env bash
# Runs every fuzz target for a few seconds in a clang build of its own.
#   smoke.sh <source folder> <build folder>
# FUZZ_SECONDS sets the run time per target (default 5); VESTRANO_BUILD_LOCK names a lock file
# that the build waits for. Exits 77 (skipped) when clang or its libFuzzer runtime is missing.
set -euo pipefail

src=${1:?source folder}
build=${2:?build folder}
seconds=${FUZZ_SECONDS:-5}
targets=(fuzz_parse_config fuzz_template_codec)

if ! command -v clang++ >/dev/null || ! command -v clang >/dev/null; then
  echo "fuzz smoke: clang not found, skipped"
  exit 77
fi
mkdir -p "$build"
probe="$build/probe"
printf 'extern "C" int LLVMFuzzerTestOneInput(const unsigned char*, unsigned long) { return 0; }\n' > "$probe.cpp"
if ! clang++ -fsanitize=fuzzer,address,undefined "$probe.cpp" -o "$probe" 2>"$probe.log"; then
  echo "fuzz smoke: clang's libFuzzer runtime is missing, skipped"
  exit 77
fi

cmake -S "$src" -B "$build" -G Ninja \
  -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
  -DVESTRANO_FUZZ=ON -DVESTRANO_BUILD_TESTS=OFF -DVESTRANO_BUILD_BENCH=OFF \
  -DCMAKE_DISABLE_FIND_PACKAGE_Qt6=ON >"$build/configure.log"
build_cmd=(ninja -C "$build" -j2 "${targets[@]}")
if [ -n "${VESTRANO_BUILD_LOCK:-}" ]; then build_cmd=(flock "$VESTRANO_BUILD_LOCK" "${build_cmd[@]}"); fi
"${build_cmd[@]}" >"$build/build.log"

for target in "${targets[@]}"; do
  corpus="$build/corpus/$target"
  mkdir -p "$corpus"
  cp -n "$src/fuzz/corpus/$target"/* "$corpus"/ 2>/dev/null || true
  log="$build/$target.log"
  echo "fuzz smoke: $target for ${seconds}s"
  status=0
  "$build/fuzz/$target" -max_total_time="$seconds" -print_final_stats=1 "$corpus" >"$log" 2>&1 || status=$?
  grep -E "^stat::(number_of_executed_units|peak_rss_mb)" "$log" || true
  if [ "$status" -ne 0 ]; then
    tail -n 60 "$log"
    echo "fuzz smoke: $target failed ($status)"
    exit 1
  fi
done
echo "fuzz smoke: all targets passed"
