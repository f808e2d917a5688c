#!/usr/bin/env bash
# A sweep on a Slurm cluster in one command:
#
#   examples/batch/submit.sh MANIFEST.csv OUT SHARDS [sbatch options...]
#
# submits SHARDS array tasks (slurm-array.sh) and the merge after them
# (slurm-merge.sh), and prints the merge job's id. OUT must be on a file
# system that every node sees.
set -euo pipefail

manifest=${1:?usage: submit.sh MANIFEST.csv OUT SHARDS [sbatch options...]}
out=${2:?usage: submit.sh MANIFEST.csv OUT SHARDS [sbatch options...]}
shards=${3:?usage: submit.sh MANIFEST.csv OUT SHARDS [sbatch options...]}
shift 3
here=$(cd "$(dirname "$0")" && pwd)
manifest=$(realpath "$manifest")
mkdir -p "$out"
out=$(realpath "$out")

array=$(sbatch --parsable --chdir="$out" --array="1-$shards" "$@" \
  "$here/slurm-array.sh" "$manifest" "$out")
array=${array%%;*}  # the job id, without a cluster name
sbatch --parsable --chdir="$out" --dependency="afterany:$array" "$@" \
  "$here/slurm-merge.sh" "$out"
