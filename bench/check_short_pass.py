#!/usr/bin/env python3
"""The benchmarks' short pass as a test: every registered benchmark must run
and report its figures. It fails only on an error, never on a time: how fast
a benchmark runs is the figure it prints, judged by whoever reads it.

    check_short_pass.py --bench KORVANI_BENCH --out-dir DIR [-- BENCH_ARGS...]
        Lists the benchmarks (--benchmark_list_tests), runs them all with
        BENCH_ARGS, the JSON results in a file of their own under DIR, and
        checks the results against the list.

    check_short_pass.py --results RESULTS.json --listed LIST.txt
        Checks saved results against a saved list (the self-check's fixtures).

The checks: the benchmark process ended with 0; no result has an error
(error_occurred, which a SkipWithError sets); every listed benchmark has a
result; every result has its iteration count and its times (real and CPU,
with their unit); every counter is a finite number; and every run of one
benchmark with other arguments reports the same counters, so a counter that
went missing in one run shows.
"""

import argparse
import json
import math
import os
import subprocess
import sys
import tempfile

# The keys of a result that are not counters (Google Benchmark's JSON reporter).
RESULT_KEYS = {
    "name", "family_index", "per_family_instance_index", "run_name", "run_type", "repetitions",
    "repetition_index", "threads", "iterations", "real_time", "cpu_time", "time_unit", "label",
    "error_occurred", "error_message", "aggregate_name", "aggregate_unit", "big_o", "rms", "complexity",
}


def is_number(value):
    return isinstance(value, (int, float)) and not isinstance(value, bool) and math.isfinite(value)


def check(results, listed):
    """The problems found in results (the parsed JSON) against the listed
    benchmark names; an empty list when the pass is whole."""
    problems = []
    benchmarks = results.get("benchmarks")

    if not isinstance(benchmarks, list):
        return ["the results hold no list of benchmarks"]

    if not listed:
        problems.append("no benchmark was listed")

    seen = set()
    counters_of_family = {}

    for result in benchmarks:
        name = result.get("run_name") or result.get("name") or "<unnamed>"
        seen.add(name)

        if result.get("error_occurred"):
            problems.append("%s: error: %s" % (name, result.get("error_message", "(no message)")))
            continue

        iterations = result.get("iterations")

        if not is_number(iterations) or iterations <= 0:
            problems.append("%s: no iterations" % name)

        for key in ("real_time", "cpu_time"):
            if not is_number(result.get(key)) or result[key] < 0:
                problems.append("%s: %s missing or not a finite number" % (name, key))

        if not result.get("time_unit"):
            problems.append("%s: time_unit missing" % name)

        counters = {key: value for key, value in result.items() if key not in RESULT_KEYS}

        for key, value in sorted(counters.items()):
            if not is_number(value):
                problems.append("%s: counter %s is %r, not a finite number" % (name, key, value))

        family = result.get("family_index")

        if family is not None:
            counters_of_family.setdefault(family, []).append((name, set(counters)))

    for runs in counters_of_family.values():
        every = set().union(*(names for _, names in runs))

        for name, names in runs:
            if names != every:
                problems.append("%s: counters missing: %s" % (name, ", ".join(sorted(every - names))))

    for name in listed:
        if name not in seen:
            problems.append("%s: listed, but no result" % name)

    return problems


def list_benchmarks(bench, bench_args):
    listing = subprocess.run([bench, "--benchmark_list_tests=true"] + bench_args, stdout=subprocess.PIPE,
                             universal_newlines=True, check=True)
    return [line.strip() for line in listing.stdout.splitlines() if line.strip()]


def run_pass(bench, out_dir, bench_args):
    listed = list_benchmarks(bench, bench_args)
    print("%d benchmarks listed" % len(listed), flush=True)

    # A file of this run's own, so that runs side by side never share one.
    handle, out_path = tempfile.mkstemp(prefix="short-pass-", suffix=".json", dir=out_dir)
    os.close(handle)

    try:
        run = subprocess.run([bench, "--benchmark_out=" + out_path, "--benchmark_out_format=json"] + bench_args)
        problems = [] if run.returncode == 0 else ["the benchmarks ended with exit code %d" % run.returncode]

        try:
            with open(out_path, encoding="utf-8") as results:
                problems += check(json.load(results), listed)
        except (OSError, ValueError) as error:
            problems.append("the results could not be read: %s" % error)
    finally:
        os.remove(out_path)

    return problems


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--bench", help="the korvani_bench executable")
    parser.add_argument("--out-dir", help="where the run's JSON results are written (then removed)")
    parser.add_argument("--results", help="saved JSON results to check")
    parser.add_argument("--listed", help="saved list of benchmark names, one a line")
    parser.add_argument("bench_args", nargs="*", help="arguments for the benchmarks, after --")
    args = parser.parse_args()

    if args.results and args.listed:
        with open(args.listed, encoding="utf-8") as names:
            listed = [line.strip() for line in names if line.strip()]

        with open(args.results, encoding="utf-8") as results:
            problems = check(json.load(results), listed)
    elif args.bench and args.out_dir:
        problems = run_pass(args.bench, args.out_dir, args.bench_args)
    else:
        parser.error("give --bench and --out-dir, or --results and --listed")

    for problem in problems:
        print("SHORT PASS PROBLEM: " + problem)

    if problems:
        print("the short pass is not whole: %d problems" % len(problems))
        return 1

    print("every listed benchmark ran and reported its figures")
    return 0


if __name__ == "__main__":
    sys.exit(main())
