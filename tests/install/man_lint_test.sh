#!/usr/bin/env bash
# man_lint_test.sh PAGE...: the man pages pass mandoc's lint, or, without
# mandoc, man's own warnings.
set -uo pipefail
status=0
if command -v mandoc >/dev/null; then
    for page in "$@"; do
        out=$(mandoc -Tlint -Wall "$page" 2>&1) || status=1
        [[ -z $out ]] || { echo "$out"; status=1; }
    done
elif command -v man >/dev/null && man --help 2>&1 | grep -q -- --warnings; then
    for page in "$@"; do
        out=$(LC_ALL=C.UTF-8 MANWIDTH=80 man --warnings -l "$page" 2>&1 >/dev/null)
        [[ -z $out ]] || { echo "$out"; status=1; }
    done
else
    echo "SKIPPED: neither mandoc nor man with --warnings is installed (Debian package mandoc); .ci/run installs it"
    exit 77
fi
exit $status
