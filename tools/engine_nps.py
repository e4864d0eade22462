#!/usr/bin/env python3
"""Nodes per second of several engines on one position at one depth.

    tools/engine_nps.py --fen FEN --depth D [--rounds R] [--core C] NAME=PROTOCOL:COMMAND ...

PROTOCOL is xboard, xboard-edit (for engines that set up positions only in
xboard's edit mode, white to move) or uci. Each round runs every engine once,
in turn, pinned to core C with taskset: a fresh process, the position, a
fixed-depth search ("sd" and "go", or "go depth"). The nodes are the
engine's own count at that depth, the time runs from "go" to its move.
Prints each engine's nodes, seconds and median nodes per second.
For example:

    tools/engine_nps.py --fen "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1" --depth 8 \\
        tolvarin=xboard:build/tolvarin 'gnuchess=uci:/usr/games/gnuchess -u' \\
        fairymax=xboard-edit:/usr/games/fairymax

Wall-clock figures: compare them only within one run, as ratios.
"""
import argparse
import os
import select
import shlex
import statistics
import subprocess
import time


class Engine:
    def __init__(self, command, core):
        self.proc = subprocess.Popen(["taskset", "-c", str(core)] + shlex.split(command), stdin=subprocess.PIPE,
                                     stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, bufsize=0)
        self.pending = b""

    def send(self, line):
        self.proc.stdin.write((line + "\n").encode())

    # Reads the raw pipe: a buffered reader would hide lines from select.
    def lines_until(self, done, limit=3600):
        lines = []
        end = time.time() + limit
        fd = self.proc.stdout.fileno()
        while time.time() < end:
            while b"\n" in self.pending:
                line, self.pending = self.pending.split(b"\n", 1)
                lines.append(line.decode(errors="replace").rstrip("\r"))
                if done(lines[-1]):
                    return lines
            if select.select([fd], [], [], 1)[0]:
                chunk = os.read(fd, 65536)
                if not chunk:
                    break
                self.pending += chunk
        raise RuntimeError("no answer; last lines:\n" + "\n".join(lines[-5:]))

    def quit(self):
        self.send("quit")
        self.proc.wait(timeout=10)


def edit_commands(fen):
    white, black = [], []
    for row, rank in enumerate(fen.split()[0].split("/")):
        file = 0
        for c in rank:
            if c.isdigit():
                file += int(c)
                continue
            (white if c.isupper() else black).append(c.upper() + "abcdefgh"[file] + str(8 - row))
            file += 1
    return ["edit", "#"] + white + ["c"] + black + ["."]


def xboard(command, core, fen, depth, edit):
    e = Engine(command, core)
    e.send("xboard")
    e.send("protover 2")
    time.sleep(1)  # some engines answer protover lazily
    e.send("new")
    e.send("force")
    for line in edit_commands(fen) if edit else ["setboard " + fen]:
        e.send(line)
    e.send("level 0 200 0")  # time enough for the depth
    e.send("sd %d" % depth)
    e.send("post")
    e.send("ping 1")
    e.lines_until(lambda l: l.startswith("pong"))
    start = time.time()
    e.send("go")
    lines = e.lines_until(lambda l: l.startswith("move "))
    seconds = time.time() - start
    e.quit()
    at_depth = [l.split() for l in lines if l.lstrip()[:1].isdigit() and len(l.split()) >= 4 and int(l.split()[0]) == depth]
    if not at_depth:
        raise RuntimeError(command + ": no thinking line at depth %d" % depth)
    return int(at_depth[-1][3]), seconds


def uci(command, core, fen, depth):
    e = Engine(command, core)
    e.send("uci")
    e.lines_until(lambda l: l == "uciok")
    e.send("setoption name OwnBook value false")
    e.send("position fen " + fen)
    e.send("isready")
    e.lines_until(lambda l: l == "readyok")
    time.sleep(0.5)  # GNU Chess answers isready before it has taken the position in
    start = time.time()
    e.send("go depth %d" % depth)
    lines = e.lines_until(lambda l: l.startswith("bestmove"))
    seconds = time.time() - start
    e.quit()
    nodes = [int(l.split()[l.split().index("nodes") + 1]) for l in lines if " nodes " in l]
    return nodes[-1], seconds


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--fen", required=True)
    parser.add_argument("--depth", type=int, required=True)
    parser.add_argument("--rounds", type=int, default=3)
    parser.add_argument("--core", type=int, default=0)
    parser.add_argument("engines", nargs="+", metavar="NAME=PROTOCOL:COMMAND")
    args = parser.parse_args()
    engines = []
    for entry in args.engines:
        name, rest = entry.split("=", 1)
        protocol, command = rest.split(":", 1)
        engines.append((name, protocol, command))
    results = {name: [] for name, _, _ in engines}
    for _ in range(args.rounds):
        for name, protocol, command in engines:
            if protocol == "uci":
                results[name].append(uci(command, args.core, args.fen, args.depth))
            else:
                results[name].append(xboard(command, args.core, args.fen, args.depth, protocol == "xboard-edit"))
    for name, runs in results.items():
        rate = statistics.median(nodes / seconds for nodes, seconds in runs)
        print("%-10s depth %d  nodes %s  seconds %s  median nodes/s %.0f" %
              (name, args.depth, sorted({n for n, _ in runs}), ["%.2f" % s for _, s in runs], rate))


if __name__ == "__main__":
    main()
