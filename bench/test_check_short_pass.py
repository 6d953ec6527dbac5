#!/usr/bin/env python3
"""The short pass's checker against saved results: a whole pass passes (also
when its figures are far over their aims), an error, a benchmark without a
result and a run short of a counter each fail, through the command line as
ctest runs it."""

import os
import subprocess
import sys
import unittest

HERE = os.path.dirname(os.path.abspath(__file__))
FIXTURES = os.path.join(HERE, "short-pass-check")
CHECKER = os.path.join(HERE, "check_short_pass.py")


def run_checker(results):
    return subprocess.run([sys.executable, CHECKER, "--results", os.path.join(FIXTURES, results), "--listed",
                           os.path.join(FIXTURES, "listed.txt")], stdout=subprocess.PIPE, universal_newlines=True)


class CheckShortPass(unittest.TestCase):
    def test_a_whole_pass_passes_whatever_its_times(self):
        run = run_checker("passing.json")
        self.assertEqual(run.returncode, 0, run.stdout)
        self.assertNotIn("PROBLEM", run.stdout)

    def test_an_error_fails(self):
        run = run_checker("error.json")
        self.assertEqual(run.returncode, 1, run.stdout)
        self.assertIn("stopBench::scannerStop/iterations:2/manual_time: error: the scan never listed a file (hung)",
                      run.stdout)

    def test_a_listed_benchmark_without_a_result_fails(self):
        run = run_checker("missing.json")
        self.assertEqual(run.returncode, 1, run.stdout)
        self.assertIn("stopBench::stretchCancel/run_first_ms:0/iterations:1/manual_time: listed, but no result",
                      run.stdout)

    def test_a_run_short_of_its_family_s_counter_fails(self):
        run = run_checker("missing-counter.json")
        self.assertEqual(run.returncode, 1, run.stdout)
        self.assertIn("stopBench::stretchCancel/run_first_ms:300/iterations:1/manual_time: counters missing: longest_ms",
                      run.stdout)


if __name__ == "__main__":
    unittest.main()
