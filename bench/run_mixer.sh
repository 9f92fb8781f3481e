#!/usr/bin/env bash
# The mixer's update-or-insert beside the sqlite3 shell doing the same work in the same run.
# N source rows into a destination of N rows of which half share a key with the source; E and
# I steps on the key, six mapped fields besides it; both databases SQLite files made by
# bench_mixer. The comparator is one INSERT ... ON CONFLICT DO UPDATE from the attached source
# in one transaction. Target: ours/base <= 3, and a flat time per row from 10,000 to 1,000,000.
#   bench/run_mixer.sh                    (BUILD_DIR=build by default; run by scripts/bench mixer)
#   MIXER_ROWS="10000 100000 1000000" bench/run_mixer.sh
# Each side runs MIXER_REPEAT times (3 by default), the two interleaved; the best time of
# each is reported, which a machine busy with other work disturbs least.
set -euo pipefail
cd "$(dirname "$0")/.."
BUILD_DIR=${BUILD_DIR:-build}
read -r -a rows <<<"${MIXER_ROWS:-100000}"
repeat=${MIXER_REPEAT:-3}
export QT_QPA_PLATFORM=${QT_QPA_PLATFORM:-offscreen}
command -v sqlite3 >/dev/null || { echo "the sqlite3 shell is needed (apt-get install sqlite3)" >&2; exit 2; }
[ -x /usr/bin/time ] || { echo "GNU time is needed (apt-get install time)" >&2; exit 2; }

cmake --build "$BUILD_DIR" --target bench_mixer >/dev/null
BIN="$BUILD_DIR/bin/bench_mixer"
WORK=$(mktemp -d)
trap 'rm -rf "$WORK"' EXIT

now() { date +%s.%N; }
ratio() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%.3f", a / b }'; }
per_row() { awk -v s="$1" -v n="$2" 'BEGIN { printf "%.2f", s * 1e6 / n }'; }

CHECK="SELECT count(*), sum(b), sum(e), sum(length(a) + length(d) + length(f)), round(sum(c), 2) FROM T"
UPSERT="ATTACH '$WORK/src.db' AS s; BEGIN;
  INSERT INTO main.T (k, a, b, c, d, e, f) SELECT k, a, b, c, d, e, f FROM s.T WHERE true
  ON CONFLICT(k) DO UPDATE SET a = excluded.a, b = excluded.b, c = excluded.c, d = excluded.d,
    e = excluded.e, f = excluded.f;
  COMMIT;"

min() { awk -v a="$1" -v b="$2" 'BEGIN { print (a == "" || b + 0 < a + 0) ? b : a }'; }

for n in "${rows[@]}"; do
  rm -f "$WORK"/*.db
  "$BIN" make "$WORK" "$n"
  ours="" ours_cpu="" base="" base_cpu=""
  for ((r = 0; r < repeat; r++)); do
    cp "$WORK/dst0.db" "$WORK/dst.db"
    out=$("$BIN" run "$WORK/mixer.qbt")
    ours=$(min "$ours" "$(sed -n 's/^seconds=//p' <<<"$out")")
    ours_cpu=$(min "$ours_cpu" "$(sed -n 's/^cpu=//p' <<<"$out")")
    cp "$WORK/dst0.db" "$WORK/base.db"
    t0=$(now)
    cpu=$(/usr/bin/time -f "%U %S" sqlite3 "$WORK/base.db" "$UPSERT" 2>&1 | awk 'END { printf "%.4f", $1 + $2 }')
    t1=$(now)
    base=$(min "$base" "$(awk -v a="$t0" -v b="$t1" 'BEGIN { printf "%.4f", b - a }')")
    base_cpu=$(min "$base_cpu" "$cpu")
    mine=$(sqlite3 "$WORK/dst.db" "$CHECK")
    theirs=$(sqlite3 "$WORK/base.db" "$CHECK")
    if [ "$mine" != "$theirs" ]; then
      echo "the mixer's destination differs from the comparator's ($mine / $theirs)" >&2
      echo "$out" >&2
      exit 1
    fi
  done
  # Wall time, and CPU time (user + system), which a busy machine disturbs less.
  echo "BENCH mixer.upsert_${n}_seconds ours=$ours base=$base ratio=$(ratio "$ours" "$base") target=3"
  echo "BENCH mixer.upsert_${n}_us_per_row ours=$(per_row "$ours" "$n") base=$(per_row "$base" "$n") ratio=$(ratio "$ours" "$base") target=3"
  echo "BENCH mixer.upsert_${n}_cpu_seconds ours=$ours_cpu base=$base_cpu ratio=$(ratio "$ours_cpu" "$base_cpu") target=3"
done
