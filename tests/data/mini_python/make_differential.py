#!/usr/bin/env python3
"""Writes differential.json: expected results computed by CPython 3.11 for the families of
operations where our interpreter and Python agree (see differential_test.cpp for the list of
behaviours that differ on purpose and are left out). Run once; the output is committed, so
the tests need no Python.

    python3 tests/data/mini_python/make_differential.py > tests/data/mini_python/differential.json
"""
import json
import operator
import random
import sys

INT64_MIN, INT64_MAX = -2**63, 2**63 - 1
rng = random.Random(20240611)

# Letters a learner meets: ASCII and Latin-1, with a few blanks Python and we both strip.
# \x1c-\x1f are left out: Python counts them as white space, Unicode does not.
ALPHABET = "abcXYZ019 ,-\t\náéíóúñÑüßÿµçÀÉ\xa0"


def enc(v):
    if isinstance(v, bool):
        return ["b", v]
    if isinstance(v, int):
        assert INT64_MIN <= v <= INT64_MAX
        return ["i", v]
    if isinstance(v, float):
        return ["f", repr(v)]
    if isinstance(v, str):
        return ["s", v]
    if isinstance(v, list):
        return ["l", [enc(x) for x in v]]
    if isinstance(v, tuple):
        return ["t", [enc(x) for x in v]]
    if v is None:
        return ["none"]
    raise TypeError(v)


cases = []
OPS = {"+": operator.add, "-": operator.sub, "*": operator.mul, "/": operator.truediv,
       "//": operator.floordiv, "%": operator.mod, "==": operator.eq, "!=": operator.ne,
       "<": operator.lt, ">": operator.gt, "<=": operator.le, ">=": operator.ge}


def add(family, op, args, result):
    cases.append({"f": family, "op": op, "a": [enc(a) for a in args], "r": enc(result)})


def in_range(v):
    return not isinstance(v, int) or INT64_MIN <= v <= INT64_MAX


def some_int():
    return rng.choice([
        rng.randint(-20, 20),
        rng.randint(-10**6, 10**6),
        rng.randint(-2**31, 2**31),
        rng.randint(-2**62, 2**62),
        rng.choice([0, 1, -1, 2**53, 2**53 + 1, -2**53 - 1, INT64_MAX, INT64_MIN]),
    ])


def some_float():
    # Python prints these the way we do: no exponent between 1e-4 and 1e16.
    return rng.choice([
        round(rng.uniform(-1000, 1000), rng.randint(0, 6)),
        rng.uniform(-1, 1),
        float(rng.randint(-100, 100)),
        rng.choice([0.0, -0.0, 0.5, 0.1, 0.2, 0.3, 9007199254740992.0, 1e15]),
    ])


def some_text(max_len=8):
    return "".join(rng.choice(ALPHABET) for _ in range(rng.randint(0, max_len)))


# --- integer and mixed arithmetic, in range --------------------------------------------------
while sum(1 for c in cases if c["f"] == "arith") < 300:
    op = rng.choice(["+", "-", "*", "/", "//", "%", "**", "+f", "-f", "*f", "/f"])
    if op in ("+", "-", "*"):
        a, b = some_int(), some_int()
        if op == "*" and rng.random() < 0.7:
            a, b = rng.randint(-10**9, 10**9), rng.randint(-10**9, 10**9)
        r = OPS[op](a, b)
    elif op == "/":
        a, b = rng.randint(-2**53, 2**53), rng.choice([rng.randint(-1000, 1000), rng.randint(-2**53, 2**53)])
        if b == 0:
            continue
        r = a / b
    elif op in ("//", "%"):
        # Only where truncation and flooring agree: a >= 0 and b > 0.
        a, b = abs(some_int()) if rng.random() < 0.5 else rng.randint(0, 100), rng.choice([rng.randint(1, 50), rng.randint(1, 2**62)])
        if a > INT64_MAX:
            continue
        r = OPS[op](a, b)
    elif op == "**":
        a, b = rng.randint(-12, 12), rng.randint(0, 20)
        r = a ** b
    else:
        a, b = rng.choice([(some_int() % 10**6, some_float()), (some_float(), some_float()), (some_float(), rng.randint(-1000, 1000))])
        if op == "/f" and b == 0:
            continue
        op = op[0]
        r = OPS[op](a, b)
    if not in_range(r):
        continue
    if isinstance(r, float) and r != 0 and not (1e-4 <= abs(r) < 1e16):
        continue
    add("arith", op, [a, b], r)

# --- comparisons -----------------------------------------------------------------------------
pool = lambda: rng.choice([some_int(), some_float(), some_text(4), rng.choice([2**53 + 1, 2.0**53, INT64_MAX, 2.0**63, -2.0**63, INT64_MIN])])
while sum(1 for c in cases if c["f"] == "compare") < 250:
    a, b = pool(), pool()
    if rng.random() < 0.3:
        b = a if rng.random() < 0.5 else (float(a) if isinstance(a, int) and abs(a) < 2**60 else b)
    op = rng.choice(["==", "!=", "<", ">", "<=", ">="])
    numeric = lambda v: isinstance(v, (int, float))
    if op not in ("==", "!=") and not ((numeric(a) and numeric(b)) or (isinstance(a, str) and isinstance(b, str))):
        continue
    r = OPS[op](a, b)
    add("compare", op, [a, b], r)

# --- slicing ---------------------------------------------------------------------------------
bounds = list(range(-7, 8)) + [None, None, -100, 100]
for _ in range(150):
    seq = rng.choice([some_text(6), [rng.randint(0, 9) for _ in range(rng.randint(0, 6))],
                      tuple(rng.randint(0, 9) for _ in range(rng.randint(0, 6)))])
    s, e = rng.choice(bounds), rng.choice(bounds)
    add("slice", "slice", [seq, s, e], seq[s:e])

# --- sorted, min, max, sum -------------------------------------------------------------------
def number_list():
    kind = rng.choice(["int", "float", "mixed"])
    n = rng.randint(1, 8)
    if kind == "int":
        return [some_int() for _ in range(n)]
    if kind == "float":
        return [some_float() for _ in range(n)]
    return [rng.choice([rng.randint(-5, 5), float(rng.randint(-5, 5)), some_float()]) for _ in range(n)]

for _ in range(80):
    items = number_list() if rng.random() < 0.6 else [some_text(4) for _ in range(rng.randint(0, 7))]
    add("sorted", "sorted", [items], sorted(items))
for _ in range(60):
    items = number_list()
    add("minmax", "max", [items], max(items))
    add("minmax", "min", [items], min(items))
    if len(items) >= 2:
        add("minmax", "max*", items, max(*items))
        add("minmax", "min*", items, min(*items))
for _ in range(60):
    items = rng.choice([[rng.randint(-10**12, 10**12) for _ in range(rng.randint(0, 8))], number_list()])
    r = sum(items)
    if isinstance(r, float) and r != 0 and not (1e-4 <= abs(r) < 1e16):
        continue
    add("sum", "sum", [tuple(items) if rng.random() < 0.3 else items], r)

# --- text methods on ASCII and Latin-1 ---------------------------------------------------------
for _ in range(200):
    text = some_text(10)
    op = rng.choice(["upper", "lower", "strip", "split", "split_sep", "join", "replace"])
    if op in ("upper", "lower", "strip", "split"):
        add("method", op, [text], getattr(text, op)())
    elif op == "split_sep":
        sep = rng.choice([",", "-", " ", "a", "ab", "\n", "ñ"])
        add("method", "split", [text, sep], text.split(sep))
    elif op == "join":
        glue = rng.choice(["", "-", ", ", "ñ"])
        parts = [some_text(3) for _ in range(rng.randint(0, 4))]
        add("method", "join", [glue, parts if rng.random() < 0.7 else tuple(parts)], glue.join(parts))
    else:
        old = rng.choice(["a", "aa", "ñ", " ", "ab", "x"])
        new = rng.choice(["", "b", "ÑÑ", "-"])
        text = text + old * rng.randint(0, 3)
        add("method", "replace", [text, old, new], text.replace(old, new))

# One case per line, so a diff of a regenerated file stays readable.
sys.stdout.write('{"python": %s, "cases": [\n' % json.dumps(sys.version.split()[0]))
sys.stdout.write(",\n".join(json.dumps(c, ensure_ascii=False) for c in cases))
sys.stdout.write("\n]}\n")
