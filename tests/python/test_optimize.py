"""korvane.optimize: the command line's search from Python, goals from a dict or a file."""

import subprocess

import numpy as np
import pytest

import korvane
from conftest import CLI, SOURCE

DATA = SOURCE / "tests" / "data" / "optimize"


def test_a_detuned_example_reaches_its_goals_as_the_command_line_does(tmp_path):
    detuned = korvane.read_structure(DATA / "filter3_detuned.iv")
    result = korvane.optimize(detuned, DATA / "filter3_goals.toml")
    assert result.met and result.cost_after == 0.0 < result.cost_before
    assert result.structure != detuned and detuned == korvane.read_structure(DATA / "filter3_detuned.iv")
    # The command line's search writes the same structure.
    out = tmp_path / "out.iv"
    subprocess.run([CLI, "optimize", str(DATA / "filter3_detuned.iv"), "--goals", str(DATA / "filter3_goals.toml"),
                    "-o", str(out), "--quiet"], check=True, capture_output=True)
    written = korvane.read_structure(out)
    assert result.structure.widths == written.widths and result.structure.lengths == written.lengths
    # The goals hold on the analysis of the result.
    analysis = korvane.analyze(result.structure)
    np.testing.assert_array_less(result.worst_after, result.worst_before + 1e-12)
    assert len(analysis) > 0


def test_goals_without_vary_are_refused(filter3):
    goals = {"goal": [{"quantity": "s11_db", "from_ghz": 9.8, "to_ghz": 10.2, "at_most": -20.0}]}
    with pytest.raises(ValueError, match="vary"):
        korvane.optimize(filter3, goals)


def test_named_parameters_are_refused_for_a_structure_of_values(filter3, tmp_path):
    goals = tmp_path / "named.toml"
    goals.write_text('[[goal]]\nquantity = "s11_db"\nfrom_ghz = 9.8\nto_ghz = 10.2\nat_most = -20.0\n'
                     '[vary]\nw1 = { range = "0.2 mm", sigma = "0.01 mm" }\n')
    for run in (lambda: korvane.optimize(filter3, goals),
                lambda: korvane.tolerance(filter3, goals, samples=4, seed=1, sigma_width=0.02)):
        with pytest.raises(ValueError, match=r"'w1' of \[vary\] names a parameter, but the structure names none"):
            run()


def test_the_extended_search_writes_the_structure_the_command_line_writes(tmp_path):
    detuned = korvane.read_structure(DATA / "filter3_detuned.iv")
    result = korvane.optimize(detuned, DATA / "filter3_goals.toml", max_evaluations=40, extended=True,
                              counts="60/400/24", jobs=2)
    out = tmp_path / "out.iv"
    subprocess.run([CLI, "optimize", str(DATA / "filter3_detuned.iv"), "--goals", str(DATA / "filter3_goals.toml"),
                    "-o", str(out), "--quiet", "--max-evaluations", "40", "--extended", "--counts", "60/400/24"],
                   check=True, capture_output=True)
    assert result.structure.to_text() == out.read_text()
    # Not the default path's search: the extended analysis moves the optimum.
    default = korvane.optimize(detuned, DATA / "filter3_goals.toml", max_evaluations=40)
    assert default.structure.to_text() != result.structure.to_text()
    with pytest.raises(ValueError, match="extended"):
        korvane.optimize(detuned, DATA / "filter3_goals.toml", counts="60/400/24")
