#!/usr/bin/env bash
# The Slurm path of kolvat-batch, for real: a one-node Slurm cluster on this
# machine (munged, slurmctld and slurmd with a generated configuration in a
# temporary folder), a sweep submitted as a job array of shards plus the
# merge (examples/batch/submit.sh), and its files compared byte for byte
# with one kolvat-batch process over the same manifest. Everything started
# here is stopped on the way out, whatever happens.
#
#   .ci/slurm.sh [KOLVAT_BATCH]     (default: build/dev/src/batch/kolvat-batch)
#
# Installs slurm-wlm and munge when they are missing (Debian, as root).
set -euo pipefail
cd "$(dirname "$0")/.."
repo=$(pwd)
batch=$(realpath "${1:-build/dev/src/batch/kolvat-batch}")
[ -x "$batch" ] || { echo "slurm.sh: no kolvat-batch at $batch; build it first" >&2; exit 2; }

if ! command -v slurmctld >/dev/null || ! command -v munged >/dev/null; then
  export DEBIAN_FRONTEND=noninteractive
  apt-get update
  apt-get install -y --no-install-recommends slurm-wlm munge
fi

work=$(mktemp -d /tmp/kolvat-slurm.XXXXXX)
chmod 700 "$work"
pids=()
stop_cluster() {
  local status=$?
  for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
  for pid in "${pids[@]}"; do wait "$pid" 2>/dev/null || true; done
  if [ "$status" -ne 0 ]; then
    echo "slurm.sh: failed; daemon logs follow" >&2
    tail -n 20 "$work"/*.log >&2 || true
  fi
  rm -rf "$work"
  exit "$status"
}
trap stop_cluster EXIT INT TERM

# munge: a fresh key, its socket in the work folder.
mkdir -m 700 "$work/munge"
dd if=/dev/urandom of="$work/munge/munge.key" bs=1024 count=1 status=none
chmod 400 "$work/munge/munge.key"
socket="$work/munge/munge.socket"
munged --foreground --force --key-file="$work/munge/munge.key" --socket="$socket" \
  --pid-file="$work/munge/munged.pid" --seed-file="$work/munge/munged.seed" \
  --log-file="$work/munged.log" >>"$work/daemons.log" 2>&1 &
pids+=($!)

# Slurm: one node, this machine, every CPU; free ports near 16817.
node=$(hostname -s)
cpus=$(nproc)
port=$((16817 + RANDOM % 1000))
mkdir -p "$work/state" "$work/spool"
cat >"$work/slurm.conf" <<CONF
ClusterName=kolvatci
SlurmctldHost=$node
SlurmctldPort=$port
SlurmdPort=$((port + 1))
SlurmUser=root
SlurmdUser=root
AuthType=auth/munge
AuthInfo=socket=$socket
CredType=cred/munge
StateSaveLocation=$work/state
SlurmdSpoolDir=$work/spool
SlurmctldPidFile=$work/slurmctld.pid
SlurmdPidFile=$work/slurmd.pid
SlurmctldLogFile=$work/slurmctld.log
SlurmdLogFile=$work/slurmd.log
ProctrackType=proctrack/pgid
TaskPlugin=task/none
JobAcctGatherType=jobacct_gather/none
AccountingStorageType=accounting_storage/none
SchedulerType=sched/backfill
SelectType=select/cons_tres
SelectTypeParameters=CR_CPU
MpiDefault=none
ReturnToService=2
SlurmdTimeout=30
NodeName=$node CPUs=$cpus State=UNKNOWN
PartitionName=ci Nodes=$node Default=YES MaxTime=INFINITE State=UP
CONF
export SLURM_CONF="$work/slurm.conf"
for _ in $(seq 50); do [ -S "$socket" ] && break; sleep 0.1; done
slurmctld -D -i -f "$SLURM_CONF" >>"$work/daemons.log" 2>&1 &
pids+=($!)
slurmd -D -f "$SLURM_CONF" >>"$work/daemons.log" 2>&1 &
pids+=($!)
state=
for _ in $(seq 120); do
  state=$(sinfo -h -n "$node" -o %T 2>/dev/null || true)
  case "$state" in idle*|mixed*|allocated*) break ;; esac
  sleep 0.5
done
case "$state" in idle*|mixed*|allocated*) ;; *) echo "slurm.sh: node not up ($state)" >&2; exit 1 ;; esac
echo "slurm.sh: one-node cluster up on $node with $cpus CPUs"

# The sweep: every shipped soil, three water tables, three rains, table
# runs, with reports; 4 shards of 2 CPUs each.
sweep="$work/sweep"
mkdir -p "$sweep"
soils=()
for soil in "$repo"/examples/*/kolvat.iso; do soils+=("$(dirname "$soil")"); done
(cd "$sweep" && "$batch" grid --soil "${soils[@]}" --wtd 0.5,1,1.5 --rain 2e-6,5e-6,2e-5 \
  >manifest.csv)
"$batch" run "$sweep/manifest.csv" --out "$sweep/single" --reports --quiet || [ $? -eq 1 ]

export KOLVAT_BATCH="$batch" KOLVAT_BATCH_OPTIONS=--reports
merge_job=$(examples/batch/submit.sh "$sweep/manifest.csv" "$sweep/cluster" 4 \
  --cpus-per-task=2 --time=10)
merge_job=${merge_job%%;*}
echo "slurm.sh: submitted; the merge is job $merge_job"
for _ in $(seq 600); do
  [ -z "$(squeue -h -o %i 2>/dev/null)" ] && break
  sleep 0.5
done
[ -z "$(squeue -h -o %i)" ] || { echo "slurm.sh: jobs still queued" >&2; squeue >&2; exit 1; }
[ -f "$sweep/cluster/merged/batch.state" ] || {
  echo "slurm.sh: no merged batch" >&2
  cat "$sweep"/cluster/*.log >&2 || true
  exit 1
}

# The cluster's files are the single process's files.
diff -r "$sweep/single" "$sweep/cluster/merged"
echo "slurm.sh: $(($(wc -l <"$sweep/manifest.csv") - 1)) runs on 4 shards, merged: identical"
