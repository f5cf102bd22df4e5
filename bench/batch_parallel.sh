#!/usr/bin/env bash
# The batch on every core: rows per second of `probcalc-cli --batch` over a
# million varied rows of each of eight rows, at --jobs 1 and at all cores,
# the scaling over 1, 2, 4, 8 and 15 threads, and the peak memory over ten
# million rows.  Prints a Markdown section (scripts/bench puts it in
# docs/performance.md).
#
#   bench/batch_parallel.sh CLI [ROWS]     ROWS rows per file (1000000)
#
# Each time is the best of three runs, input from a file, output to
# /dev/null.  The load average before and after is printed with the
# figures: other work on the machine lowers the rates at many threads.
set -euo pipefail
cli=$1
rows=${2:-1000000}
cores=$(nproc)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# Every row has its own inputs: the values cycle through primes of counts
# so that few rows repeat.
make_rows() {
  local entry=$1
  awk -v n="$rows" -v e="$entry" 'BEGIN {
    print "entry,in1,in2,in3"
    for (i = 0; i < n; i++) {
      a = i % 97; b = i % 13; c = i % 1009
      if (e == 13)      printf "13,%g,%g,%g\n", a / 10 - 4, 0.5 + b / 4, c / 100 - 5
      else if (e == 14) printf "14,%g,%g,%.6g\n", a / 10 - 4, 0.5 + b / 4, (i % 99991 + 1) / 99993
      else if (e == 20) printf "20,%g,%g,%g\n", 0.5 + a / 10, 0.5 + b / 4, c / 100
      else if (e == 11) printf "11,%g,%g,%g\n", 0.5 + a / 10, 0.5 + b / 4, c / 50
      else if (e == 3)  printf "3,%d,%.4g,%d\n", 10 + a, (b + 1) / 14, (c % (10 + a))
      else if (e == 15) printf "15,%d,%g,%g\n", 1 + a, b / 4, c / 100 - 5
      else if (e == 6)  printf "6,%d,%g,%g\n", 1 + a, b / 2, c / 20
      else if (e == 22) printf "22,%d,%d,%g\n", 2 + a, 2 + b, c / 100
    }
  }' >"$work/$entry.csv"
}

best_seconds() {  # best of three runs of the batch over $1 with --jobs $2
  local best=""
  for _ in 1 2 3; do
    local start end
    start=$(date +%s%N)
    "$cli" --batch "$1" --jobs "$2" >/dev/null
    end=$(date +%s%N)
    best=$(awk -v b="$best" -v t="$(((end - start) / 1000))" 'BEGIN {print (b == "" || t < b) ? t : b}')
  done
  awk -v us="$best" 'BEGIN {printf "%.4f", us / 1e6}'
}

names=([13]="Normal" [14]="Inverse Normal" [20]="Weibull" [11]="Gamma" [3]="Binomial"
       [15]="T" [6]="Chi-Square" [22]="Studentized Range")
threads=(1 2 4 8 15)

echo "## The batch on every core"
echo
echo "\`probcalc-cli --batch FILE --jobs N\` over $rows varied rows of each row, output"
echo "to /dev/null, the best of three runs, on $cores processors"
echo "($(grep -m1 'model name' /proc/cpuinfo | cut -d: -f2 | sed 's/^ //'))."
echo "Load average before: $(cut -d' ' -f1-3 /proc/loadavg)."
echo
printf "| Row | --jobs 1 rows/s | --jobs %d rows/s | Speed-up |" "$cores"
for t in "${threads[@]}"; do printf " %d |" "$t"; done
echo
printf "|---|---:|---:|---:|"
for _ in "${threads[@]}"; do printf -- "---:|"; done
echo
for entry in 13 14 20 11 3 15 6 22; do
  make_rows "$entry"
  declare -A rate=()
  for t in "${threads[@]}" "$cores"; do
    [[ -n "${rate[$t]:-}" ]] && continue
    s=$(best_seconds "$work/$entry.csv" "$t")
    rate[$t]=$(awk -v n="$rows" -v s="$s" 'BEGIN {printf "%.0f", n / s}')
  done
  printf "| %s (row %d) | %s | %s | %.2f |" "${names[$entry]}" "$entry" "${rate[1]}" "${rate[$cores]}" \
    "$(awk -v a="${rate[$cores]}" -v b="${rate[1]}" 'BEGIN {print a / b}')"
  for t in "${threads[@]}"; do
    printf " %.2f |" "$(awk -v a="${rate[$t]}" -v b="${rate[1]}" 'BEGIN {print a / b}')"
  done
  echo
  unset rate
  rm -f "$work/$entry.csv"
done
echo
echo "The columns 1 to 15 are the speed-up over --jobs 1 at that many threads."
echo "Load average after: $(cut -d' ' -f1-3 /proc/loadavg)."
echo

# Peak memory: ten times the rows of Weibull, through a pipe, so that the
# input is never a file the program could map or measure.
big=$((rows * 10))
peak() {
  awk -v n="$big" 'BEGIN {for (i = 0; i < n; i++) printf "20,%g,%g,%g\n", 0.5 + (i % 97) / 10, 0.5 + (i % 13) / 4, (i % 1009) / 100}' |
    /usr/bin/time -f "%M" "$cli" --batch --jobs "$1" 2>&1 >/dev/null | tail -1
}
echo "Peak resident memory over $big rows of Weibull read from a pipe:"
echo "$(peak 1) KiB at --jobs 1, $(peak "$cores") KiB at --jobs $cores."
cat <<'TEXT'

How the batch runs (`cli/blocks.h`): the main thread reads the input and
splits it into rows, a block of about a millisecond of rows at a time; N
worker threads each compute whole blocks with their own calculator; one
writer thread writes the blocks in input order. At most 2N + 2 blocks and
4 MiB of rows are in flight, so the memory does not grow with the input.
The reading and splitting on the main thread is the part that does not
scale: for the closed-form rows, whose computing costs about as much as a
few readings, it bounds the rate whatever the number of threads; the rows
that cost a microsecond or more scale with the processors free.
TEXT
