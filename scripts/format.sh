#!/usr/bin/env bash
# Checks or fixes the C++ formatting against the repository's .clang-format.
#   bash scripts/format.sh            check every tracked source; lists the files off the format
#                                     and exits 1 when there is any
#   bash scripts/format.sh --fix      rewrites those files in place
#   bash scripts/format.sh [--fix] FILE...   the same for the named files only
set -euo pipefail
cd "$(dirname "$0")/.."

fix=0
if [ "${1:-}" = "--fix" ]; then
  fix=1
  shift
fi

CLANG_FORMAT="${CLANG_FORMAT:-}"
if [ -z "$CLANG_FORMAT" ]; then
  for candidate in clang-format clang-format-14; do
    if command -v "$candidate" >/dev/null; then
      CLANG_FORMAT="$candidate"
      break
    fi
  done
fi
if [ -z "$CLANG_FORMAT" ]; then
  echo "format.sh: clang-format is not installed (bash scripts/install-deps.sh installs it)" >&2
  exit 2
fi

if [ $# -gt 0 ]; then
  files=("$@")
else
  mapfile -t files < <(git ls-files -- '*.cpp' '*.h' '*.hpp' '*.cc')
fi
[ ${#files[@]} -eq 0 ] && exit 0

if [ $fix -eq 1 ]; then
  printf '%s\0' "${files[@]}" | xargs -0 -n 32 -P "$(nproc)" "$CLANG_FORMAT" -i --style=file
  exit 0
fi

off=()
for f in "${files[@]}"; do
  if ! "$CLANG_FORMAT" --style=file --dry-run -Werror "$f" >/dev/null 2>&1; then off+=("$f"); fi
done
if [ ${#off[@]} -gt 0 ]; then
  echo "Off the format (${#off[@]} files); run 'bash scripts/format.sh --fix' to fix them:"
  printf '  %s\n' "${off[@]}"
  exit 1
fi
echo "Formatting: all ${#files[@]} files follow .clang-format"
