#!/usr/bin/env bash
# Runs the fuzz targets, each from the corpus kept in the repository (fuzz/corpus/NAME) and the
# inputs that once broke it (fuzz/regressions/NAME), both left unchanged: new inputs go to a
# work folder in the build. Prints executions, coverage and crashes per target; exits 1 when
# any target crashed, ran out of time or memory, or did not run.
#
#   fuzz/run.sh BUILD_DIR SECONDS [NAME...]
#     every target side by side for SECONDS, in fork mode, which goes on past a crash so that
#     one run reports every distinct fault it meets.
#   fuzz/run.sh --check BUILD_DIR SECONDS [NAME...]
#     CI's short run, as many targets at a time as there are cores: each replays its corpus and
#     its regressions and fuzzes on until SECONDS have passed, stopping at its first fault.
#
# Without NAMEs: every fuzz_NAME built in BUILD_DIR/fuzz; each corpus must have its target and
# each target its corpus.
set -u
check=0
if [ "${1:-}" = --check ]; then
  check=1
  shift
fi
[ $# -ge 2 ] || { echo "usage: $0 [--check] BUILD_DIR SECONDS [NAME...]" >&2; exit 2; }
build=$1
seconds=$2
shift 2
# libFuzzer reads 0 as no limit at all.
[[ $seconds =~ ^[1-9][0-9]*$ ]] || { echo "fuzz: SECONDS must be a whole number above 0" >&2; exit 2; }
here=$(cd "$(dirname "$0")" && pwd)
targets=("$@")
if [ ${#targets[@]} -eq 0 ]; then
  for bin in "$build"/fuzz/fuzz_*; do
    [ -x "$bin" ] && [ -f "$bin" ] && targets+=("${bin##*/fuzz_}")
  done
fi
[ ${#targets[@]} -ne 0 ] || { echo "fuzz: no fuzz target is built in $build/fuzz" >&2; exit 2; }
if [ $# -eq 0 ]; then
  for corpus in "$here"/corpus/*/; do
    name=$(basename "$corpus")
    [ -x "$build/fuzz/fuzz_$name" ] || { echo "fuzz: fuzz/corpus/$name has no target fuzz_$name" >&2; exit 2; }
  done
fi
for name in "${targets[@]}"; do
  [ -x "$build/fuzz/fuzz_$name" ] || { echo "fuzz: $build/fuzz/fuzz_$name is not built" >&2; exit 2; }
  [ -d "$here/corpus/$name" ] || { echo "fuzz: fuzz_$name has no corpus: fuzz/corpus/$name" >&2; exit 2; }
done

# Longest input per target: settings files and icons are bigger than addresses.
max_len() {
  case $1 in
    site_icon) echo 65536 ;;
    ini) echo 8192 ;;
    *) echo 4096 ;;
  esac
}

export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1:allocator_may_return_null=1}
export LSAN_OPTIONS=${LSAN_OPTIONS:-suppressions=$here/lsan.supp:print_suppressions=0}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}

# The files the targets write: in memory where there is some, and gone when the run ends.
scratch=$(mktemp -d "$( [ -d /dev/shm ] && echo /dev/shm || echo "${TMPDIR:-/tmp}")/kivo-fuzz-XXXXXX")
trap 'rm -rf "$scratch"' EXIT
export KIVO_FUZZ_DIR=$scratch

run_target() {
  local name=$1 work=$build/fuzz-work/$1 crashes=$build/fuzz-crashes/$1
  local seeds=("$here/corpus/$name")
  [ -d "$here/regressions/$name" ] && seeds+=("$here/regressions/$name")
  rm -rf "$crashes"  # each run reports what it found itself
  [ $check -eq 1 ] && rm -rf "$work"  # CI starts from what the repository holds
  mkdir -p "$work" "$crashes"
  local mode=(-fork=1 -ignore_crashes=1 -ignore_ooms=1 -ignore_timeouts=1)
  [ $check -eq 1 ] && mode=()
  # An icon or a settings file never needs 1 GiB of memory: more resident memory is a fault.
  # Image decoders may reserve what a header claims (up to 4 GiB) and never touch it, which
  # costs nothing where memory is overcommitted, so only a single request past 16 GiB counts.
  "$build/fuzz/fuzz_$name" "${mode[@]}" \
    -max_total_time="$seconds" -timeout=20 -rss_limit_mb=1024 -malloc_limit_mb=16384 \
    -max_len="$(max_len "$name")" -print_final_stats=1 -artifact_prefix="$crashes/" \
    "$work" "${seeds[@]}" >"$build/fuzz-$name.log" 2>&1
  echo $? >"$build/fuzz-$name.status"
}

jobs_at_once=${#targets[@]}
[ $check -eq 1 ] && jobs_at_once=$(nproc)
running=0
for name in "${targets[@]}"; do
  if [ "$running" -ge "$jobs_at_once" ]; then
    wait -n
    running=$((running - 1))
  fi
  run_target "$name" &
  running=$((running + 1))
done
wait

failed=()
printf '%-14s %14s %10s %8s %8s\n' target executions exec/s cov faults
for name in "${targets[@]}"; do
  log=$build/fuzz-$name.log
  status=$(cat "$build/fuzz-$name.status" 2>/dev/null || echo 1)
  if [ $check -eq 1 ]; then
    execs=$(grep -oE '^stat::number_of_executed_units: +[0-9]+' "$log" | grep -oE '[0-9]+$')
    rate=$(grep -oE '^stat::average_exec_per_sec: +[0-9]+' "$log" | grep -oE '[0-9]+$')
    cov=$(grep -oE 'cov: [0-9]+' "$log" | tail -1 | cut -d' ' -f2)
  else
    # The fork-mode parent's last progress line: "#N: cov: C ft: F corp: ... exec/s: R ...".
    last=$(grep -E '^#[0-9]+: cov:' "$log" | tail -1)
    execs=$(sed -E 's/^#([0-9]+):.*/\1/' <<<"$last")
    rate=$(grep -oE 'exec/s:? [0-9]+' <<<"$last" | grep -oE '[0-9]+$')
    cov=$(grep -oE 'cov: [0-9]+' <<<"$last" | cut -d' ' -f2)
  fi
  found=$(find "$build/fuzz-crashes/$name" -type f | wc -l)
  printf '%-14s %14s %10s %8s %8s\n' "$name" "${execs:-?}" "${rate:-?}" "${cov:-?}" "$found"
  if [ "$found" -ne 0 ] || [ -z "$execs" ] || { [ $check -eq 1 ] && [ "$status" -ne 0 ]; }; then
    failed+=("$name")
  fi
done
for name in "${failed[@]}"; do
  echo
  echo "fuzz_$name failed: see $build/fuzz-$name.log and $build/fuzz-crashes/$name/"
  # The fault itself, as CI shows it: what broke and the first frames of the stack.
  grep -E 'invariant broken|ERROR:|SUMMARY:|Test unit written|^    #[0-9] ' \
    "$build/fuzz-$name.log" | head -20
done
[ ${#failed[@]} -eq 0 ]
