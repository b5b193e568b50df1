#!/usr/bin/env bash
# Runs every beginner program of bench/programs with `trevalin-run run` (virtual clock) and
# with CPython, checks that both print the same text, and prints the times side by side with
# the geometric mean of the ratios. A ratio below 1.0 means MiniPython was faster.
#
#   bench/compare_with_python.sh [BUILD_DIR]      (default build/release)
#
# PYTHON picks the interpreter to compare with (default Debian's /usr/bin/python3.11: another
# python3 on PATH may start far slower, which would flatter the whole-process ratios).
# REPEATS (default 5) is how many runs each time is the best of.
#
#   whole   both processes from start to end
#   work    MiniPython's time less its start-up (an empty program) against the program's time
#           inside CPython (perf_counter around runpy), so neither start-up counts
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
build="${1:-$here/../build/release}"
runner="$build/trevalin-run"
[[ -x "$runner" ]] || { echo "no $runner: build the release preset first" >&2; exit 2; }
python="${PYTHON:-/usr/bin/python3.11}"
repeats="${REPEATS:-5}"
# Big enough for every program here; the budget itself is not what is measured.
steps=1000000000

"$python" - "$here/programs" "$runner" "$steps" "$repeats" <<'PY'
import math, os, subprocess, sys, tempfile, time

programs, runner, steps, repeats = sys.argv[1], sys.argv[2], sys.argv[3], int(sys.argv[4])
python = sys.executable

def best_of(command):
    best = None
    for _ in range(repeats):
        start = time.perf_counter()
        subprocess.run(command, stdout=subprocess.DEVNULL, check=True)
        spent = time.perf_counter() - start
        best = spent if best is None or spent < best else best
    return best

WORK = r'''
import contextlib, io, runpy, sys, time
best = None
for _ in range(int(sys.argv[2])):
    start = time.perf_counter()
    with contextlib.redirect_stdout(io.StringIO()):
        runpy.run_path(sys.argv[1], run_name="__main__")
    spent = time.perf_counter() - start
    best = spent if best is None or spent < best else best
print(f"{best:.6f}")
'''

with tempfile.NamedTemporaryFile("w", suffix=".json", delete=False) as empty:
    empty.write("[]")
startup = best_of([runner, "run", empty.name])
os.unlink(empty.name)

version = "python" + ".".join(map(str, sys.version_info[:3]))
print(f"{'program':<16} {'minipython':>11} {version:>13} {'whole':>7} {'work':>7}")
status = 0
whole_ratios, work_ratios = [], []
for name in sorted(f[:-5] for f in os.listdir(programs) if f.endswith(".json")):
    json_file = os.path.join(programs, name + ".json")
    py_file = os.path.join(programs, name + ".py")
    ours_command = [runner, "run", "--max-steps", steps, json_file]
    ours = subprocess.run(ours_command, capture_output=True, text=True).stdout
    theirs = subprocess.run([python, py_file], capture_output=True, text=True).stdout
    if ours != theirs:
        print(f"{name}: the outputs differ: {ours!r} vs {theirs!r}", file=sys.stderr)
        status = 1
    t_ours = best_of(ours_command)
    t_py = best_of([python, py_file])
    work_py = float(subprocess.run([python, "-c", WORK, py_file, str(repeats)],
                                   capture_output=True, text=True, check=True).stdout)
    whole = t_ours / t_py
    work = max(t_ours - startup, 1e-6) / work_py
    whole_ratios.append(whole)
    work_ratios.append(work)
    print(f"{name:<16} {t_ours:>10.3f}s {t_py:>12.3f}s {whole:>7.2f} {work:>7.2f}")

def geomean(values):
    return math.exp(sum(math.log(v) for v in values) / len(values))

print(f"{'geometric mean':<16} {'':>11} {'':>13} {geomean(whole_ratios):>7.2f} "
      f"{geomean(work_ratios):>7.2f}")
print(f"work: MiniPython less its start-up ({startup:.3f}s) against the program timed inside "
      f"{version}")
sys.exit(status)
PY
