#!/usr/bin/env bash
# Joins the shard folders of a Slurm sweep, once every array task is done:
#
#   sbatch --dependency=afterany:ARRAY_JOB_ID slurm-merge.sh OUT
#
# writes OUT/merged, the same files as one kolvat-batch run over the whole
# manifest. The merge refuses shards that are missing or incomplete; resume
# those by submitting the array again (tasks that are done exit at once).
#SBATCH --job-name=kolvat-merge
#SBATCH --cpus-per-task=1
#SBATCH --output=kolvat-merge-%j.log
set -euo pipefail

out=${1:?usage: sbatch slurm-merge.sh OUT}
exec "${KOLVAT_BATCH:-kolvat-batch}" merge "$out"/shard-* --out "$out/merged"
