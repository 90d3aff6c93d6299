#!/usr/bin/env bash
# The README's recipe for many machines, run on this one: GNU parallel shards a data set into ranges of seeds,
# with ':' as its one "machine" (the local one, without ssh), and --name with {seed} keeps the seeds' names
# apart. Each seed of a range must be exactly the run of that seed alone, and no name may clash.
# usage: parallel_recipe_test.sh BIN_DIR
set -euo pipefail

bin_dir=$1
if ! command -v parallel >/dev/null; then
  echo "GNU parallel is not installed (Debian: parallel): the recipe cannot be run"
  exit 77
fi
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
export PATH="$bin_dir:$PATH"
seeds=6 pictures=5 range=2

# As in the README, with a smaller data set and the local machine for the list of machines.
mkdir "$scratch/data"
seq 1 "$range" "$seeds" | awk -v size="$range" '{ print $1 "-" $1 + size - 1 }' |
  parallel --will-cite --sshlogin : --jobs 100% \
    plasmagen --headless --seeds {} --count "$pictures" --format png \
    --name "'plasma-{seed}-{n:04}'" --pictures "$scratch/data" --quiet >"$scratch/out"
if [ -s "$scratch/out" ]; then
  echo "--quiet left standard output:"; cat "$scratch/out"; exit 1
fi

count=$(find "$scratch/data" -type f | wc -l)
if [ "$count" -ne $((seeds * pictures)) ]; then
  echo "expected $((seeds * pictures)) pictures, found $count:"; ls "$scratch/data"; exit 1
fi
for seed in $(seq 1 "$seeds"); do
  mkdir "$scratch/alone-$seed"
  plasmagen --headless --seed "$seed" --buttons "2*$pictures,3" --format png --name 'plasma-{seed}-{n:04}' \
    --pictures "$scratch/alone-$seed" >/dev/null
  for n in $(seq -f '%04g' 1 "$pictures"); do
    name="plasma-$seed-$n.PNG"
    if ! cmp -s "$scratch/data/$name" "$scratch/alone-$seed/$name"; then
      echo "$name of the shards differs from the run of seed $seed alone, or is missing"; exit 1
    fi
  done
done
echo "$((seeds / range)) ranges of $range seeds of $pictures pictures, each seed's the run of that seed alone"
