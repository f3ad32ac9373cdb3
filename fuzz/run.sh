#!/usr/bin/env bash
# Runs every fuzz target side by side for a fixed time, starting from the corpus kept in the
# repository (fuzz/corpus/NAME, left unchanged: new inputs go to a work folder in the build),
# then prints executions, coverage and crashes per target. Exits 1 when any target crashed.
# Usage: fuzz/run.sh BUILD_DIR SECONDS [NAME...]
set -u
build=$1
seconds=$2
shift 2
here=$(cd "$(dirname "$0")" && pwd)
targets=("$@")
[ ${#targets[@]} -eq 0 ] && targets=(ini text update_reply proxy_list command_line address site_icon)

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

# The ini target's files: in memory where there is some, and gone when the run ends.
scratch=$(mktemp -d "$( [ -d /dev/shm ] && echo /dev/shm || echo "${TMPDIR:-/tmp}")/kivo-fuzz-XXXXXX")
trap 'rm -rf "$scratch"' EXIT
export KIVO_FUZZ_DIR=$scratch

pids=()
for name in "${targets[@]}"; do
  bin=$build/fuzz/fuzz_$name
  [ -x "$bin" ] || { echo "fuzz: $bin is not built" >&2; exit 2; }
  work=$build/fuzz-work/$name
  crashes=$build/fuzz-crashes/$name
  rm -rf "$crashes"  # each run reports what it found itself
  mkdir -p "$work" "$crashes"
  # Fork mode goes on past a crash, so one run reports every distinct fault it meets. An icon
  # or a settings file never needs 1 GiB of memory: more resident memory is a fault. Image
  # decoders may reserve what a header claims (up to 4 GiB) and never touch it, which costs
  # nothing where memory is overcommitted, so only a single request past 16 GiB counts.
  "$bin" -fork=1 -ignore_crashes=1 -ignore_ooms=1 -ignore_timeouts=1 \
    -max_total_time="$seconds" -timeout=20 -rss_limit_mb=1024 -malloc_limit_mb=16384 \
    -max_len="$(max_len "$name")" \
    -print_final_stats=1 -artifact_prefix="$crashes/" "$work" "$here/corpus/$name" \
    >"$build/fuzz-$name.log" 2>&1 &
  pids+=($!)
done
for pid in "${pids[@]}"; do wait "$pid"; done

failed=0
printf '%-14s %14s %10s %8s %8s\n' target executions exec/s cov crashes
for name in "${targets[@]}"; do
  log=$build/fuzz-$name.log
  # The fork-mode parent's last progress line: "#N: cov: C ft: F corp: ... exec/s: R ...".
  last=$(grep -E '^#[0-9]+: cov:' "$log" | tail -1)
  execs=$(sed -E 's/^#([0-9]+):.*/\1/' <<<"$last")
  rate=$(grep -oE 'exec/s:? [0-9]+' <<<"$last" | grep -oE '[0-9]+$')
  cov=$(grep -oE 'cov: [0-9]+' <<<"$last" | cut -d' ' -f2)
  found=$(find "$build/fuzz-crashes/$name" -type f | wc -l)
  printf '%-14s %14s %10s %8s %8s\n' "$name" "${execs:-?}" "${rate:-?}" "${cov:-?}" "$found"
  if [ "$found" -ne 0 ] || [ -z "$execs" ]; then
    failed=1
    echo "  see $log and $build/fuzz-crashes/$name/" >&2
  fi
done
exit $failed
