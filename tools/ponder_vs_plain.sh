#!/usr/bin/env bash
# A match in xboard between the engine thinking on its opponent's time and
# the same engine never doing so, at 40 moves in 1 minute, split over several
# xboard instances run at once, each headless on an Xvfb of its own, pinned
# to cores 0-11, from the openings of tools/strength_openings.epd (each
# instance its own share of them, each opening with both colours). Both
# engines get xboard's "hard" (-ponderNextMove true); the plain one runs
# behind a filter that drops it. Prints the pondering engine's
# score, the games lost on time or by forfeit, and its ponder hit rate.
#
#   tools/ponder_vs_plain.sh ENGINE GAMES INSTANCES [OUT-DIR]
#
# GAMES is split evenly over INSTANCES (each plays an even number, changing
# colours every game). Not a test: it takes about GAMES / INSTANCES * 3
# minutes.
set -u
engine=$(realpath "$1")
games=$2
instances=$3
out=${4:-/tmp/ponder-vs-plain}
here=$(dirname "$(realpath "$0")")
export PATH=$PATH:/usr/games
mkdir -p "$out"
per=$(( (games / instances + 1) / 2 * 2 ))
plain="sh -c 'grep --line-buffered -v ^hard | exec $engine'"

# run NAME INDEX: instance INDEX (0 up) plays the openings INDEX, INDEX + instances, ...
run() {
    local dir="$out/$1"
    rm -rf "$dir"
    mkdir -p "$dir"
    awk -v i="$2" -v n="$instances" '(NR - 1) % n == i { print $0 " 0 1" }' "$here/strength_openings.epd" >"$dir/openings.fen"
    Xvfb -displayfd 3 -screen 0 800x600x24 -nolisten tcp 3>"$dir/display" >"$dir/xvfb.log" 2>&1 &
    local xvfb=$!
    for _ in $(seq 100); do [ -s "$dir/display" ] && break; sleep 0.1; done
    (
        cd "$dir" || exit 1
        HOME=$dir DISPLAY=:$(head -1 display) taskset -c 0-11 xboard -fcp "$engine" -fn "Pondering" \
            -scp "$plain" -sn "Plain" -matchGames "$per" -mps 40 -tc 1 -ponderNextMove true \
            -loadPositionFile openings.fen -loadPositionIndex -2 \
            -testClaims true -testLegality true -autoCallFlag true -saveGameFile games.pgn \
            -debug -nameOfDebugFile debug.log -saveSettingsOnExit false -popupExitMessage false -noGUI \
            >xboard.out 2>&1
    )
    kill "$xvfb" 2>/dev/null
}

for i in $(seq "$instances"); do run "i$i" $((i - 1)) & done
wait

cat "$out"/i*/games.pgn >"$out/all.pgn"
python3 - "$out/all.pgn" <<'PY'
import re, sys
text = open(sys.argv[1], encoding="utf-8", errors="replace").read()
points = games = 0
faults = []
for game in re.split(r"(?=\[Event )", text):
    w = re.search(r'\[White "([^"]*)"', game)
    r = re.search(r'\[Result "([^"]*)"', game)
    if not w or not r or r.group(1) == "*":
        continue
    games += 1
    score = {"1-0": 1.0, "0-1": 0.0, "1/2-1/2": 0.5}[r.group(1)]
    points += score if w.group(1) == "Pondering" else 1 - score
    comment = re.findall(r"\{([^}]*)\}\s*(?:1-0|0-1|1/2-1/2)\s*$", game.strip())
    if comment and re.search(r"time|forfeit|illegal|crash|exit|stall", comment[0], re.I):
        faults.append(comment[0])
print(f"pondering engine: {points:g} of {games} ({100 * points / max(games, 1):.1f} %); "
      f"lost on time or forfeited: {len(faults)} {faults}")
PY
for d in "$out"/i*; do python3 "$here/ponder_hits.py" "$d/debug.log" first; done |
    awk '{p += $2; h += $4} END {printf "ponder hits: %d of %d (%.0f %%)\n", h, p, p ? 100 * h / p : 0}'
