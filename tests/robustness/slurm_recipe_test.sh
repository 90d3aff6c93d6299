#!/usr/bin/env bash
# The README's Slurm array job, run for real: a one-machine cluster (munged, slurmctld and slurmd on this host,
# their configuration, keys, state and logs in a scratch folder, on ports that are free) takes the README's job
# script with a smaller data set and a scratch folder for the pictures, and `sbatch --wait` runs it. Each shard
# must be exactly the run of its seed alone, and no name may clash. The daemons are stopped again however the
# test ends.
# usage: slurm_recipe_test.sh BIN_DIR README
set -euo pipefail

bin_dir=$(realpath "$1")
readme=$2
# slurmd starts the tasks as the user who submitted them, which only root may do for others, and it must be
# able to; a cluster of one's own is the test's to bring up only where it runs as root (as CI does).
if [ "$(id -u)" -ne 0 ]; then
  echo "not root: slurmd must run as root to start the array's tasks, so the Slurm recipe cannot be run"
  exit 77
fi
# As root the cluster is expected to come up: a missing daemon fails the test rather than hiding it.
for tool in munged mungekey slurmctld slurmd sbatch sinfo scancel python3; do
  command -v "$tool" >/dev/null ||
    { echo "$tool is missing (Debian: slurm-wlm, munge; scripts/deps installs them): the recipe cannot be run"; exit 1; }
done

seeds=4 pictures=5
scratch=$(mktemp -d)
chmod 0700 "$scratch"  # munged refuses a key or socket that others could reach
daemons=()
stop_daemons() {
  # Tasks first, so that no slurmstepd outlives its slurmd; then the daemons, and each is waited for.
  [ -n "${SLURM_CONF:-}" ] && timeout 10 scancel --quiet --full --partition=recipe 2>/dev/null || true
  for pid in "${daemons[@]}"; do kill "$pid" 2>/dev/null || true; done
  for pid in "${daemons[@]}"; do wait "$pid" 2>/dev/null || true; done
  rm -rf "$scratch"
}
trap stop_daemons EXIT
show_logs() {
  for log in "$scratch"/*.log; do echo "--- $log"; tail -n 20 "$log"; done
}

# munge, on a socket of its own beside the host's (if it has one), with a new key.
mkdir "$scratch/munge"
mungekey --create --keyfile="$scratch/munge/munge.key"
munged --foreground --force --socket="$scratch/munge/socket" --key-file="$scratch/munge/munge.key" \
  --pid-file="$scratch/munge/munged.pid" --seed-file="$scratch/munge/seed" --log-file="$scratch/munged.log" \
  >/dev/null 2>&1 &
daemons+=($!)

# Two ports nothing listens on, for the controller and the node daemon.
read -r controller_port node_port < <(python3 -c '
import socket
sockets = [socket.socket() for _ in range(2)]
for s in sockets: s.bind(("127.0.0.1", 0))
print(*(s.getsockname()[1] for s in sockets))')
node=recipe-node
# The node as slurmd finds this machine (processors and memory), under the node's own name.
hardware=$(slurmd -C | head -n 1 | sed 's/^NodeName=[^ ]*//')
export SLURM_CONF="$scratch/slurm.conf"
mkdir "$scratch/state" "$scratch/spool"
cat >"$SLURM_CONF" <<EOF
ClusterName=recipe
SlurmctldHost=localhost(127.0.0.1)
SlurmctldPort=$controller_port
SlurmdPort=$node_port
SlurmUser=root
SlurmdUser=root
AuthType=auth/munge
CredType=cred/munge
AuthInfo=socket=$scratch/munge/socket
StateSaveLocation=$scratch/state
SlurmdSpoolDir=$scratch/spool
SlurmctldPidFile=$scratch/slurmctld.pid
SlurmdPidFile=$scratch/slurmd.pid
SlurmctldLogFile=$scratch/slurmctld.log
SlurmdLogFile=$scratch/slurmd.log
ProctrackType=proctrack/linuxproc
TaskPlugin=task/none
JobAcctGatherType=jobacct_gather/none
AccountingStorageType=accounting_storage/none
JobCompType=jobcomp/none
MpiDefault=none
SchedulerType=sched/backfill
SelectType=select/cons_tres
SelectTypeParameters=CR_Core
ReturnToService=2
NodeName=$node NodeAddr=127.0.0.1 NodeHostname=localhost $hardware State=UNKNOWN
PartitionName=recipe Nodes=$node Default=YES MaxTime=INFINITE State=UP
EOF
# Waits for the munge socket before the daemons that use it start.
for _ in $(seq 100); do [ -S "$scratch/munge/socket" ] && break; sleep 0.1; done
# In the foreground (-D), so that they are this script's children, to be stopped and waited for; they write
# their log files as well as standard error.
slurmctld -D -i -f "$SLURM_CONF" >/dev/null 2>&1 &
daemons+=($!)
slurmd -D -N "$node" -f "$SLURM_CONF" >/dev/null 2>&1 &
daemons+=($!)
state=
for _ in $(seq 300); do
  state=$(sinfo --noheader --partition=recipe --format=%T 2>/dev/null || true)
  [ "$state" = idle ] && break
  sleep 0.1
done
[ "$state" = idle ] || { echo "the node is '$state', not idle, after 30 s"; show_logs; exit 1; }

# The README's job script, with a smaller array (two tasks of two seeds each), batch and the scratch folder for
# the data set's.
job=$(awk '/^### Slurm/ { inside = 1; next } inside && /^#/ { exit } inside && /^    / { print substr($0, 5) }' \
  "$readme")
[ -n "$job" ] || { echo "$readme has no job script under '### Slurm'"; exit 1; }
mkdir "$scratch/data"
edited=$job
for change in "s|--array=0-99|--array=0-$((seeds / 2 - 1))|" "s|\* 10 + 1|* 2 + 1|" "s|first + 9|first + 1|" \
              "s|--count 1000|--count $pictures|" "s|/data/plasma|$scratch/data|"; do
  before=$edited
  edited=$(sed "$change" <<<"$edited")
  [ "$edited" != "$before" ] || { echo "the README's job script has changed: '$change' finds nothing in it"; exit 1; }
done
printf '%s\n' "$edited" >"$scratch/shards.sh"
# Bounded well inside the test's own time limit, so that the daemons are always stopped by this script.
(cd "$scratch" && PATH="$bin_dir:$PATH" timeout 180 sbatch --wait --quiet shards.sh) ||
  { echo "the array job failed"; cat "$scratch"/slurm-*.out; show_logs; exit 1; }

count=$(find "$scratch/data" -type f | wc -l)
if [ "$count" -ne $((seeds * pictures)) ]; then
  echo "expected $((seeds * pictures)) pictures, found $count:"; ls "$scratch/data"; cat "$scratch"/slurm-*.out; exit 1
fi
for seed in $(seq 1 "$seeds"); do
  mkdir "$scratch/alone-$seed"
  "$bin_dir/plasmagen" --headless --seed "$seed" --buttons "2*$pictures,3" --format png \
    --name 'plasma-{seed}-{n:04}' --pictures "$scratch/alone-$seed" >/dev/null
  for n in $(seq -f '%04g' 1 "$pictures"); do
    name="plasma-$seed-$n.PNG"
    if ! cmp -s "$scratch/data/$name" "$scratch/alone-$seed/$name"; then
      echo "$name of the array's shards differs from the run of seed $seed alone, or is missing"; exit 1
    fi
  done
done
echo "a Slurm array of $seeds tasks made $seeds shards of $pictures pictures, each the run of its seed alone"
