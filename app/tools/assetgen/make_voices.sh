#!/usr/bin/env bash
# Speaks the game's voice lines with espeak-ng and writes them as OGG clips (run by hand,
# output committed, like the rest of the generated assets).
#
#   app/tools/assetgen/make_voices.sh [ASSETS_DIR]        (default: assets)
#
# Every app/tools/assetgen/voices/<group>.tsv holds one line per clip, three fields split by a tab:
#
#   name    voice    text
#   hello   en+m3 s150 p40    Welcome to the training room.
#
# "voice" is an espeak-ng voice with an optional speed (s, words a minute) and pitch (p, 0-99).
# The clip is written to ASSETS_DIR/sounds/voices/<group>/<name>.ogg, and a scene plays it as
# "sounds/voices/<group>/<name>.ogg". Lines starting with # and blank lines are skipped.
# Needs the Debian packages espeak-ng and vorbis-tools.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
out=${1:-"$here/../../../assets"}
for tool in espeak-ng oggenc; do
  command -v "$tool" >/dev/null || { echo "make_voices: $tool is missing (apt-get install espeak-ng vorbis-tools)" >&2; exit 2; }
done
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
count=0
for table in "$here"/voices/*.tsv; do
  [ -e "$table" ] || continue
  group=$(basename "$table" .tsv)
  mkdir -p "$out/sounds/voices/$group"
  while IFS=$'\t' read -r name voice text || [ -n "${name:-}" ]; do
    [[ -z "${name// }" || "$name" == \#* ]] && continue
    if [[ -z "${text:-}" ]]; then
      echo "make_voices: $table: line for '$name' needs three tab-separated fields" >&2; exit 2
    fi
    if [[ ! "$name" =~ ^[A-Za-z0-9_.-]+$ ]]; then
      echo "make_voices: $table: '$name' is not a plain file name" >&2; exit 2
    fi
    read -r v speed pitch <<<"$voice"
    args=(-v "${v:-en}")
    [[ "${speed:-}" == s* ]] && args+=(-s "${speed#s}")
    [[ "${pitch:-}" == p* ]] && args+=(-p "${pitch#p}")
    espeak-ng "${args[@]}" -w "$tmp/line.wav" -- "$text"
    # Fixed serial number: the same line gives the same file on every run.
    oggenc -Q --serial 1 -q 3 -o "$out/sounds/voices/$group/$name.ogg" "$tmp/line.wav"
    count=$((count + 1))
  done <"$table"
done
echo "make_voices: wrote $count clips under $out/sounds/voices"
