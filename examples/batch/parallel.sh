#!/usr/bin/env bash
# The same sweep with GNU parallel, one process per shard:
#
#   examples/batch/parallel.sh MANIFEST.csv OUT [SHARDS]
#
# runs SHARDS (default: the number of CPUs) kolvat-batch processes side by
# side, shard K into OUT/shard-K, then joins them into OUT/merged. On one
# machine `kolvat-batch run MANIFEST.csv --out OUT` alone does the same
# with threads; this layout is for spreading shards over machines
# (parallel --sshlogin) or keeping each process small. Running it again
# resumes unfinished shards; on a finished sweep it changes nothing and
# says so.
set -euo pipefail

manifest=${1:?usage: parallel.sh MANIFEST.csv OUT [SHARDS]}
out=${2:?usage: parallel.sh MANIFEST.csv OUT [SHARDS]}
shards=${3:-$(nproc)}
batch=${KOLVAT_BATCH:-kolvat-batch}
mkdir -p "$out"

# Status 1 means some runs failed (listed in runs.csv) in a complete shard:
# the merge goes on. Any other status fails the sweep.
run_shard() {
  local status=0
  # shellcheck disable=SC2086 # the options are words on purpose
  "$batch" run "$manifest" --out "$out/shard-$1" --shard "$1/$shards" --jobs 1 --resume \
    --quiet ${KOLVAT_BATCH_OPTIONS:-} || status=$?
  [ "$status" -le 1 ]
}
export -f run_shard
export batch manifest out shards
seq 1 "$shards" | parallel -j "$shards" run_shard

# The shards above resumed as no-ops when they were complete (a changed
# manifest or shard count would have been refused there): a merged folder of
# the same manifest is then this sweep's, whole.
manifest_hash() { grep '^manifest-fnv1a64 ' "$1/batch.state" 2>/dev/null; }
if [ -f "$out/merged/batch.state" ] &&
  [ "$(manifest_hash "$out/merged")" = "$(manifest_hash "$out/shard-1")" ]; then
  echo "parallel.sh: $out/merged holds this sweep, merged already; nothing to do" >&2
  exit 0
fi
"$batch" merge "$out"/shard-* --out "$out/merged"
