#!/usr/bin/env bash
# Analysis mode in xboard, under Xvfb: xboard starts in Analysis mode on the
# start position, and on a position loaded from a FEN file, lets the engine
# think a few seconds, then leaves Analysis mode (Edit Game, Ctrl-E), starts
# a new game (Ctrl-N) and quits (Ctrl-Q), the keys sent with xdotool. Read
# from xboard's debug log, each run must show "analyze" sent (after the
# position's setboard), thinking lines received, every "." answered with
# stat01, nothing refused, no thinking after "exit", and "pong" to xboard's
# ping after it. A third run sets the engine's MultiPV option to 3 from
# xboard's command line: xboard must send it, and every depth must come as
# three lines with three different first moves.
#
#   xboard_analysis.sh ENGINE
#
# Exits 0 on a pass, 1 on a failure, 77 (skipped) when xboard, Xvfb or
# xdotool is not installed. KEEP=1 keeps the work folder, where each run
# also leaves a screenshot of xboard while it analyses when ImageMagick's
# import is installed.
set -u

engine=$(realpath "$1")
source "$(dirname "$0")/lib.sh"
require_tools "xboard, xvfb, xauth and xdotool" xboard Xvfb xdotool

# wait_for DIR PATTERN SECONDS: until the debug log has a line matching it.
wait_for() {
    for _ in $(seq $(($3 * 10))); do
        grep -qE "$2" "$1/debug.log" 2>/dev/null && return 0
        sleep 0.1
    done
    return 1
}

# The thinking lines from the engine among the debug log lines read.
thinking() { grep -E '^[0-9]+ <first : +[0-9]+ '; }

# The board window: the one of xboard's that is neither its hidden leader
# nor the engine output.
board_window() {
    local w
    for w in $(xdotool search --class xboard 2>/dev/null); do
        case "$(xdotool getwindowname "$w" 2>/dev/null)" in
            xboard | "Engine output" | "") ;;
            *) echo "$w"; return 0 ;;
        esac
    done
    return 1
}

key() { xdotool key --window "$(board_window)" "$1" 2>/dev/null; }

# analyse NAME XBOARD-OPTIONS...: the whole session; its faults on stdout.
analyse() {
    local name=$1 dir="$work/$1"
    shift
    mkdir -p "$dir"
    start_display "$dir" 1024x768x24 || { echo "$name: Xvfb did not start"; return; }
    export DISPLAY=:$(head -1 "$dir/display")
    (
        cd "$dir" || exit 1
        # Its own home: xboard reads and writes its settings there.
        HOME=$dir timeout 90 xboard -fcp "$engine" -initialMode Analysis -debug -nameOfDebugFile debug.log \
            -saveSettingsOnExit false -popupExitMessage false "$@" >xboard.out 2>&1
        echo "rc=$?" >status
    ) &
    local xboard=$!
    # A few seconds of analysis: past xboard's first "." (every 2 s).
    wait_for "$dir" '<first : stat01: ' 20 || echo "$name: no stat01 within 20 s"
    sleep 2
    command -v import >/dev/null && import -window root "$dir/analysing.png" 2>/dev/null
    key ctrl+e
    wait_for "$dir" '>first : exit' 10 || echo "$name: xboard sent no exit"
    sleep 1
    key ctrl+n
    wait_for "$dir" '<first : pong 2$' 10 || echo "$name: no pong after exit"
    key ctrl+q
    wait "$xboard"
    kill "$(cat "$dir/xvfb.pid")" 2>/dev/null
}

# check NAME [FEN]: the debug log's account of the session.
check() {
    local name=$1 fen=${2:-} log="$work/$1/debug.log" failed=0
    [ -f "$log" ] || { echo "$name: no debug log"; return 1; }
    fault() { echo "$name: $1"; failed=1; }
    [ "$(cat "$work/$name/status" 2>/dev/null)" = "rc=0" ] ||
        fault "xboard ended with $(cat "$work/$name/status" 2>/dev/null) (124: timed out)"
    local sent_analyze sent_exit
    sent_analyze=$(grep -nE '>first : analyze$' "$log" | head -1 | cut -d: -f1)
    sent_exit=$(grep -nE '>first : exit$' "$log" | head -1 | cut -d: -f1)
    [ -n "$sent_analyze" ] || fault "analyze not sent"
    [ -n "$sent_exit" ] || fault "exit not sent"
    if [ -n "$fen" ] && ! head -n "${sent_analyze:-0}" "$log" | grep -qF ">first : setboard $fen"; then
        fault "the FEN was not set up before analyze"
    fi
    local lines
    lines=$(sed -n "${sent_analyze:-1},${sent_exit:-\$}p" "$log" | thinking | wc -l)
    [ "$lines" -ge 3 ] || fault "$lines thinking lines before exit"
    local asked answered
    asked=$(grep -cE '>first : \.$' "$log")
    answered=$(grep -cE '<first : stat01: [0-9]+ [0-9]+ [0-9]+ [0-9]+ [0-9]+( [a-h][1-8][a-h][1-8][qrbn]?)?$' "$log")
    [ "$asked" -ge 1 ] && [ "$asked" = "$answered" ] || fault "$asked status requests, $answered stat01 answers"
    # Lines after exit: whatever the search printed before it saw "exit"
    # comes within the same few milliseconds, then nothing.
    local exit_time late
    exit_time=$(sed -n "${sent_exit:-1}p" "$log" | cut -d' ' -f1)
    late=$(sed -n "${sent_exit:-1},\$p" "$log" | thinking | awk -v t="$exit_time" '$1 > t + 100' | wc -l)
    [ "$late" = 0 ] || fault "$late thinking lines more than 100 ms after exit"
    if grep -E '<first : (Unknown command: (analyze|exit|\.)|Illegal move|Error)' "$log" | head -3 | grep .; then
        fault "the engine refused a command"
    fi
    if [ $failed = 0 ]; then
        echo "$name: analyze sent, $lines thinking lines, $answered stat01 answers, quiet after exit, pong after it"
    fi
    return $failed
}

# check_lines NAME LINES: xboard sent the option before analyze, and the
# thinking lines come in runs of LINES of one depth, each run's first moves
# all different.
check_lines() {
    local name=$1 lines=$2 log="$work/$1/debug.log" option analyze runs
    option=$(grep -nE ">first : option MultiPV=$lines\$" "$log" | head -1 | cut -d: -f1)
    analyze=$(grep -nE '>first : analyze$' "$log" | head -1 | cut -d: -f1)
    if [ -z "$option" ] || [ -z "$analyze" ] || [ "$option" -gt "$analyze" ]; then
        echo "$name: option MultiPV=$lines not sent before analyze"
        return 1
    fi
    # One line per run: its depth, its length, and how many first moves differ.
    runs=$(thinking <"$log" | awk '
        function flush() { if (n) { k = 0; for (m in seen) k++; print depth, n, k }; n = 0; delete seen }
        $4 != depth { flush(); depth = $4 }
        { n++; seen[$8] = 1 }
        END { flush() }')
    if [ "$(wc -l <<<"$runs")" -lt 3 ] || awk -v l="$lines" '$2 != l || $3 != l { bad = 1 } END { exit !bad }' <<<"$runs"; then
        echo "$name: not $lines lines with different first moves at every depth:" $(tr '\n' ';' <<<"$runs")
        return 1
    fi
    echo "$name: option MultiPV=$lines sent, $(wc -l <<<"$runs") depths of $lines lines each"
}

middlegame='r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1'
echo "$middlegame" >"$work/middlegame.fen"

echo "xboard analysis sessions in $work"
analyse start &
analyse loaded -loadPositionFile "$work/middlegame.fen" -loadPositionIndex 1 &
analyse lines -loadPositionFile "$work/middlegame.fen" -loadPositionIndex 1 -firstOptions "MultiPV=3" &
wait

status=0
check start || status=1
check loaded "$middlegame" || status=1
check lines "$middlegame" || status=1
check_lines lines 3 || status=1
if [ $status = 0 ]; then echo "PASSED: xboard analysed with the engine and it answered after exit"; else KEEP=1; fi
exit $status
