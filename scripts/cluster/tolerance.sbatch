#!/usr/bin/env bash
# A tolerance run of korvane as a Slurm job array: array task I computes shard I of K
# (`korvane tolerance ... --shard I/K --table parts/part-I.csv`); the collect job, run once every
# task has succeeded, merges the part tables into the report (OUTDIR/report.txt). The seed fixes
# every sample, so a shard re-run computes exactly the rows it computed before.
#
# Submit with scripts/cluster/submit-tolerance, which checks the parameters before it submits
# anything, then submits the array and the collect job and prints their ids. The parameters are
# set below or given as NAME=VALUE to submit-tolerance (or in the environment, as with
# `sbatch --export=ALL,NAME=VALUE`). Steps of this script:
#   array task            computes its shard; a shard whose table exists is kept (FORCE=1 recomputes)
#   KORVANE_STEP=collect  checks that the tables hold every shard once, then writes the report
#   --check (not in Slurm) checks the parameters, records those that fix the results and the
#                         run's fingerprint (korvane tolerance ... --fingerprint: the files' SHA-256,
#                         the options, the version) in OUTDIR/parameters and prints them all, one
#                         NAME=VALUE line each
#SBATCH --job-name=korvane-tolerance

# ---- parameters --------------------------------------------------------------------------------
: "${STRUCTURE:=}"        # structure file (*.iv), where every node reads it
: "${GOALS:=}"            # goals file (*.toml)
: "${SAMPLES:=1000}"      # number of samples N
: "${SEED:=1}"            # seed of the samples
: "${SIGMA_WIDTH:=}"      # mm; empty: widths are not perturbed
: "${SIGMA_LENGTH:=}"     # mm; empty: lengths are not perturbed
: "${SIGMA_OFFSET:=}"     # mm; empty: offsets are not perturbed
: "${UNIFORM:=0}"         # 1: uniform errors within +- the values above instead of normal ones
: "${ANALYSIS_OPTIONS:=}" # further options of the analysis, e.g. --extended (split at spaces)
: "${SHARDS:=10}"         # number of shards K, one array task each
: "${OUTDIR:=}"           # shared output folder: parts/, logs/, report.txt
: "${PARTITION:=}"        # Slurm partition; empty: the cluster's default
: "${TIME_LIMIT:=01:00:00}" # time limit of each job ([D-]HH:MM:SS)
: "${CPUS_PER_TASK:=1}"   # cores of each array task (korvane --jobs)
: "${SHARD_LIST:=}"       # shards to submit, e.g. 3,7; empty: 1 to K
: "${KORVANE:=korvane}"   # the command-line tool, as found on the nodes
# -------------------------------------------------------------------------------------------------
set -euo pipefail

# The parameters that fix the results; OUTDIR/parameters records them so that runs never mix.
result_parameters=(STRUCTURE GOALS SAMPLES SEED SIGMA_WIDTH SIGMA_LENGTH SIGMA_OFFSET UNIFORM ANALYSIS_OPTIONS SHARDS)
all_parameters=("${result_parameters[@]}" OUTDIR PARTITION TIME_LIMIT CPUS_PER_TASK SHARD_LIST KORVANE)

problems=()
problem() { problems+=("$1"); }
is_count() { [[ $1 =~ ^[1-9][0-9]*$ ]]; }
is_millimetres() { [[ $1 =~ ^([0-9]+\.?[0-9]*|\.[0-9]+)([eE][-+]?[0-9]+)?$ ]]; }

# Checks every parameter and makes the paths absolute; the problems found are in `problems`.
check_parameters() {
  for name in STRUCTURE GOALS; do
    local path=${!name}
    if [ -z "$path" ]; then
      problem "$name is not set"
    elif [ ! -f "$path" ] || [ ! -r "$path" ]; then
      problem "$name=$path: no readable file"
    else
      printf -v "$name" '%s' "$(cd "$(dirname "$path")" && pwd)/$(basename "$path")"
    fi
  done
  is_count "$SAMPLES" || problem "SAMPLES=$SAMPLES: not a whole number from 1"
  [[ $SEED =~ ^[0-9]+$ ]] || problem "SEED=$SEED: not a whole number from 0"
  is_count "$SHARDS" || problem "SHARDS=$SHARDS: not a whole number from 1"
  if is_count "$SAMPLES" && is_count "$SHARDS" && [ "$SHARDS" -gt "$SAMPLES" ]; then
    problem "SHARDS=$SHARDS is more than SAMPLES=$SAMPLES: some shards would be empty"
  fi
  for name in SIGMA_WIDTH SIGMA_LENGTH SIGMA_OFFSET; do
    if [ -n "${!name}" ] && ! is_millimetres "${!name}"; then problem "$name=${!name}: not a length in mm"; fi
  done
  [[ $UNIFORM =~ ^[01]$ ]] || problem "UNIFORM=$UNIFORM: give 0 or 1"
  is_count "$CPUS_PER_TASK" || problem "CPUS_PER_TASK=$CPUS_PER_TASK: not a whole number from 1"
  [[ $TIME_LIMIT =~ ^([0-9]+-)?[0-9]+(:[0-9]+){0,2}$|^(UNLIMITED|INFINITE)$ ]] ||
    problem "TIME_LIMIT=$TIME_LIMIT: not a Slurm time ([D-]HH:MM:SS)"
  if [ -n "$SHARD_LIST" ]; then
    local shard
    IFS=',' read -r -a listed <<<"$SHARD_LIST"
    for shard in "${listed[@]}"; do
      if ! is_count "$shard" || { is_count "$SHARDS" && [ "$shard" -gt "$SHARDS" ]; }; then
        problem "SHARD_LIST=$SHARD_LIST: $shard is not a shard from 1 to $SHARDS"
      fi
    done
  fi
  if [ -z "$OUTDIR" ]; then
    problem "OUTDIR is not set"
  elif ! mkdir -p "$OUTDIR/parts" "$OUTDIR/logs" 2>/dev/null || [ ! -w "$OUTDIR/parts" ]; then
    problem "OUTDIR=$OUTDIR: cannot create or write the folder"
  else
    OUTDIR=$(cd "$OUTDIR" && pwd)
  fi
  if [[ $KORVANE == */* ]] && [ -x "$KORVANE" ]; then
    KORVANE=$(cd "$(dirname "$KORVANE")" && pwd)/$(basename "$KORVANE")
  fi
  if ! command -v "$KORVANE" >/dev/null; then
    problem "KORVANE=$KORVANE: no such program"
  # The help is read whole before it is searched: grep -q would stop reading early, and the program
  # reports a standard output it could not write in full as an error, which would fail the pipe.
  elif ! grep -q -- '--fingerprint' <<<"$("$KORVANE" tolerance --help 2>/dev/null)"; then
    problem "KORVANE=$KORVANE: the program has no tolerance command with --shard and --fingerprint"
  elif [ ${#problems[@]} -eq 0 ]; then
    # The fingerprint of what every part depends on: the files' contents, the options, the version.
    tolerance_options
    if ! FINGERPRINT=$("$KORVANE" tolerance "${options[@]}" --fingerprint 2>&1); then
      problem "the run cannot be set up: ${FINGERPRINT//$'\n'/; }"
    fi
  fi
  if [ ${#problems[@]} -eq 0 ] && [ -f "$OUTDIR/parameters" ] && ! recorded_parameters | cmp -s - "$OUTDIR/parameters"; then
    if recorded_parameters | grep -v '^FINGERPRINT=' | cmp -s - <(grep -v '^FINGERPRINT=' "$OUTDIR/parameters"); then
      problem "OUTDIR=$OUTDIR holds the parts of a run made from other inputs: the structure file, the goals file or $KORVANE changed since ($OUTDIR/parameters); choose another folder or empty it"
    else
      problem "OUTDIR=$OUTDIR holds the parts of a run with other parameters ($OUTDIR/parameters); choose another folder or empty it"
    fi
  fi
}

# The parameters that fix the results, one NAME=VALUE line each, and the run's fingerprint.
FINGERPRINT=
recorded_parameters() {
  for name in "${result_parameters[@]}"; do printf '%s=%s\n' "$name" "${!name}"; done
  printf 'FINGERPRINT=%s\n' "$FINGERPRINT"
}

# The options of korvane tolerance common to the shards and the collect job.
tolerance_options() {
  options=("$STRUCTURE" --goals "$GOALS" --samples "$SAMPLES" --seed "$SEED")
  if [ -n "$SIGMA_WIDTH" ]; then options+=(--sigma-width "$SIGMA_WIDTH"); fi
  if [ -n "$SIGMA_LENGTH" ]; then options+=(--sigma-length "$SIGMA_LENGTH"); fi
  if [ -n "$SIGMA_OFFSET" ]; then options+=(--sigma-offset "$SIGMA_OFFSET"); fi
  if [ "$UNIFORM" = 1 ]; then options+=(--uniform); fi
  local extra=()
  read -r -a extra <<<"$ANALYSIS_OPTIONS"
  options+=("${extra[@]}")
}

fail_with_problems() {
  printf 'tolerance.sbatch: %s\n' "${problems[@]}" >&2
  exit 2
}

# Computes shard I into parts/part-I.csv, written under another name and renamed when complete, so
# that a table that exists is whole.
run_shard() {
  local shard=$1
  local table=$OUTDIR/parts/part-$shard.csv
  if [ -f "$table" ] && [ "${FORCE:-0}" != 1 ]; then
    echo "shard $shard of $SHARDS: $table exists, kept (FORCE=1 recomputes it)"
    return 0
  fi
  tolerance_options
  if grep -q -- '--jobs' <<<"$("$KORVANE" tolerance --help 2>/dev/null)"; then options+=(--jobs "$CPUS_PER_TASK"); fi
  local partial=$table.partial-${SLURM_JOB_ID:-$$}
  echo "shard $shard of $SHARDS: $KORVANE tolerance ${options[*]} --shard $shard/$SHARDS --table $table"
  if ! "$KORVANE" tolerance "${options[@]}" --shard "$shard/$SHARDS" --table "$partial"; then
    rm -f "$partial"
    echo "shard $shard of $SHARDS failed" >&2
    return 1
  fi
  mv -f "$partial" "$table"
}

# Checks that the part tables hold every shard once, by the sample numbers in their first column
# (shard I holds samples floor((I-1)N/K)+1 ... floor(IN/K)), and that each was made from this run's
# inputs (its first line is the run's fingerprint and its shard), and names each missing, incomplete,
# doubled or stale shard on standard output. When all is well, writes the tables in shard order to file $1.
check_parts() {
  shopt -s nullglob
  local tables=("$OUTDIR"/parts/part-*.csv)
  shopt -u nullglob
  awk -v samples="$SAMPLES" -v shards="$SHARDS" -v list="$1" -v fingerprint="$FINGERPRINT" -F, '
    FNR == 1 {
      # The fingerprint line: the run'"'"'s, then the shard.
      line = $0
      if (!sub(/; shard [0-9]+\/[0-9]+$/, "", line) || line != fingerprint) { stale[FILENAME] = 1; stales = stales " " FILENAME }
      next
    }
    FILENAME in stale { next }
    FNR == 2 {
      if ($1 != "sample") { printf "%s: the second line is not a table header (sample,...)\n", FILENAME; bad = 1 }
      next
    }
    {
      s = $1
      if (s !~ /^[0-9]+$/ || s < 1 || s > samples) {
        printf "%s line %d: sample number %s is not one of 1 to %d\n", FILENAME, FNR, s, samples; bad = 1; next
      }
      shard = int((s * shards + samples - 1) / samples)
      if (seen[s]++) doubled[shard] = 1
      rows[shard]++
      if (!((shard, FILENAME) in where)) {
        where[shard, FILENAME] = 1
        files[shard] = files[shard] (files[shard] == "" ? "" : ", ") FILENAME
        if (++count[shard] > 1) doubled[shard] = 1
      }
    }
    END {
      for (i = 1; i <= shards; i++) {
        size = int(i * samples / shards) - int((i - 1) * samples / shards)
        if (!(i in rows)) missing = missing " " i
        else if (i in doubled) duplicates = duplicates sprintf("\n  shard %d: %s", i, files[i])
        else if (rows[i] != size) incomplete = incomplete sprintf(" %d (%d of %d rows)", i, rows[i], size)
      }
      if (missing != "") printf "missing shards:%s\n", missing
      if (incomplete != "") printf "incomplete shards:%s\n", incomplete
      if (duplicates != "") printf "duplicate shards (samples held twice):%s\n", duplicates
      if (stales != "") printf "stale tables (made from other inputs than this run, %s):%s\n", "see OUTDIR/parameters", stales
      if (bad || missing != "" || incomplete != "" || duplicates != "" || stales != "") exit 1
      for (i = 1; i <= shards; i++) if (!(files[i] in listed)) { listed[files[i]] = 1; print files[i] > list }
    }
  ' "${tables[@]}" /dev/null
}

# Merges the part tables into OUTDIR/report.txt, or names the shards that are missing or doubled.
run_collect() {
  local listing problems_found ordered
  listing=$(mktemp)
  if ! problems_found=$(check_parts "$listing"); then
    {
      echo "collect: the tables in $OUTDIR/parts do not hold each of the $SHARDS shards once; no report written."
      echo "$problems_found"
      echo "Re-run missing shards with scripts/cluster/submit-tolerance and the same parameters (shards whose"
      echo "table exists are kept); remove a doubled table first."
    } >&2
    rm -f "$listing"
    return 1
  fi
  mapfile -t ordered <"$listing"
  rm -f "$listing"
  tolerance_options
  "$KORVANE" tolerance "${options[@]}" --collect "${ordered[@]}" >"$OUTDIR/report.txt.partial"
  mv -f "$OUTDIR/report.txt.partial" "$OUTDIR/report.txt"
  echo "report: $OUTDIR/report.txt"
}

# Records the parameters that fix the results, when the folder has no record yet.
record_parameters() {
  if [ ! -f "$OUTDIR/parameters" ]; then
    recorded_parameters >"$OUTDIR/parameters.partial-$$" && mv -f "$OUTDIR/parameters.partial-$$" "$OUTDIR/parameters"
  fi
}

if [ "${1:-}" = --check ]; then
  check_parameters
  if [ ${#problems[@]} -gt 0 ]; then fail_with_problems; fi
  record_parameters
  for name in "${all_parameters[@]}"; do printf '%s=%s\n' "$name" "${!name}"; done
  exit 0
fi

check_parameters
if [ ${#problems[@]} -gt 0 ]; then fail_with_problems; fi
record_parameters
case ${KORVANE_STEP:-shard} in
  collect) run_collect ;;
  shard)
    if [ -z "${SLURM_ARRAY_TASK_ID:-}" ]; then
      echo "tolerance.sbatch: not an array task; submit with scripts/cluster/submit-tolerance" >&2
      exit 2
    fi
    run_shard "$((SLURM_ARRAY_TASK_ID))"
    ;;
  *)
    echo "tolerance.sbatch: KORVANE_STEP=$KORVANE_STEP: give shard or collect" >&2
    exit 2
    ;;
esac
