#!/usr/bin/env bash
# A Slurm job array over one list of drawings: each array task dimensions its shard.
#   sbatch --array=0-7 scripts/slurm-batch.sh list.txt out [vexhost options...]
# The array counts from 0; with --skip-done a requeued or resubmitted task does only what is
# missing. Each task's JSON lines go to OUT/shard-K.jsonl.
#SBATCH --job-name=mensor-batch
#SBATCH --output=slurm-%A_%a.out
#SBATCH --cpus-per-task=4
set -euo pipefail
list=${1:?list of drawings}
out=${2:?output folder}
shift 2
mkdir -p "$out"
exec "${VEXHOST:-vexhost}" batch --files-from "$list" --out "$out" --json --skip-done \
  -j "${SLURM_CPUS_PER_TASK:-1}" \
  --shard "${SLURM_ARRAY_TASK_ID:?run as a Slurm array task}/${SLURM_ARRAY_TASK_COUNT:?}" "$@" \
  > "$out/shard-$SLURM_ARRAY_TASK_ID.jsonl"
