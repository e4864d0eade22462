#!/usr/bin/env python3
"""Plays the engine at a strength level against an opponent in fastchess and
reports the engine's score with its error bar.

    tools/strength_match.py ENGINE --elo 1600 --stockfish 1600 --games 60
    tools/strength_match.py ENGINE --elo 1000 --self 1200 --games 100
    tools/strength_match.py ENGINE --stockfish 1800 --games 40      # full strength

--elo sets the engine's UCI_LimitStrength and UCI_Elo (without it the engine
plays at full strength). The opponent is Stockfish with UCI_LimitStrength and
the given UCI_Elo, or the engine itself at the level --self gives. Games are
played in pairs from the openings file, each opening with both colours, at
10+0.1 s, four at once, pinned to cores 0-11 (the machine is shared: keep the
others for the pinned speed measurements). The score is the engine's points
per game with the 95 % error bar of the pair results; the PGN and fastchess's
own output are kept in --out.
"""
import argparse
import math
import os
import re
import subprocess
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
FASTCHESS = "/root/.cache/fastchess-74deac2/fastchess"
STOCKFISH = "/usr/games/stockfish"


def engine_args(name, command, elo, overhead=None):
    args = ["-engine", f"cmd={command}", f"name={name}"]
    if overhead is not None:
        args.append(f"option.Move Overhead={overhead}")
    if elo is not None:
        args += ["option.UCI_LimitStrength=true", f"option.UCI_Elo={elo}"]
    return args


def pair_scores(pgn, name):
    """The engine's points of each game, in the order played, from the PGN."""
    scores = []
    white = black = None
    for line in open(pgn, encoding="utf-8", errors="replace"):
        m = re.match(r'\[(White|Black|Result) "([^"]*)"\]', line)
        if not m:
            continue
        tag, value = m.groups()
        if tag == "White":
            white = value
        elif tag == "Black":
            black = value
        else:
            points = {"1-0": 1.0, "0-1": 0.0, "1/2-1/2": 0.5}.get(value)
            if points is None:
                continue
            scores.append(points if white == name else 1.0 - points if black == name else None)
    return [s for s in scores if s is not None]


def score_with_error(scores):
    """Mean score and the half width of its 95 % interval. Games come in pairs
    (one opening, both colours), so the spread is taken over pair sums."""
    n = len(scores)
    if n == 0:
        return 0.0, 0.0
    mean = sum(scores) / n
    pairs = [scores[i] + scores[i + 1] for i in range(0, n - 1, 2)]
    if len(pairs) >= 2:
        m = sum(pairs) / len(pairs)
        var = sum((p - m) ** 2 for p in pairs) / (len(pairs) - 1)
        return mean, 1.96 * math.sqrt(var / len(pairs)) / 2
    var = sum((s - mean) ** 2 for s in scores) / max(n - 1, 1)
    return mean, 1.96 * math.sqrt(var / n)


def elo_difference(score):
    score = min(max(score, 1e-3), 1 - 1e-3)
    return -400 * math.log10(1 / score - 1)


def main():
    ap = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    ap.add_argument("engine")
    ap.add_argument("--elo", type=int, help="the engine's UCI_Elo (default: full strength)")
    group = ap.add_mutually_exclusive_group(required=True)
    group.add_argument("--stockfish", type=int, metavar="ELO", help="Stockfish's UCI_Elo")
    group.add_argument("--self", type=int, metavar="ELO", dest="self_elo", help="the engine's own level as opponent")
    ap.add_argument("--games", type=int, default=60)
    ap.add_argument("--tc", default="10+0.1")
    ap.add_argument("--concurrency", type=int, default=4)
    ap.add_argument("--openings", default=os.path.join(HERE, "strength_openings.epd"))
    ap.add_argument("--overhead", type=int, default=10,
                    help="the engine's Move Overhead in ms (fastchess charges next to nothing)")
    ap.add_argument("--limit", action="append", default=[], metavar="KEY=VALUE",
                    help="a fastchess limit for the engine alone, such as depth=3 or nodes=5000")
    ap.add_argument("--out", default="/tmp/strength-match")
    args = ap.parse_args()

    os.makedirs(args.out, exist_ok=True)
    engine = os.path.abspath(args.engine)
    tag = f"{args.elo or 'full'}{''.join('-' + l for l in args.limit)}-vs-" + (f"sf{args.stockfish}" if args.stockfish else f"self{args.self_elo}")
    pgn = os.path.join(args.out, tag + ".pgn")
    if os.path.exists(pgn):
        os.remove(pgn)
    name = "Tolvarin" if args.elo is None else f"Tolvarin-{args.elo}"
    if args.stockfish:
        opponent = engine_args(f"Stockfish-{args.stockfish}", STOCKFISH, args.stockfish)
    else:
        opponent = engine_args(f"Tolvarin-{args.self_elo}-opp", engine, args.self_elo, args.overhead)
    command = ["taskset", "-c", "0-11", FASTCHESS, *engine_args(name, engine, args.elo, args.overhead), *args.limit, *opponent,
               "-each", f"tc={args.tc}", "proto=uci", "-openings", f"file={args.openings}", "format=epd",
               "order=random", "-repeat", "-rounds", str((args.games + 1) // 2), "-games", "2",
               "-concurrency", str(args.concurrency), "-recover", "-ratinginterval", "0",
               "-pgnout", f"file={pgn}"]
    with open(os.path.join(args.out, tag + ".log"), "w") as log:
        # In the output folder: fastchess leaves its config.json where it runs.
        subprocess.run(command, stdout=log, stderr=subprocess.STDOUT, check=False, cwd=args.out)
    scores = pair_scores(pgn, name)
    text = open(pgn, encoding="utf-8", errors="replace").read() if os.path.exists(pgn) else ""
    forfeits = len(re.findall(r'\[Termination "(time forfeit|illegal move|abandoned|stall)', text))
    mean, error = score_with_error(scores)
    wins, draws = scores.count(1.0), scores.count(0.5)
    print(f"{tag}: {len(scores)} games, +{wins} ={draws} -{len(scores) - wins - draws}, "
          f"score {100 * mean:.1f} % +- {100 * error:.1f} % (Elo {elo_difference(mean):+.0f}), "
          f"forfeits {forfeits}")
    return 0 if scores else 1


if __name__ == "__main__":
    sys.exit(main())
