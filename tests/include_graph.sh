#!/usr/bin/env bash
# The includes of src/ point one way: no two folders include each other,
# directly or round a loop, and neither do two files (a header and its .cpp
# count as one). tsort finds the loops; it names their members on stderr.
set -euo pipefail
cd "${1:?the src folder}"

# "a b" for each quoted include of a in b's favour, files without their
# extension; a file includes itself (its own header) too, which tsort takes
# as a node without an edge.
file_edges() {
  local file target
  while IFS= read -r file; do
    while IFS= read -r target; do
      [ -e "$target" ] || continue  # a header of the tests' support, say
      echo "${file%.*} ${target%.*}"
    done < <(sed -n 's/^#include "\([^"]*\)".*/\1/p' "$file")
  done < <(find . -name '*.h' -o -name '*.cpp' | sed 's|^\./||' | sort)
}

folder_of() {
  local folder
  folder=$(dirname "$1")
  [ "$folder" = . ] && folder=top
  echo "$folder"
}

edges=$(file_edges)
folders=$(while read -r from to; do echo "$(folder_of "$from") $(folder_of "$to")"; done <<<"$edges" | sort -u)

status=0
if ! tsort <<<"$folders" >/dev/null; then
  echo "the folders of src/ include each other round a loop (above)" >&2
  status=1
fi
if ! tsort <<<"$edges" >/dev/null; then
  echo "files of src/ include each other round a loop (above)" >&2
  status=1
fi
exit $status
