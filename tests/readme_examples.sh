#!/usr/bin/env bash
# Runs every command example of the given Markdown files, the indented lines
# that start with "$ ", with the built programs first on the PATH, and
# compares what each prints (standard output, then standard error, as a
# terminal shows them) with the indented lines the file shows after it, up
# to the next blank line.  A last shown line "..." stands for more lines;
# an example that shows nothing must only succeed.
#
#   tests/readme_examples.sh BINDIR FILE...
set -u
bindir=$(cd "$1" && pwd)
shift
export PATH="$bindir:$PATH"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

examples=0
failures=0

check() {  # file line command expected-file
  local file=$1 line=$2 command=$3 expected=$4
  examples=$((examples + 1))
  local actual="$work/actual"
  (cd "$work" && bash -c "$command") >"$actual" 2>&1
  local status=$?
  local shown
  shown=$(wc -l <"$expected")
  if [ "$shown" -eq 0 ]; then
    if [ $status -ne 0 ]; then
      echo "$file:$line: \$ $command: exit $status"
      failures=$((failures + 1))
    fi
    return
  fi
  if [ "$(tail -n 1 "$expected")" = "..." ]; then
    head -n $((shown - 1)) "$expected" >"$work/want"
    head -n $((shown - 1)) "$actual" >"$work/got"
  else
    cp "$expected" "$work/want"
    cp "$actual" "$work/got"
  fi
  if ! diff -u "$work/want" "$work/got" >"$work/diff"; then
    echo "$file:$line: \$ $command: the output differs from what the file shows"
    sed 's/^/    /' "$work/diff"
    failures=$((failures + 1))
  fi
}

for file in "$@"; do
  command=""
  start=0
  number=0
  : >"$work/expected"
  while IFS= read -r text || [ -n "$text" ]; do
    number=$((number + 1))
    if [ -n "$command" ] && [[ "$text" == "    "* ]] && [[ "$text" != "    \$ "* ]]; then
      printf '%s\n' "${text#    }" >>"$work/expected"
      continue
    fi
    if [ -n "$command" ]; then
      check "$file" "$start" "$command" "$work/expected"
      command=""
      : >"$work/expected"
    fi
    if [[ "$text" == "    \$ "* ]]; then
      command=${text#    \$ }
      start=$number
    fi
  done <"$file"
  [ -n "$command" ] && check "$file" "$start" "$command" "$work/expected"
done

echo "$examples examples run, $failures failed"
[ "$examples" -gt 0 ] && [ "$failures" -eq 0 ]
