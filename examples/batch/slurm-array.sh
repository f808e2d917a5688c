#!/usr/bin/env bash
# One shard of a sweep per Slurm array task:
#
#   sbatch --array=1-N slurm-array.sh MANIFEST.csv OUT
#
# Task K of N runs the manifest's runs K, K+N, K+2N, ... into OUT/shard-K,
# on the CPUs Slurm gave it. A task that is requeued or resubmitted resumes
# where it stopped. Join the shards afterwards with slurm-merge.sh (or
# submit.sh, which submits both). Extra kolvat-batch run options, such as
# --reports, go in KOLVAT_BATCH_OPTIONS; the executable is KOLVAT_BATCH.
#SBATCH --job-name=kolvat-shard
#SBATCH --cpus-per-task=4
#SBATCH --output=kolvat-shard-%A_%a.log
#SBATCH --requeue
set -euo pipefail

manifest=${1:?usage: sbatch --array=1-N slurm-array.sh MANIFEST.csv OUT}
out=${2:?usage: sbatch --array=1-N slurm-array.sh MANIFEST.csv OUT}
k=${SLURM_ARRAY_TASK_ID:?not a Slurm array task}
n=${SLURM_ARRAY_TASK_COUNT:-$SLURM_ARRAY_TASK_MAX}

mkdir -p "$out"
# Status 1 means some runs failed (they are listed in runs.csv); the shard
# is still complete, so the task ends well and the merge can follow.
status=0
# shellcheck disable=SC2086 # the options are words on purpose
"${KOLVAT_BATCH:-kolvat-batch}" run "$manifest" --out "$out/shard-$k" --shard "$k/$n" \
  --jobs "${SLURM_CPUS_PER_TASK:-1}" --resume --quiet ${KOLVAT_BATCH_OPTIONS:-} || status=$?
[ "$status" -eq 1 ] && status=0
exit "$status"
