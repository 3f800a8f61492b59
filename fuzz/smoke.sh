#!/usr/bin/env bash
# Runs every fuzz target for a few seconds in a clang build of its own.
#   smoke.sh <source folder> <build folder>
# FUZZ_SECONDS sets the run time per target (default 5); FUZZ_JOBS how many targets run at once
# (default 1: each run's budget is wall time, so two at a time halve the smoke's wall time and
# keep every target's budget); VESTRANO_BUILD_LOCK names a lock file that the build waits for;
# SMOKE_PREBUILT=1 runs targets that the normal build already made. Exits 77 (skipped) when
# clang or its libFuzzer runtime is missing.
set -euo pipefail

src=${1:?source folder}
build=${2:?build folder}
seconds=${FUZZ_SECONDS:-5}
jobs=${FUZZ_JOBS:-1}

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

if [ "${SMOKE_PREBUILT:-0}" != 1 ]; then
generator=()
if command -v ninja >/dev/null; then generator=(-G Ninja); fi
cmake -S "$src" -B "$build" "${generator[@]}" \
  -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
  -DVESTRANO_FUZZ=ON -DVESTRANO_BUILD_TESTS=OFF -DVESTRANO_BUILD_BENCH=OFF \
  -DVESTRANO_BUILD_GUI=OFF >"$build/configure.log" 2>&1 || {
  tail -n 40 "$build/configure.log"
  echo "fuzz smoke: configure failed"
  exit 1
}
build_cmd=(cmake --build "$build" --parallel 2 --target fuzz_targets)
if [ -n "${VESTRANO_BUILD_LOCK:-}" ]; then build_cmd=(flock "$VESTRANO_BUILD_LOCK" "${build_cmd[@]}"); fi
"${build_cmd[@]}" >"$build/build.log" 2>&1 || {
  tail -n 40 "$build/build.log"
  echo "fuzz smoke: build failed"
  exit 1
}
fi

# One target for `seconds` from its seeds; its exit status goes to <target>.status.
run_target() {
  local binary=$1 target corpus status=0
  target=$(basename "$binary")
  corpus="$build/corpus/$target"
  mkdir -p "$corpus"
  cp -n "$src/fuzz/corpus/$target"/* "$corpus"/ 2>/dev/null || true
  "$binary" -max_total_time="$seconds" -print_final_stats=1 -artifact_prefix="$build/$target-" "$corpus" \
    >"$build/$target.log" 2>&1 || status=$?
  echo "$status" >"$build/$target.status"
}

targets=()
for binary in "$build"/fuzz/fuzz_*; do
  [ -f "$binary" ] && [ -x "$binary" ] || continue
  targets+=("$binary")
  echo "fuzz smoke: $(basename "$binary") for ${seconds}s"
  rm -f "$build/$(basename "$binary").status"
  run_target "$binary" &
  while [ "$(jobs -rp | wc -l)" -ge "$jobs" ]; do wait -n || true; done
done
wait

for binary in "${targets[@]}"; do
  target=$(basename "$binary")
  log="$build/$target.log"
  status=$(cat "$build/$target.status" 2>/dev/null || echo 1)
  echo "fuzz smoke: $target"
  grep -E "^stat::(number_of_executed_units|peak_rss_mb)" "$log" || true
  if [ "$status" -ne 0 ]; then
    tail -n 60 "$log"
    echo "fuzz smoke: $target failed ($status)"
    exit 1
  fi
done
echo "fuzz smoke: all targets passed"
