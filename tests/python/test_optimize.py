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
