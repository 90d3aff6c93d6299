#!/usr/bin/env bash
# scripts/source-copy, which the source package is built from: in a checkout with an untracked build folder,
# an untracked file and an ignored one, the copy holds exactly the tracked files, a tracked file with its
# uncommitted change, and nothing else.
# usage: source_copy_test.sh SCRIPTS_DIR
set -euo pipefail
scripts=$1
if ! command -v git >/dev/null; then
  echo "git is not installed: there is no checkout to copy"
  exit 77
fi
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
checkout="$scratch/checkout"
mkdir -p "$checkout/src" "$checkout/b/CMakeFiles"
cd "$checkout"
git init -q
printf 'build-*/\n' >.gitignore
printf 'int main() {}\n' >src/main.cpp
printf 'tracked\n' >"src/with space.txt"
git add .gitignore src
git -c user.name=test -c user.email=test@example.org commit -qm tracked
printf 'changed, not committed\n' >>src/main.cpp
printf 'cache\n' >b/CMakeCache.txt
printf 'object\n' >b/CMakeFiles/main.o
printf 'notes\n' >notes.txt
mkdir build-x && printf 'ignored\n' >build-x/out

"$scripts/source-copy" "$checkout" "$scratch/copy"

found=$(cd "$scratch/copy" && find . -type f | sort)
expected=$(printf '%s\n' ./.gitignore ./src/main.cpp "./src/with space.txt" | sort)
if [ "$found" != "$expected" ]; then
  printf 'the copy holds:\n%s\nnot:\n%s\n' "$found" "$expected"
  exit 1
fi
if ! cmp -s "$checkout/src/main.cpp" "$scratch/copy/src/main.cpp"; then
  echo "the copy of a tracked file lacks its change in the working tree"
  exit 1
fi
echo "the copy holds the tracked files alone"
