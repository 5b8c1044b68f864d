#!/usr/bin/env bash
# The browser build's headless game under node plays exactly as the native one: for each case the
# trace and every file the run leaves in its data directory are the same, byte for byte.
#   tests/web/sim-matches-native.sh NATIVE_BRIMVALE BRIMVALE_SIM_JS
set -euo pipefail
native=$1
sim_js=$2
here="$(cd "$(dirname "$0")" && pwd)"
remote="file://$(cd "$here/../.." && pwd)/share/brimvale/remote"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# script  seed  level the save starts at (-: none, a first start)
cases=(
  "autopilot 1 -"
  "autopilot 7 40"
  "autopilot 2 120"
  "offers 4 -"
  "network 4 1"
  "network 9 60"
)

# A save record at `level`: the one a first start writes, with its level changed.
echo "wait 0.1" > "$work/start.sim"
"$native" sim --data-dir "$work/fresh" --script "$work/start.sim" --remote-host "$remote" > /dev/null
"$native" save dump --data-dir "$work/fresh" > "$work/fresh.json"

passed=0 failed=0
for c in "${cases[@]}"; do
  read -r script seed level <<< "$c"
  name="$script seed $seed level $level"
  : > "$work/case.sim"
  [ "$level" = - ] || node -e 'const r = JSON.parse(require("fs").readFileSync(process.argv[1])); r.currentLevel = +process.argv[2];
           process.stdout.write("save " + JSON.stringify(r) + "\n")' "$work/fresh.json" "$level" > "$work/case.sim"
  cat "$here/sims/$script.sim" >> "$work/case.sim"
  # Both runs use the same data directory path, which the trace names.
  ok=1
  for side in native web; do
    rm -rf "$work/data"
    mkdir "$work/data"
    if [ $side = native ]; then run=("$native"); else run=(node "$sim_js"); fi
    if ! "${run[@]}" sim --script "$work/case.sim" --seed "$seed" --data-dir "$work/data" --remote-host "$remote" \
           > "$work/$side.trace" 2> "$work/$side.err"; then
      echo "FAIL $name: the $side run failed: $(tail -n 3 "$work/$side.err")"
      ok=0
    fi
    # The attribution SDK stamps its events with the wall clock.
    [ -f "$work/data/attribution-events.jsonl" ] && sed -i 's/"time":"[^"]*"/"time":"-"/' "$work/data/attribution-events.jsonl"
    rm -rf "$work/$side"
    mv "$work/data" "$work/$side"
  done
  if ! cmp -s "$work/native.trace" "$work/web.trace"; then
    echo "FAIL $name: the traces differ:"
    diff "$work/native.trace" "$work/web.trace" | head -n 6 | cut -c1-300
    ok=0
  fi
  if ! diff -r "$work/native" "$work/web" > "$work/files.diff"; then
    echo "FAIL $name: the data directories differ:"
    head -n 6 "$work/files.diff"
    ok=0
  fi
  if [ $ok = 1 ]; then
    echo "ok   $name ($(wc -l < "$work/native.trace") trace lines; $(ls "$work/native" | tr '\n' ' '))"
    passed=$((passed + 1))
  else
    failed=$((failed + 1))
  fi
done
echo "web sim: $passed passed, $failed failed"
[ $failed = 0 ]
