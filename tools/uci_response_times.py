#!/usr/bin/env python3
"""Response times of the engine in UCI mode, through a pipe.

    tools/uci_response_times.py ENGINE [SAMPLES]

Starts ENGINE, and SAMPLES times (200 unless given) starts "go infinite" on
a middlegame, waits a random 20-300 ms, sends "isready" and times the
"readyok", waits again, sends "stop" and times the "bestmove". Prints the
median and the largest of each, in milliseconds. Not a test: the figures
depend on the machine and its load.
"""
import os
import random
import select
import statistics
import subprocess
import sys
import time

MIDDLEGAME = "r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1"


class Engine:
    def __init__(self, command):
        self.process = subprocess.Popen([command], stdin=subprocess.PIPE, stdout=subprocess.PIPE, bufsize=0)
        self.pending = b""

    def send(self, line):
        self.process.stdin.write((line + "\n").encode())

    def await_line(self, word, limit=10.0):
        """Seconds since the call until a line starting with `word` came."""
        start = time.monotonic()
        while True:
            while b"\n" in self.pending:
                line, self.pending = self.pending.split(b"\n", 1)
                if line.startswith(word.encode()):
                    return time.monotonic()
            left = start + limit - time.monotonic()
            if left <= 0 or not select.select([self.process.stdout], [], [], left)[0]:
                raise RuntimeError("no " + word + " within %.0f s" % limit)
            data = os.read(self.process.stdout.fileno(), 65536)
            if not data:
                raise RuntimeError("the engine ended")
            self.pending += data


def main():
    engine = Engine(sys.argv[1])
    samples = int(sys.argv[2]) if len(sys.argv) > 2 else 200
    random.seed(1)
    engine.send("uci")
    engine.await_line("uciok")
    ready, stop = [], []
    for _ in range(samples):
        engine.send("position fen " + MIDDLEGAME)
        engine.send("go infinite")
        time.sleep(random.uniform(0.02, 0.3))
        sent = time.monotonic()
        engine.send("isready")
        ready.append((engine.await_line("readyok") - sent) * 1000)
        time.sleep(random.uniform(0.02, 0.3))
        sent = time.monotonic()
        engine.send("stop")
        stop.append((engine.await_line("bestmove") - sent) * 1000)
    engine.send("quit")
    engine.process.wait(10)
    for name, times in (("isready -> readyok", ready), ("stop -> bestmove", stop)):
        print("%-20s %d samples: median %.2f ms, largest %.2f ms" % (name, len(times), statistics.median(times),
                                                                    max(times)))


if __name__ == "__main__":
    main()
