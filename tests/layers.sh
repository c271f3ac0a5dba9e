#!/usr/bin/env bash
# The layers the build keeps: README.md's "Where things are" lists the program's folders from
# the bottom up, and a folder includes only its own headers and those of the folders listed
# before it. Every #include "folder/..." of every source file in those folders is checked
# against that order; the folders listed last (tools/, with tests/, bench/ and fuzz/) may
# include any of them. A folder of sources the list leaves out fails too, so none goes unchecked.
# Usage: layers.sh SOURCE_DIR
set -euo pipefail
src=$(cd "${1:?usage: layers.sh SOURCE_DIR}" && pwd)

mapfile -t order < <(awk '/^## /{on = ($0 == "## Where things are")} on' "$src/README.md" |
  sed -n 's/^- `\([A-Za-z0-9_]*\)\/`.*/\1/p')
((${#order[@]} >= 2)) || { echo "FAIL: no folder list under \"Where things are\" in README.md"; exit 1; }
declare -A rank
for i in "${!order[@]}"; do rank[${order[$i]}]=$i; done
top=(tests bench fuzz)  # with tools/, above everything

failed=0
for dir in "$src"/*/; do
  name=$(basename "$dir")
  [[ -n ${rank[$name]+x} || " ${top[*]} " == *" $name "* || -f $dir/CMakeCache.txt ]] && continue
  if [[ -n $(find "$dir" -name '*.cpp' -o -name '*.h' | head -1) ]]; then
    echo "FAIL: $name/ holds sources but is not in README.md's \"Where things are\""
    failed=1
  fi
done

for folder in "${order[@]}"; do
  [[ -d $src/$folder ]] || { echo "FAIL: README.md lists $folder/, which does not exist"; failed=1; continue; }
  while IFS=: read -r file line text; do
    to=$(sed -E 's/^[[:space:]]*#[[:space:]]*include[[:space:]]*"([^/"]+)\/.*/\1/' <<<"$text")
    [[ -n ${rank[$to]+x} ]] || continue
    if ((rank[$to] > rank[$folder])); then
      echo "FAIL: ${file#"$src"/}:$line: $folder/ includes $to/, which README.md lists after it: $text"
      failed=1
    fi
  done < <(grep -rnE '^[[:space:]]*#[[:space:]]*include[[:space:]]*"[^/"]+/' --include='*.cpp' --include='*.h' \
    "$src/$folder" || true)
done
((failed == 0)) && echo "layers: ${order[*]} (each includes only itself and those before it)"
exit $failed
