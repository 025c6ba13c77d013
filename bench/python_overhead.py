"""The Python module's call overhead: korvane.analyze timed from Python against the same C++ work
timed by korvane-bench (bench/python_session_bench.cpp), in alternating rounds so that a change in
the machine's load falls on both. Each side takes the mean over about 0.2 s of calls, three times per
round; the smallest mean of each over all rounds is compared.

    PYTHONPATH=BUILD/python /usr/bin/python3 bench/python_overhead.py BUILD/bin/korvane-bench [ROUNDS]
"""

import json
import pathlib
import subprocess
import sys
import time

import korvane

EXAMPLE = pathlib.Path(__file__).resolve().parent.parent / "examples" / "filter3.iv"
# Each side's measurement per round: REPETITIONS means, each over about SECONDS of calls.
REPETITIONS = 3
SECONDS = 0.2


def cpp_times(bench):
    """The C++ baselines (seconds per call) of one run of korvane-bench, by benchmark name."""
    run = subprocess.run([bench, "--benchmark_filter=^Session", "--benchmark_format=json",
                          f"--benchmark_repetitions={REPETITIONS}", f"--benchmark_min_time={SECONDS}"],
                         check=True, capture_output=True, text=True)
    times = {}
    scale = {"ns": 1e-9, "us": 1e-6, "ms": 1e-3, "s": 1.0}
    for entry in json.loads(run.stdout)["benchmarks"]:
        if entry.get("run_type") != "iteration":
            continue
        name = entry["run_name"]
        seconds = entry["real_time"] * scale[entry["time_unit"]]
        times[name] = min(times.get(name, seconds), seconds)
    return times


def best_of(call, seconds=None, repetitions=None):
    """As korvane-bench measures: the mean time of a call over about `seconds` of calls, the
    smallest of `repetitions` such means."""
    seconds = SECONDS if seconds is None else seconds
    repetitions = REPETITIONS if repetitions is None else repetitions
    call()
    best = float("inf")
    for _ in range(repetitions):
        count = 0
        start = time.perf_counter()
        while count == 0 or time.perf_counter() - start < seconds:
            call()
            count += 1
        best = min(best, (time.perf_counter() - start) / count)
    return best


def python_times():
    structure = korvane.read_structure(EXAMPLE)
    times = {}
    for jobs, suffix in ((1, "1"), (None, "0")):
        # A fresh copy holds no characterisation: the call prepares and characterises it.
        times[f"SessionSweep/jobs:{suffix}/real_time"] = best_of(
            lambda: korvane.analyze(structure.copy(intervals=200), jobs=jobs))
        korvane.analyze(structure, jobs=jobs)
        times[f"SessionSweepReused/jobs:{suffix}/real_time"] = best_of(lambda: korvane.analyze(structure, jobs=jobs))
    times["SessionOnePointReused/real_time"] = best_of(lambda: korvane.analyze(structure, frequencies_ghz=[10.0]))
    return times


def main(bench, rounds):
    cpp, py = {}, {}
    for _ in range(rounds):
        for into, measured in ((cpp, cpp_times(bench)), (py, python_times())):
            for name, seconds in measured.items():
                into[name] = min(into.get(name, seconds), seconds)
    print(f"Python module overhead, three-cavity example (201 points), best of {rounds} alternating rounds")
    print(f"  {'call':52s} {'C++ (ms)':>10s} {'Python (ms)':>12s} {'overhead':>14s}")
    labels = {
        "SessionSweep/jobs:1/real_time": "analyze(fresh structure, jobs=1)",
        "SessionSweep/jobs:0/real_time": "analyze(fresh structure), every core",
        "SessionSweepReused/jobs:1/real_time": "analyze(structure, jobs=1), characterisation reused",
        "SessionSweepReused/jobs:0/real_time": "analyze(structure), every core, reused",
        "SessionOnePointReused/real_time": "analyze(structure, frequencies_ghz=[10.0]), reused",
    }
    for name, label in labels.items():
        c, p = cpp[name], py[name]
        print(f"  {label:52s} {c * 1e3:10.3f} {p * 1e3:12.3f} {(p - c) * 1e3:8.3f} ms {100 * (p - c) / c:4.1f} %")


if __name__ == "__main__":
    main(sys.argv[1], int(sys.argv[2]) if len(sys.argv) > 2 else 10)
