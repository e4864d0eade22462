#!/usr/bin/env bash
# Runs one fuzz target from a build configured with -DTOLVARIN_FUZZ=ON.
#   tests/fuzz/run.sh BUILD_DIR TARGET WORK_DIR [libFuzzer options...]
# TARGET is command_loop or fen_moves. WORK_DIR receives the seed corpus
# (made here from the transcripts), the corpus the run grows, and any crash,
# timeout or leak input; it is kept between runs. The options go to libFuzzer,
# e.g. -seed=1 -max_total_time=60, or -fork=4 for several cores.
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
build="$1" target="$2" work="$3"
shift 3
binary="$build/tests/fuzz/tolvarin-fuzz-$target"
seeds="$work/seeds-$target" corpus="$work/corpus-$target"
mkdir -p "$seeds" "$corpus" "$work/artifacts"
rm -f "$seeds"/*

transcripts="$here/../transcripts"
case "$target" in
  command_loop)
    cp "$transcripts"/*.in "$seeds"/
    for seed in "$transcripts"/uci/*.in; do cp "$seed" "$seeds/uci-$(basename "$seed")"; done
    # A session that takes the fifty-move count past 16 bits: 9,000 rounds of
    # the knight shuffle, each followed by "white" and "force" (see the repeat
    # lines in command_loop_fuzz.cpp).
    printf 'new\nforce\n\0019000\ng1f3\ng8f6\nf3g1\nf6g8\nwhite\nforce\n' > "$seeds/long-session" ;;
  fen_moves)
    # Every set-up line of the transcripts and every perft position, each
    # followed by a few moves, a search and take-backs.
    n=0
    { sed -n 's/^setboard //p' "$transcripts"/*.in
      sed -n 's/^position fen \(.*\)$/\1/p' "$transcripts"/uci/*.in | sed 's/ moves .*//'
      sed -n 's/^perft_case([a-z_]* "\([^"]*\)".*/\1/p' "$here/../CMakeLists.txt"
    } | sort -u | while IFS= read -r fen; do
      n=$((n + 1))
      printf '%s\n\000\004\002\003\001\006\003\003' "$fen" > "$seeds/fen-$n"
    done ;;
  *)
    echo "unknown target: $target" >&2
    exit 2 ;;
esac

exec "$binary" "$corpus" "$seeds" -dict="$here/commands.dict" -max_len=4096 -timeout=30 \
  -artifact_prefix="$work/artifacts/$target-" -print_final_stats=1 "$@"
