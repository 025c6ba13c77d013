"""korvane.tolerance: the command line's samples, table and report, from a dict or a goals file."""

import subprocess

import numpy as np
import pytest

import korvane
from conftest import CLI, EXAMPLES

GOALS_FILE = EXAMPLES / "filter3_goals.toml"
GOALS = {"goal": [
    {"quantity": "s11_db", "from_ghz": 9.8, "to_ghz": 10.2, "at_most": -23.0},
    {"quantity": "s21_db", "from_ghz": 9.0, "to_ghz": 9.15, "at_most": -20.0},
    {"quantity": "s21_db", "from_ghz": 10.85, "to_ghz": 11.0, "at_most": -10.0},
]}
RUN = dict(samples=60, seed=7, sigma_width=0.02, sigma_length=0.02)


def test_table_and_report_are_the_command_lines(tmp_path, filter3):
    table = tmp_path / "cli.csv"
    report = subprocess.run([CLI, "tolerance", str(EXAMPLES / "filter3.iv"), "--goals", str(GOALS_FILE), "--samples",
                             "60", "--seed", "7", "--sigma-width", "0.02", "--sigma-length", "0.02", "--table",
                             str(table), "--quiet"], check=True, capture_output=True, text=True).stdout
    result = korvane.tolerance(filter3, GOALS_FILE, **RUN)
    assert result.report == report
    result.write_table(tmp_path / "module.csv")
    # The command line's table begins with its fingerprint line; the rest is the module's table.
    fingerprint, rest = table.read_bytes().split(b"\n", 1)
    assert fingerprint.startswith(b"# korvane tolerance table: ") and fingerprint.endswith(b"; shard 1/1")
    assert (tmp_path / "module.csv").read_bytes() == rest
    assert result.columns == table.read_text().splitlines()[1].split(",")
    rows = np.genfromtxt(table, delimiter=",", skip_header=2)
    for i, name in enumerate(result.columns):
        np.testing.assert_array_equal(result.table[name], rows[:, i], err_msg=name)
    assert result.yield_fraction == np.mean(result.table["pass"])


def test_a_dict_gives_the_samples_of_the_goals_file_and_shards_partition_them(filter3):
    whole = korvane.tolerance(filter3, GOALS_FILE, **RUN)
    from_dict = korvane.tolerance(filter3, GOALS, jobs=1, **RUN)
    shards = [korvane.tolerance(filter3, GOALS, shard=(i, 3), **RUN) for i in (1, 2, 3)]
    assert [(s.first, s.last) for s in shards] == [(1, 20), (21, 40), (41, 60)]
    assert all(s.report is None for s in shards)
    for name in whole.columns:
        np.testing.assert_array_equal(from_dict.table[name], whole.table[name])
        np.testing.assert_array_equal(np.concatenate([s.table[name] for s in shards]), whole.table[name])


def test_sigma_zero_gives_a_yield_of_one_or_zero(filter3):
    met = korvane.tolerance(filter3, GOALS, samples=5, seed=1, sigma_width=0.0)
    assert met.yield_fraction == 1.0
    unmet = {"goal": [{"quantity": "s11_db", "from_ghz": 9.8, "to_ghz": 10.2, "at_most": -40.0}]}
    assert korvane.tolerance(filter3, unmet, samples=5, seed=1, sigma_width=0.0).yield_fraction == 0.0


@pytest.mark.parametrize("goals, arguments, message", [
    ({"goal": [dict(GOALS["goal"][0], form_ghz=1.0)]}, {}, r"goal\[0\]: unknown key 'form_ghz'"),
    ({"goal": [{"quantity": "s12_db", "from_ghz": 9.8, "to_ghz": 10.2, "at_most": -20}]}, {}, "quantity 's12_db'"),
    ({"goal": [{"quantity": "s11_db", "from_ghz": 9.8, "to_ghz": 10.2}]}, {}, "one of 'at_most' and 'at_least'"),
    ({"goal": [{"quantity": "s11_db", "from_ghz": 8.0, "to_ghz": 10.2, "at_most": -20}]}, {}, "sweep"),
    (dict(GOALS, vary={"widths": [42]}), {}, "42"),
    (GOALS, dict(samples=0), "samples = 0"),
    (GOALS, dict(sigma_width=None, sigma_length=None), "no error to draw"),
])
def test_bad_goals_and_options_are_value_errors(goals, arguments, message, filter3):
    with pytest.raises(ValueError, match=message):
        korvane.tolerance(filter3, goals, **dict(RUN, **arguments))


def test_a_sample_regenerated_alone_is_the_command_lines_only_file(tmp_path, filter3):
    result = korvane.tolerance(filter3, GOALS_FILE, shard=(1, 6), **RUN)
    out = tmp_path / "sample.iv"
    subprocess.run([CLI, "tolerance", str(EXAMPLES / "filter3.iv"), "--goals", str(GOALS_FILE), "--samples", "60",
                    "--seed", "7", "--sigma-width", "0.02", "--sigma-length", "0.02", "--only", "42", "-o", str(out),
                    "--quiet"], check=True, capture_output=True)
    sample = result.sample_structure(42)
    sample.write(tmp_path / "module.iv")
    assert (tmp_path / "module.iv").read_bytes() == out.read_bytes()
    # The table's row of a sample is what the analysis of its structure gives.
    third = korvane.analyze(result.sample_structure(3))
    f = third.frequency_hz * 1e-9
    in_band = (f >= 9.8 - 1e-9) & (f <= 10.2 + 1e-9)
    assert result.table["goal_1_s11_db"][2] == third.s11_db[in_band].max()
    with pytest.raises(ValueError, match="from 1 to 60"):
        result.sample_structure(61)


def test_ctrl_c_stops_the_samples_with_keyboard_interrupt(filter3):
    import os
    import signal
    import threading

    timer = threading.Timer(0.5, os.kill, (os.getpid(), signal.SIGINT))
    timer.start()
    try:
        with pytest.raises(KeyboardInterrupt):
            korvane.tolerance(filter3, GOALS, samples=10**6, seed=1, sigma_width=0.02)
    finally:
        timer.cancel()


def test_sensitivities_are_the_reports_ranking_and_a_shard_has_none(filter3):
    result = korvane.tolerance(filter3, GOALS, **RUN)
    ranked = result.sensitivities
    assert len(ranked) == 14  # the widths and lengths of sections 1 .. 7 of filter3
    lost = [s["margin_lost"] for s in ranked]
    assert lost == sorted(lost, reverse=True) and lost[0] > 0.0
    for s in ranked:
        assert s["margin_lost"] == max(0.0, -min(s["change_minus"], s["change_plus"]))
    first = result.report.split("  rank  dimension")[1].splitlines()[1].split()
    assert first[:2] == ["1", ranked[0]["dimension"].split()[0]]
    assert float(first[3]) == pytest.approx(ranked[0]["margin_lost"], abs=5e-4)
    assert korvane.tolerance(filter3, GOALS, shard=(1, 3), **RUN).sensitivities == []


def test_an_insertion_loss_goal_judges_minus_the_transmission_of_lossy_walls(filter3):
    filter3.conductivity = 5.8
    goals = {"goal": [{"quantity": "insertion_loss_db", "from_ghz": 9.9, "to_ghz": 10.1, "at_most": 1.0}]}
    result = korvane.tolerance(filter3, goals, samples=2, seed=1, sigma_width=0.0)
    band = korvane.analyze(filter3, frequencies_ghz=np.linspace(9.9, 10.1, 21))
    assert result.nominal_worst[0] == pytest.approx(max(-band.s21_db), abs=1e-9)
    assert result.nominal_worst[0] > 0.0
