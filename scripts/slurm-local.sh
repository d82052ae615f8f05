#!/usr/bin/env bash
# A real Slurm job array on this one machine: brings up munge, a Slurm controller and one node
# (Debian's slurm-wlm and munge) in a private folder with ports of their own, submits
# scripts/slurm-batch.sh as an array of SHARDS tasks over the examples and the corpus drawings,
# waits for it, checks that every drawing was done exactly once, and stops what it started.
#   bash scripts/slurm-local.sh [VEXHOST] [SHARDS]
# Needs root (slurmd runs the tasks as the submitting user) or a user allowed to run the daemons.
set -euo pipefail
cd "$(dirname "$0")/.."
vexhost=$(realpath "${1:-build/vexhost/vexhost}")
shards=${2:-4}
for tool in munged slurmctld slurmd sbatch; do
  command -v "$tool" >/dev/null || { echo "$tool missing: apt-get install slurm-wlm munge"; exit 1; }
done
root=$(mktemp -d /tmp/mensor-slurm.XXXXXX)
chmod 755 "$root"
host=$(hostname -s)
cpus=$(nproc)
mkdir -p "$root"/{munge,state,spool,out}
chmod 700 "$root/munge"
dd if=/dev/urandom of="$root/munge/munge.key" bs=1024 count=1 status=none
chmod 400 "$root/munge/munge.key"
socket=$root/munge/munge.socket
munged --force --key-file="$root/munge/munge.key" --socket="$socket" \
  --pid-file="$root/munge/munged.pid" --log-file="$root/munge/munged.log" \
  --seed-file="$root/munge/munged.seed"
port=$((20000 + RANDOM % 20000))
cat > "$root/slurm.conf" <<CONF
ClusterName=mensor
SlurmctldHost=$host
SlurmUser=$(id -un)
SlurmdUser=root
SlurmctldPort=$port
SlurmdPort=$((port + 1))
AuthType=auth/munge
CredType=cred/munge
AuthInfo=socket=$socket
StateSaveLocation=$root/state
SlurmdSpoolDir=$root/spool
SlurmctldPidFile=$root/slurmctld.pid
SlurmdPidFile=$root/slurmd.pid
SlurmctldLogFile=$root/slurmctld.log
SlurmdLogFile=$root/slurmd.log
ProctrackType=proctrack/linuxproc
TaskPlugin=task/none
SwitchType=switch/none
MpiDefault=none
SelectType=select/cons_tres
SelectTypeParameters=CR_CPU
SchedulerType=sched/backfill
JobAcctGatherType=jobacct_gather/none
AccountingStorageType=accounting_storage/none
ReturnToService=2
NodeName=$host CPUs=$cpus State=UNKNOWN
PartitionName=mensor Nodes=$host Default=YES MaxTime=INFINITE State=UP
CONF
export SLURM_CONF=$root/slurm.conf
stop() {
  for pidfile in "$root/slurmd.pid" "$root/slurmctld.pid" "$root/munge/munged.pid"; do
    [ -f "$pidfile" ] && kill "$(cat "$pidfile")" 2>/dev/null || true
  done
}
trap stop EXIT
slurmctld
slurmd
for _ in $(seq 50); do
  sinfo -h -o %T 2>/dev/null | grep -q idle && break
  sleep 0.2
done
sinfo

list=$root/list.txt
{ ls "$PWD"/examples/*.json "$PWD"/examples/*.dxf; find "$PWD/tests/corpus" -name '*.dxf' | sort; } > "$list"
export VEX_REGISTRY=$root/registry.db VEXHOST=$vexhost
start=$(date +%s.%N)
sbatch --wait --array=0-$((shards - 1)) --cpus-per-task=2 --chdir="$root" \
  --output="$root/slurm-%A_%a.out" scripts/slurm-batch.sh "$list" "$root/out"
end=$(date +%s.%N)
python3 - "$list" "$root/out" "$shards" <<'PY'
import glob, json, os, sys
listed = [l.rstrip("\n") for l in open(sys.argv[1]) if l.strip()]
lines = []
for f in sorted(glob.glob(os.path.join(sys.argv[2], "shard-*.jsonl"))):
    lines += [json.loads(l) for l in open(f) if l.strip()]
assert len(glob.glob(os.path.join(sys.argv[2], "shard-*.jsonl"))) == int(sys.argv[3]), "a task wrote no lines"
assert sorted(l["input"] for l in lines) == sorted(listed), "not every drawing exactly once"
done = sum(l["status"] == "done" for l in lines)
print("slurm array of %s tasks: %d drawings, each once (%d done, %d failed)" % (
    sys.argv[3], len(lines), done, len(lines) - done))
PY
echo "array ran in $(echo "$end - $start" | bc) s; logs in $root"
