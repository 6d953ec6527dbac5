#!/usr/bin/python3
"""Runs one category of juce_core's own unit tests with the patched copy of
the module (JuceCoreTestRunner.cpp) and passes when whatever fails with it
fails with Debian's copy too: every failed check (test, section, check
number) and every sanitizer report (test, section, kind, JUCE function) of
the patched copy must also come from Debian's. Debian's copy is built and
run only when the patched copy fails something; both lists are printed.

A report stops the runner in the middle of a test (the sanitizer tree halts
at the first), so the run goes on with the next test in a new process: each
test runs with the same seed whatever ran before it, so it sees the data a
whole run gives it.

The tests run with a temporary home (the runner's own, like every test
process) inside a temporary folder of this script's, removed afterwards. Run
as root, they run as "nobody": JUCE's file tests check that a read-only file
is not writable, which root's permissions make false.

Usage: run_category.py --runner EXE --reference EXE --build CMAKE BUILD_DIR TARGET --category NAME
"""
import argparse
import fcntl
import os
import pwd
import re
import shutil
import signal
import subprocess
import sys
import tempfile

# Only so much of a message is printed: JUCE's expectEquals messages can hold
# whole documents. The runner, run by hand, prints them whole.
MESSAGE_LIMIT = 400
REPORT_LINES = 40

running = None  # the process under way (a runner or the build), for the signal handler


class Outcome:
    """What one copy's runs of a category gave."""

    def __init__(self):
        self.tests = 0
        self.checks = 0
        self.failed = {}    # key -> message
        self.reports = {}   # key -> report text
        self.errors = []    # runs that could not be judged


def failed_check_key(test, section, message):
    match = re.match(r"!!! Test (\d+) failed", message)
    return (test, section, f"check {match.group(1)}" if match else message)


def module_relative(path):
    """A source's path from its module folder on: the copies live in two."""
    index = path.rfind("juce_core/")
    return path[index:] if index >= 0 else os.path.basename(path)


def report_signature(lines, status):
    """The kind of a report and the first function of juce_core in its stack:
    what two copies share when they make the same report, whatever their
    paths, line numbers and addresses."""
    kind = None
    for line in lines:
        match = re.search(r"ERROR: (\w+Sanitizer): ([\w-]+)", line)
        if match:
            kind = f"{match.group(1)}: {match.group(2)}"
            break
        match = re.search(r"(\S+?):\d+:\d+: runtime error: (.*)", line)
        if match:
            what = re.sub(r"0x[0-9a-f]+", "0x...", match.group(2))
            kind = f"UndefinedBehaviorSanitizer: {what} ({module_relative(match.group(1))})"
            break
    if kind is None:
        return f"killed by signal {-status}" if status < 0 else f"exit status {status}"

    for line in lines:
        match = re.search(r"#\d+ 0x[0-9a-f]+ in (.+) (\S*juce_core/\S+?):\d+", line)
        if match:
            return f"{kind} in {match.group(1)}"
    return kind


def run_once(command, user=None, env=None):
    """Runs command (as user) in a session of its own, which a signal to this
    script ends with everything in it; returns its status and its lines."""
    global running
    kwargs = {}
    if user is not None:
        kwargs = {"user": user.pw_uid, "group": user.pw_gid, "extra_groups": []}
    running = subprocess.Popen(command, stdout=subprocess.PIPE, stderr=subprocess.STDOUT, env=env,
                               start_new_session=True, **kwargs)
    output, _ = running.communicate()
    status = running.returncode
    running = None
    return status, output.decode("utf-8", "replace").splitlines()


def run_copy(runner, category, user, env):
    """Runs every test of the category, a new process after each report."""
    outcome = Outcome()
    first = 0
    count = None
    tests_seen = {}

    while count is None or first < count:
        status, lines = run_once([runner, category, str(first)], user, env)
        test = section = None
        sections_seen = {}
        index = None
        ended = False
        other = []

        for line in lines:
            fields = line.split("\t")
            kind = fields[0]
            if kind == "category" and len(fields) == 3:
                count = int(fields[2])
            elif kind == "test" and len(fields) == 3:
                index = int(fields[1])
                tests_seen[fields[2]] = tests_seen.get(fields[2], 0) + 1
                test = f"{fields[2]} #{tests_seen[fields[2]]}" if tests_seen[fields[2]] > 1 else fields[2]
                section = None
                sections_seen = {}
                other = []
            elif kind == "section" and len(fields) == 2:
                sections_seen[fields[1]] = sections_seen.get(fields[1], 0) + 1
                section = f"{fields[1]} #{sections_seen[fields[1]]}" if sections_seen[fields[1]] > 1 else fields[1]
                other = []
            elif kind == "failed" and len(fields) == 2:
                outcome.failed[failed_check_key(test, section, fields[1])] = fields[1]
            elif kind == "done" and len(fields) == 4:
                outcome.tests += 1
                outcome.checks += int(fields[2])
            elif kind == "end" and len(fields) == 1:
                ended = True
                other = []
            else:
                other.append(line)

        if count is None or (index is None and not ended):
            outcome.errors.append(f"{runner} {category} {first} did not run (status {status}):\n"
                                  + "\n".join(lines[-REPORT_LINES:]))
            return outcome

        if ended and status in (0, 1) and not any("Sanitizer" in line for line in other):
            return outcome

        # Stopped by a report (or a crash) in the test under way, or by a
        # leak report at the end.
        where = (test, section) if not ended else ("(at exit)", None)
        outcome.reports[where + (report_signature(other, status),)] = "\n".join(other[:REPORT_LINES])
        if ended:
            return outcome
        first = index + 1

    return outcome


def name_of(key):
    test, section, what = key
    return f"{test} / {section}: {what}" if section else f"{test}: {what}"


def shorter(text):
    return text if len(text) <= MESSAGE_LIMIT else text[:MESSAGE_LIMIT] + " [...]"


def counted(number, what):
    return f"{number} {what}" + ("" if number == 1 else "s")


def print_outcome(title, outcome):
    stopped = f", {counted(len(outcome.reports), 'run')} stopped by a report" if outcome.reports else ""
    print(f"{title}: {counted(outcome.tests, 'test')}, {counted(outcome.checks, 'check')}, "
          f"{len(outcome.failed)} failed{stopped}")
    for key, message in outcome.failed.items():
        print(f"  failed: {key[0]} / {key[1]}: {shorter(message)}")
    for key, text in outcome.reports.items():
        print(f"  report: {name_of(key)}")
        print("    " + text.replace("\n", "\n    "))
    for error in outcome.errors:
        print(f"  error: {error}")


def build_reference(cmake, build_dir, target, lock_folder):
    """Builds Debian's copy; one build at a time in the tree (several
    categories may need it at once)."""
    lock = os.open(lock_folder, os.O_RDONLY)
    try:
        fcntl.flock(lock, fcntl.LOCK_EX)
        print(f"Building Debian's copy ({target}) to judge the failures.", flush=True)
        status, lines = run_once([cmake, "--build", build_dir, "--target", target, "-j", "1"])
        if status != 0:
            print("\n".join(lines[-100:]))
            return False
        return True
    finally:
        os.close(lock)


def test_user(runner, env):
    """The unprivileged user the tests run as when this runs as root: the
    runner's listing must work for it (it must reach the executable)."""
    if os.geteuid() != 0:
        return None
    try:
        user = pwd.getpwnam("nobody")
    except KeyError:
        print("note: running as root, no user \"nobody\": Files / Writing fails with both copies")
        return None
    try:
        status, _ = run_once([runner, "--list"], user, env)
    except OSError as error:
        status = error
    if status != 0:
        print(f"note: running as root, \"nobody\" cannot run {runner} ({status}): "
              "Files / Writing fails with both copies")
        return None
    print("The tests run as \"nobody\": as root, a read-only file stays writable (Files / Writing).")
    return user


def stop(signum, _frame):
    """Ends the process under way first: SIGTERM, which ninja passes on to the
    compiles it runs in process groups of their own, then SIGKILL."""
    if running is not None:
        try:
            os.killpg(running.pid, signal.SIGTERM)
            running.wait(timeout=30)
        except ProcessLookupError:
            pass
        except subprocess.TimeoutExpired:
            os.killpg(running.pid, signal.SIGKILL)
    raise SystemExit(128 + signum)


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--runner", required=True)
    parser.add_argument("--reference", required=True)
    parser.add_argument("--build", nargs=3, required=True, metavar=("CMAKE", "BUILD_DIR", "TARGET"))
    parser.add_argument("--category", required=True)
    args = parser.parse_args()

    for signum in (signal.SIGTERM, signal.SIGINT, signal.SIGHUP):
        signal.signal(signum, stop)

    folder = tempfile.mkdtemp(prefix="juce-core-tests.")
    try:
        env = dict(os.environ, TMPDIR=folder)
        user = test_user(args.runner, env)
        if user is not None:
            os.chown(folder, user.pw_uid, user.pw_gid)

        patched = run_copy(args.runner, args.category, user, env)
        print_outcome(f"{args.category} with the patched copy", patched)
        if patched.errors or patched.checks == 0:
            print("FAIL: the patched copy's tests did not run")
            return 1
        if not patched.failed and not patched.reports:
            print(f"PASS: {args.category}: every check passes with the patched copy")
            return 0

        if not build_reference(*args.build, lock_folder=os.path.dirname(os.path.abspath(args.runner))):
            print("FAIL: Debian's copy does not build")
            return 1
        reference = run_copy(args.reference, args.category, user, env)
        print_outcome(f"{args.category} with Debian's copy", reference)
        if reference.errors:
            print("FAIL: Debian's copy's tests did not run")
            return 1

        new_failures = [key for key in patched.failed if key not in reference.failed]
        new_reports = [key for key in patched.reports if key not in reference.reports]
        for key in patched.reports:
            if key in reference.reports:
                print(f"JUCE's own report, made by Debian's copy too (the rest of its test did not run): {name_of(key)}")
        if new_failures or new_reports:
            sections = {}
            for test, section, check in new_failures:
                sections.setdefault((test, section), []).append(check.replace("check ", ""))
            for (test, section), checks in sections.items():
                verb = "fails" if len(checks) == 1 else "fail"
                print(f"FAIL: {counted(len(checks), 'check')} of {test} / {section} {verb} with the patched copy only: "
                      + ", ".join(checks))
            for key in new_reports:
                print(f"FAIL: reported with the patched copy only: {name_of(key)}")
            return 1
        print(f"PASS: {args.category}: what fails with the patched copy fails with Debian's too")
        return 0
    finally:
        shutil.rmtree(folder, ignore_errors=True)


if __name__ == "__main__":
    sys.exit(main())
