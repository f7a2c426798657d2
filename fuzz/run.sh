#!/bin/sh
# Builds the fuzz targets and runs them all at once, each for a while
# (default 60 s):
#   fuzz/run.sh [seconds] [build-dir]
# Corpora grow in <build-dir>/fuzz-corpus/<target>, started from
# fuzz/seeds/<target>/ and from what fuzz/seeds.sh makes of examples/; a
# crashing input lands in <build-dir>/fuzz-crashes/. Exits 1 when any
# target found one.
set -u
secs=${1:-60}
build=${2:-build-fuzz}
src=$(cd "$(dirname "$0")/.." && pwd)
cmake -S "$src" -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_COMPILER=clang++ \
  -DBUILD_TESTING=OFF -DROVANE_FUZZ=ON -DROVANE_WERROR="${WERROR:-OFF}" >/dev/null || exit 2
cmake --build "$build" -j "$(nproc 2>/dev/null || echo 2)" >/dev/null || exit 2
mkdir -p "$build/fuzz-crashes"
sh "$src/fuzz/seeds.sh" "$build/rovane" "$build/fuzz-corpus" || exit 2
pids=""
for bin in "$build"/fuzz/*_fuzz; do
  name=$(basename "$bin")
  corpus="$build/fuzz-corpus/$name"
  mkdir -p "$corpus"
  [ -d "$src/fuzz/seeds/$name" ] && cp -n "$src/fuzz/seeds/$name"/* "$corpus"/ 2>/dev/null
  case $name in
    run_fuzz | check_fuzz) dict=$src/fuzz/dict/site.dict ;;
    *) dict=$src/fuzz/dict/$name.dict ;;
  esac
  [ -f "$dict" ] && dict="-dict=$dict" || dict=""
  log="$build/fuzz-crashes/$name.log"
  ( "$bin" $dict -max_total_time="$secs" -max_len=8192 -timeout=10 -rss_limit_mb=2048 \
      -artifact_prefix="$build/fuzz-crashes/$name-" "$corpus" >"$log" 2>&1
    echo $? >"$log.status" ) &
  pids="$pids $!"
done
for pid in $pids; do wait "$pid"; done
failed=0
for bin in "$build"/fuzz/*_fuzz; do
  name=$(basename "$bin")
  log="$build/fuzz-crashes/$name.log"
  printf '%-24s ' "$name"
  if [ "$(cat "$log.status")" = 0 ]; then
    tail -n 3 "$log" | grep -o 'Done [0-9]* runs.*' || echo ok
  else
    echo "FAILED, see $log"
    failed=1
  fi
done
exit $failed
