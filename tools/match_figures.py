#!/usr/bin/env python3
"""The clock figures of a match: score, how games ended, depth, clock used.

    tools/match_figures.py --pgn GAMES.pgn --tc 8+0.08          (fastchess)
    tools/match_figures.py --xboard OUT_DIR [OUT_DIR...]        (tools/xboard_match.sh)

fastchess: the PGN's move comments give each move's depth and time.
xboard: the PGN's move comments give the depth, the engines' debug log the
clock readings ("time") that each side got before its moves, from which the
clock used is counted (the increment and a new control's time added back).

Prints the score of the first-named player ("a" in fastchess, "first" in
xboard), the games ended by time, stall, disconnect or illegal move, the
median depth of the engine's moves (the median over all moves and the median
of the games' medians), the share of moves at depth 1, and the share of the
clock used over a game (the median of all the games' sides, and the least
and most).
"""
import argparse
import collections
import os
import re
import statistics
import sys

FOUL = re.compile(r"time|stall|disconnect|illegal|crash|forfeit|timeout", re.I)
# "{+0.25/7 0.123s, ...}" (fastchess) or "{+0.25/7 0.1}" / "{-M3/4}" (xboard).
MOVE_COMMENT = re.compile(r"\{\s*(?:book|[+-]?(?:\d+\.\d+|M\d+))/(\d+)(?:\s+([\d.]+)s?)?")


def read_games(path):
    """Each game as (tags, move text)."""
    games, tags, text = [], {}, []
    with open(path, errors="replace") as f:
        for line in f:
            if line.startswith("[") and text:
                games.append((tags, " ".join(text)))
                tags, text = {}, []
            m = re.match(r'\[(\w+) "(.*)"\]', line)
            if m:
                tags[m.group(1)] = m.group(2)
            elif line.strip():
                text.append(line.strip())
    if tags or text:
        games.append((tags, " ".join(text)))
    return games


def side_moves(text, white_first):
    """(depths, times) of White's and of Black's moves from the comments."""
    # The set-up board xboard writes before the moves is a comment with no depth.
    found = [(int(m.group(1)), float(m.group(2)) if m.group(2) else None) for m in MOVE_COMMENT.finditer(text)]
    sides = {"w": [], "b": []}
    order = ("w", "b") if white_first else ("b", "w")
    for i, move in enumerate(found):
        sides[order[i % 2]].append(move)
    return sides


def ending(tags, text):
    """The reason the game ended: xboard's closing comment, or the last item of
    fastchess's last move comment, with its Termination tag when not "normal"."""
    m = re.findall(r"\{([^{}]*)\}\s*(1-0|0-1|1/2-1/2|\*)\s*$", text)
    reason = m[-1][0].strip() if m else "no result"
    last = reason.split(", ")[-1]
    if "," in reason:
        reason = "" if re.match(r"[+-]?(\d|M\d)|\w+=", last) else last
    termination = tags.get("Termination", "normal")
    return reason if termination == "normal" else f"{termination}: {reason}"


def score_of(tags, player):
    result = tags.get("Result", "*")
    if result == "1/2-1/2":
        return 0.5
    if result == "1-0":
        return 1.0 if tags.get("White") == player else 0.0
    if result == "0-1":
        return 1.0 if tags.get("Black") == player else 0.0
    return None


def parse_tc(tc):
    base, _, inc = tc.partition("+")
    return float(base), float(inc or 0)


def xboard_clocks(debug_log):
    """Per game, per engine ("first", "second"): the clock readings in cs."""
    games, current = [], None
    with open(debug_log, errors="replace") as f:
        for line in f:
            m = re.match(r"\d+ >(first|second)\s*: (setboard|new|time) ?(\S*)", line)
            if not m:
                continue
            engine, command, value = m.groups()
            if command == "setboard" and engine == "first":
                current = {"first": [], "second": []}
                games.append(current)
            elif command == "time" and current is not None:
                current[engine].append(int(value))
    return games


def clock_share(readings, base_cs, inc_cs, mps):
    """The share of the clock used over the moves between the readings."""
    used = given = 0
    for i in range(1, len(readings)):
        added = inc_cs + (base_cs if mps and i % mps == 0 else 0)
        used += readings[i - 1] + added - readings[i]
        given += added
    given += base_cs
    return used / given if given and len(readings) > 1 else None


def report(name, games, player, shares, depth_lists):
    scores = [s for s in (score_of(tags, player) for tags, _ in games) if s is not None]
    endings = collections.Counter(ending(tags, text) for tags, text in games)
    fouls = {e: n for e, n in endings.items() if FOUL.search(e)}
    # Who lost those: the side the result went against (xboard scores a flag
    # against a bare king a draw: then the side that did not "win on time").
    losers = collections.Counter()
    for tags, text in games:
        reason = ending(tags, text)
        if not FOUL.search(reason):
            continue
        result = tags.get("Result")
        white_lost = result == "0-1" or (result == "1/2-1/2" and reason.startswith("Black wins"))
        losers[tags.get("White") if white_lost else tags.get("Black")] += 1
    depths = [d for game in depth_lists for d in game]
    print(f"== {name}: {len(games)} games")
    wins = scores.count(1.0)
    losses = scores.count(0.0)
    print(f"score of {player}: {sum(scores)} of {len(scores)} ({100 * sum(scores) / max(len(scores), 1):.1f} %),"
          f" +{wins} -{losses} ={len(scores) - wins - losses}")
    print("games lost on time, stalled, disconnected or illegal: " +
          (", ".join(f"{n} {e!r}" for e, n in fouls.items()) if fouls else "0") +
          ("; lost by " + ", ".join(f"{p} {n}" for p, n in losers.items()) if losers else ""))
    if depths:
        medians = [statistics.median(g) for g in depth_lists if g]
        print(f"depth: median {statistics.median(depths)} over {len(depths)} moves, median of game medians "
              f"{statistics.median(medians)}, depth 1 on {100 * depths.count(1) / len(depths):.1f} % of moves")
    shares = [s for s in shares if s is not None]
    if shares:
        print(f"clock used over a game: median {100 * statistics.median(shares):.1f} %, "
              f"least {100 * min(shares):.1f} %, most {100 * max(shares):.1f} %")
    print("endings: " + "; ".join(f"{n} {e}" for e, n in endings.most_common()))


def fastchess_figures(args):
    games = read_games(args.pgn)
    base, inc = parse_tc(args.tc)
    shares, depth_lists = [], []
    for tags, text in games:
        white_first = " w " in tags.get("FEN", " w ")
        for moves in side_moves(text, white_first).values():
            depth_lists.append([d for d, _ in moves])
            times = [t for _, t in moves if t is not None]
            if times:
                shares.append(sum(times) / (base + inc * len(times)))
    report(args.pgn, games, "a", shares, depth_lists)


def xboard_figures(args):
    all_games, shares, depth_lists = [], [], []
    for folder in args.xboard:
        games = read_games(os.path.join(folder, "games.pgn"))
        clocks = xboard_clocks(os.path.join(folder, "debug.log"))
        if len(clocks) != len(games):
            print(f"{folder}: {len(games)} games in the PGN, {len(clocks)} in the debug log", file=sys.stderr)
        for index, (tags, text) in enumerate(games):
            white_first = " w " in tags.get("FEN", " w ")
            sides = side_moves(text, white_first)
            engine_side = "w" if tags.get("White") == args.engine else "b"
            engines = [args.engine] if args.engine_only else ["first", "second"]
            for engine in engines:
                side = engine_side if engine == args.engine else ("b" if engine_side == "w" else "w")
                depth_lists.append([d for d, _ in sides[side]])
                if index < len(clocks):
                    shares.append(clock_share(clocks[index][engine], args.base * 100, args.inc * 100, args.mps))
        all_games += games
    report(", ".join(args.xboard), all_games, "first", shares, depth_lists)


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--pgn", help="a fastchess PGN")
    parser.add_argument("--tc", help="fastchess's control, BASE+INC in seconds")
    parser.add_argument("--xboard", nargs="+", help="folders of tools/xboard_match.sh")
    parser.add_argument("--base", type=float, default=10, help="xboard: the control's time in seconds")
    parser.add_argument("--inc", type=float, default=0, help="xboard: the increment in seconds")
    parser.add_argument("--mps", type=int, default=0, help="xboard: moves per control, 0 for one control")
    parser.add_argument("--engine", default="first", help="xboard: the engine whose figures count")
    parser.add_argument("--engine-only", action="store_true", help="xboard: leave the other engine out")
    args = parser.parse_args()
    if args.pgn:
        fastchess_figures(args)
    elif args.xboard:
        xboard_figures(args)
    else:
        parser.error("give --pgn or --xboard")


if __name__ == "__main__":
    main()
