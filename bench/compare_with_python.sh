#!/usr/bin/env bash
# Runs every beginner program of bench/programs with `trevalin-run run` (virtual clock) and
# with python3, checks that both print the same text, and prints the wall times side by side.
# A ratio below 1.0 means MiniPython was faster.
#
#   bench/compare_with_python.sh [BUILD_DIR]      (default build/release)
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
build="${1:-$here/../build/release}"
runner="$build/trevalin-run"
[[ -x "$runner" ]] || { echo "no $runner: build the release preset first" >&2; exit 2; }
python="${PYTHON:-python3}"
repeats="${REPEATS:-3}"

# Best of $repeats wall-clock runs of a command, in seconds.
best_time() {
  local best=""
  for _ in $(seq "$repeats"); do
    local start end t
    start=$(date +%s.%N)
    "$@" > /dev/null
    end=$(date +%s.%N)
    t=$(echo "$end - $start" | bc -l)
    if [[ -z "$best" ]] || (( $(echo "$t < $best" | bc -l) )); then best=$t; fi
  done
  echo "$best"
}

# Start-up of each (an empty program), so the table also shows the time of the work alone.
empty="$(mktemp)"
echo '[]' > "$empty"
s_ours=$(best_time "$runner" run "$empty")
# Python's own time for the program alone, measured inside the interpreter (best of runs).
python_work() {
  "$python" - "$1" "$repeats" <<'PY'
import contextlib, io, runpy, sys, time
best = None
for _ in range(int(sys.argv[2])):
    start = time.perf_counter()
    with contextlib.redirect_stdout(io.StringIO()):
        runpy.run_path(sys.argv[1], run_name="__main__")
    spent = time.perf_counter() - start
    best = spent if best is None or spent < best else best
print(f"{best:.6f}")
PY
}
rm -f "$empty"

version="$("$python" -c 'import platform; print("python" + platform.python_version())')"
printf '%-16s %12s %12s %8s %12s\n' program minipython "$version" ratio "ratio-net"
status=0
for json in "$here"/programs/*.json; do
  name="$(basename "$json" .json)"
  py="$here/programs/$name.py"
  ours="$("$runner" run "$json")"
  theirs="$("$python" "$py")"
  if [[ "$ours" != "$theirs" ]]; then
    echo "$name: the outputs differ: '$ours' vs '$theirs'" >&2
    status=1
  fi
  t_ours=$(best_time "$runner" run "$json")
  t_py=$(best_time "$python" "$py")
  net_ours=$(echo "$t_ours - $s_ours" | bc -l)
  net_py=$(python_work "$py")
  printf '%-16s %11.3fs %11.3fs %8.2f %12.2f\n' "$name" "$t_ours" "$t_py" \
    "$(echo "$t_ours / $t_py" | bc -l)" "$(echo "$net_ours / $net_py" | bc -l)"
done
printf 'ratio-net: MiniPython without its start-up (%.3fs) against python3 timing the program inside itself\n' "$s_ours"
exit $status
