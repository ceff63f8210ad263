#!/usr/bin/python3
"""The closing table of `make bench`: every ratio the benchmarks printed, with what each compares.

A ratio is ours over the peer's; where the peer is our own code in another state (the vector registers
left dirty, scalar code before the toolkit started), the counter's name says which is over which
(ratio_after_paint_vs_clean, ratio_handler_before) and the label what was measured.

Where a benchmark prints several ratios of one comparison (wall-clock and processor time), the one
its goal reads carries a counter "goal_" + the ratio's name whose value is the bound: the table marks
that row with the bound and whether the run met it.

Reads <results>/*.json (Google Benchmark's output: counters whose names start with "ratio" or
"ours_per_", their "goal_" counters, and the benchmark's label) and <results>/*.txt (lines
"ratio NAME VALUE WHAT" that a benchmark with a table of its own prints).
Usage: ratio_table.py RESULTS_FOLDER PROCESSORS
"""
import glob
import json
import os
import re
import sys


def is_ratio(counter):
    return counter.startswith("ratio") or counter.startswith("ours_per_") or counter.startswith("ours_cpu_per_")


def short_name(run_name):
    """The benchmark's name without Google Benchmark's iteration and timing suffixes."""
    return re.sub(r"/(iterations:\d+|manual_time|real_time)", "", run_name)


def goal_of(run, counter, value):
    """'goal <= BOUND met' (or 'MISSED') where the run names a bound for the counter, else ''."""
    bound = run.get("goal_" + counter)
    if not isinstance(bound, (int, float)):
        return ""
    return "goal <= %.2f %s" % (bound, "met" if value <= bound else "MISSED")


def rows_of_json(path):
    executable = os.path.splitext(os.path.basename(path))[0]
    try:
        with open(path) as file:
            report = json.load(file)
    except (OSError, ValueError):
        return [(executable, "(no results)", "", "", "")]
    rows = []
    for run in report.get("benchmarks", []):
        if run.get("error_occurred"):
            rows.append((executable, short_name(run["name"]), "error", "", run.get("error_message", "")))
            continue
        for counter, value in sorted(run.items()):
            if is_ratio(counter) and isinstance(value, (int, float)):
                rows.append((executable, short_name(run["name"]) + " " + counter, "%.2f" % value,
                             goal_of(run, counter, value), run.get("label", "")))
    return rows


def rows_of_text(path):
    executable = os.path.splitext(os.path.basename(path))[0]
    rows = []
    with open(path, errors="replace") as file:
        for line in file:
            parts = line.split(None, 3)
            if len(parts) >= 3 and parts[0] == "ratio":
                rows.append((executable, parts[1], parts[2], "", parts[3].strip() if len(parts) > 3 else ""))
    return rows


def main():
    folder, processors = sys.argv[1], sys.argv[2]
    rows = []
    for path in sorted(glob.glob(os.path.join(folder, "*.json"))):
        rows += rows_of_json(path)
    for path in sorted(glob.glob(os.path.join(folder, "*.txt"))):
        rows += rows_of_text(path)
    print()
    print("Every ratio: ours / the peer's (below 1: we are faster; the label says what each compares), "
          "on processors " + processors)
    widths = [max(len(row[i]) for row in rows) if rows else 0 for i in range(4)]
    for executable, name, value, goal, what in rows:
        print("%-*s  %-*s  %*s  %-*s  %s" % (widths[0], executable, widths[1], name, widths[2], value, widths[3], goal,
                                             what))


if __name__ == "__main__":
    main()
