#!/usr/bin/env python3
"""Counts the pondering of an engine in an xboard debug log (-debug): how
often it pondered after its move, and how often the opponent then played the
reply it pondered on (a hit).

    tools/ponder_hits.py DEBUG-LOG [first|second]

The engine shows the reply as the first move of its thinking lines while it
ponders; the first such line after each of its moves tells the reply, and the
next move xboard sends it tells whether the opponent played it. Prints
"pondered N, hits H (P %)"; exits 1 when the engine never pondered.
"""
import re
import sys


def ponder_counts(path, engine="first"):
    thinking = re.compile(r"^\d+ <%s\s*: (\d+) -?\d+ \d+ \d+ (\S+)" % engine)
    engine_move = re.compile(r"^\d+ <%s\s*: move (\S+)" % engine)
    sent = re.compile(r"^\d+ >%s\s*: ([a-h][1-8][a-h][1-8][qrbn]?)$" % engine)
    pondered = hits = 0
    expecting = None  # after the engine's move: None, "" (no line yet), or the reply
    for line in open(path, encoding="utf-8", errors="replace"):
        line = line.rstrip("\n")
        if engine_move.match(line):
            expecting = ""
            continue
        m = thinking.match(line)
        if m and expecting == "":
            expecting = m.group(2)
            pondered += 1
            continue
        m = sent.match(line)
        if m and expecting is not None:
            if expecting and m.group(1) == expecting:
                hits += 1
            expecting = None
    return pondered, hits


def main():
    engine = sys.argv[2] if len(sys.argv) > 2 else "first"
    pondered, hits = ponder_counts(sys.argv[1], engine)
    share = 100.0 * hits / pondered if pondered else 0.0
    print(f"pondered {pondered}, hits {hits} ({share:.0f} %)")
    return 0 if pondered else 1


if __name__ == "__main__":
    sys.exit(main())
