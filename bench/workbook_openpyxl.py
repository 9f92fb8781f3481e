"""Comparator of bench_workbook: openpyxl in read-only mode iterating every row of the sheet."""
import sys
import time

import openpyxl

best = 1e9
for _ in range(3):
    t = time.perf_counter()
    wb = openpyxl.load_workbook(sys.argv[1], read_only=True)
    ws = wb["Data"]
    n = 0
    for row in ws.iter_rows(values_only=True):
        n += 1
    wb.close()
    best = min(best, time.perf_counter() - t)
    if n != 100001:
        sys.exit(f"unexpected row count {n}")
print(f"seconds={best:.4f}")
