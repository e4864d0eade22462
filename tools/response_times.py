#!/usr/bin/env python3
"""How fast the engine leaves a search when a line arrives in analysis mode.

    tools/response_times.py ENGINE [--lines N] [--fen FEN] [--seed S]

Starts ENGINE, sets up FEN (a middlegame by default) and analyses it. Then,
N times (1000 by default), at a random moment 20 to 300 ms after the last
restart, sends "analyze", which stops the search and starts it afresh, and
times the arrival of the new search's first thinking line (depth 1, a few
hundred nodes): an upper bound of the time from the line's arrival to the
end of the old search, pipe included. After every tenth it also sends "."
and times the stat01 answer, which comes with the search still running.
Prints the median, 99th percentile and largest of each, in milliseconds.
Wall-clock figures: compare them only with runs made side by side.
"""
import argparse
import os
import random
import select
import statistics
import subprocess
import time

MIDDLEGAME = "r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1"


class Engine:
    def __init__(self, path):
        self.process = subprocess.Popen([path], stdin=subprocess.PIPE, stdout=subprocess.PIPE, bufsize=0)
        self.pending = b""

    def send(self, text):
        self.process.stdin.write(text.encode())

    def line(self, timeout=10.0):
        deadline = time.monotonic() + timeout
        while b"\n" not in self.pending:
            left = deadline - time.monotonic()
            if left <= 0 or not select.select([self.process.stdout], [], [], left)[0]:
                raise TimeoutError("no line within %.1f s" % timeout)
            chunk = os.read(self.process.stdout.fileno(), 65536)
            if not chunk:
                raise EOFError("the engine ended")
            self.pending += chunk
        line, self.pending = self.pending.split(b"\n", 1)
        return line.decode(errors="replace")

    def wait_for(self, test):
        while True:
            line = self.line()
            if test(line):
                return line

    def drain(self, seconds):
        """Reads whatever comes within `seconds`."""
        end = time.monotonic() + seconds
        while time.monotonic() < end:
            try:
                self.line(max(0.0, end - time.monotonic()))
            except TimeoutError:
                return


def summary(name, times):
    times = sorted(times)
    p99 = times[min(len(times) - 1, int(len(times) * 0.99))]
    print("%-22s %5d lines: median %6.2f ms, 99%% %6.2f ms, largest %6.2f ms"
          % (name, len(times), statistics.median(times), p99, times[-1]))


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("engine")
    parser.add_argument("--lines", type=int, default=1000)
    parser.add_argument("--fen", default=MIDDLEGAME)
    parser.add_argument("--seed", type=int, default=1)
    args = parser.parse_args()
    random.seed(args.seed)

    engine = Engine(args.engine)
    engine.send("new\nforce\nsetboard %s\nanalyze\n" % args.fen)
    engine.wait_for(lambda l: l.startswith("1 "))
    restarts, status = [], []
    for i in range(args.lines):
        engine.drain(random.uniform(0.02, 0.3))
        sent = time.monotonic()
        engine.send("analyze\n")
        engine.wait_for(lambda l: l.startswith("1 "))
        restarts.append((time.monotonic() - sent) * 1000)
        if i % 10 == 9:
            engine.drain(random.uniform(0.02, 0.3))
            sent = time.monotonic()
            engine.send(".\n")
            engine.wait_for(lambda l: l.startswith("stat01:"))
            status.append((time.monotonic() - sent) * 1000)
    engine.send("quit\n")
    engine.process.wait(timeout=5)
    summary("analyze (search ends)", restarts)
    summary(". (stat01)", status)


if __name__ == "__main__":
    main()
