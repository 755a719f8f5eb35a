# Sourced by scripts/test.sh and scripts/windows/test.sh.
# report_skips DIR: counts and lists the test cases that skipped (GTEST_SKIP), from the result
# files the test programs wrote into DIR, with the reason each gave.
report_skips() {
  local listed
  # No result file at all (only the package check ran) is no skip, not a failure of the run.
  listed=$({ cat "$1"/*.xml 2>/dev/null || true; } | awk '
    /<testsuite / { match($0, / name="[^"]*"/); suite = substr($0, RSTART + 7, RLENGTH - 8) }
    /<testcase / { skipped = $0 ~ /result="skipped"/; match($0, / name="[^"]*"/)
                   name = substr($0, RSTART + 7, RLENGTH - 8) }
    skipped && /<skipped / { match($0, /message="[^"]*"/); m = substr($0, RSTART + 9, RLENGTH - 10)
                             gsub(/&#x0A;/, " ", m); where = ""
                             if (match(m, /^[^ ]*:[0-9]+ /)) { where = " (" substr(m, RSTART, RLENGTH - 1) ")"
                                                               m = substr(m, RLENGTH + 1) }
                             gsub(/&quot;/, "\"", m); gsub(/&apos;/, "'"'"'", m); gsub(/&lt;/, "<", m)
                             gsub(/&gt;/, ">", m); gsub(/&amp;/, "\\&", m)
                             print "  " suite "." name ": " m where; skipped = 0 }')
  if [ -z "$listed" ]; then
    echo "== no test case skipped"
  else
    echo "== $(printf '%s\n' "$listed" | wc -l) test case(s) skipped:"
    printf '%s\n' "$listed"
  fi
}
