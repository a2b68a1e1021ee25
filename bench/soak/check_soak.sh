#!/usr/bin/env bash
# A short soak: it must play the arena for its whole length, print its report and leave nothing
# behind in the temporary folder it was given.
#   check_soak.sh SOAK_BINARY
set -euo pipefail
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
out=$(TMPDIR="$tmp" "$1" --minutes 1)
echo "$out"
grep -Eq '^1 +[0-9.]+ ' <<<"$out" || { echo "check_soak: no report for the first minute"; exit 1; }
left=$(ls -A "$tmp")
[ -z "$left" ] || { echo "check_soak: left behind in the temporary folder: $left"; exit 1; }
# A run cut short by a bad argument says why and leaves nothing either.
if TMPDIR="$tmp" "$1" --minutes soon 2>"$tmp.err"; then echo "check_soak: took --minutes soon"; exit 1; fi
grep -q 'takes a number' "$tmp.err" || { cat "$tmp.err"; exit 1; }
rm -f "$tmp.err"
[ -z "$(ls -A "$tmp")" ] || { echo "check_soak: a refused run left files behind"; exit 1; }
echo "check_soak: a clean minute of play"
