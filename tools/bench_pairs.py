#!/usr/bin/env python3
"""Nodes per second of two builds of tolvarin-bench, side by side.

    tools/bench_pairs.py OLD_BUILD_DIR NEW_BUILD_DIR [--depth D] [--pairs N] [--core C]

Runs OLD_BUILD_DIR/tolvarin-bench D and NEW_BUILD_DIR/tolvarin-bench D in
turn, N times each, both pinned to core C with taskset, and prints the
medians of both rates and their ratio: by the bench's own clock (its
"Nodes/second", whole milliseconds) and by the processor time the kernel
charged each run (user and system), which leaves out the time another
process held the core. Both builds must search the same nodes.

Wall-clock figures: compare them only within one run, as ratios.
"""
import argparse
import os
import statistics
import subprocess
import sys


def run(build, depth, core):
    """One bench run: (nodes, nodes per wall second, nodes per processor second)."""
    proc = subprocess.Popen(["taskset", "-c", str(core), os.path.join(build, "tolvarin-bench"), str(depth)],
                            stdout=subprocess.PIPE, text=True)
    out = proc.stdout.read()
    _, status, usage = os.wait4(proc.pid, 0)
    if status != 0:
        sys.exit(f"{build}/tolvarin-bench exited with status {status}")
    # The totals come last: "Nodes searched  : 2263448" and "Nodes/second    : ...".
    pairs = (line.split(":", 1) for line in out.splitlines() if ":" in line)
    fields = {key.strip(): value for key, value in pairs}
    nodes = int(fields["Nodes searched"])
    return nodes, int(fields["Nodes/second"]), nodes / (usage.ru_utime + usage.ru_stime)


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("old")
    parser.add_argument("new")
    parser.add_argument("--depth", type=int, default=5)
    parser.add_argument("--pairs", type=int, default=30)
    parser.add_argument("--core", type=int, default=0)
    args = parser.parse_args()

    rates = {"old": [], "new": []}
    for _ in range(args.pairs):
        for name in ("old", "new"):
            rates[name].append(run(getattr(args, name), args.depth, args.core))
    nodes = {rates[name][0][0] for name in rates}
    if len(nodes) != 1:
        sys.exit(f"the builds search different trees: {sorted(nodes)} nodes")

    for label, column in (("wall clock", 1), ("processor time", 2)):
        old = statistics.median(r[column] for r in rates["old"])
        new = statistics.median(r[column] for r in rates["new"])
        pairs = [n[column] / o[column] for o, n in zip(rates["old"], rates["new"])]
        print(f"{label:15} old {old / 1e6:.2f} M  new {new / 1e6:.2f} M nodes/s  ratio {new / old:.3f}"
              f"  (pairs {min(pairs):.3f} to {max(pairs):.3f})")
    print(f"depth {args.depth}, {nodes.pop()} nodes, {args.pairs} pairs, core {args.core}")


if __name__ == "__main__":
    main()
