#!/usr/bin/env bash
# quiet_standard_output.sh UNITCTL WORK
# The library is a guest in unitctl: its trace lines reach no output unless --verbose asks, and
# then the error output, never the standard output that carries the command's result.
set -euo pipefail
unitctl=$1 work=$2
rm -rf "$work" && mkdir -p "$work"
export XDG_STATE_HOME=$work/state XDG_CONFIG_HOME=$work/config XDG_DATA_HOME=$work/data HOME=$work
status=0
fail() { echo "FAIL: $*"; status=1; }

# A text configuration from the simulated unit; reading it back makes the library's parser
# trace ("Vestrano structure size ...").
"$unitctl" --simulate config export --format txt "$work/unit.txt" 2>/dev/null
for verbose in "" --verbose; do
  for command in "config show --from $work/unit.txt" "--simulate info" "--simulate config show"; do
    # shellcheck disable=SC2086
    "$unitctl" $verbose $command >"$work/out" 2>"$work/err" || fail "unitctl $verbose $command: exit $?"
    [ -s "$work/out" ] || fail "unitctl $verbose $command printed no result"
    if grep -q 'structure size\|Exporting Properties' "$work/out"; then
      fail "unitctl $verbose $command: trace lines on the standard output"
    fi
    traced=$(grep -c 'structure size\|Exporting Properties' "$work/err" || true)
    if [ -z "$verbose" ] && [ "$traced" != 0 ]; then fail "unitctl $command: trace lines without --verbose"; fi
    echo "unitctl $verbose $command: $traced trace lines on the error output"
  done
done
# With --verbose, the parser's trace of the file read reaches the error output.
"$unitctl" --verbose config show --from "$work/unit.txt" 2>&1 >/dev/null | grep -q 'structure size' ||
  fail "unitctl --verbose shows no trace line"
exit $status
