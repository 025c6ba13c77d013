"""result.accuracy: the self-check's estimate of an analysis."""

import pytest

import korvane
from conftest import EXAMPLES


def test_extended_analysis_reports_a_small_estimate_and_the_default_path_a_larger_one():
    structure = korvane.read_structure(EXAMPLES / "filter3.iv")
    extended = korvane.analyze(structure, extended=True).accuracy
    assert extended["extended"] and extended["db"] <= 0.005 and extended["mhz"] <= 0.05
    assert extended["advice"] == "" and extended["text"].startswith("accuracy about ")
    default = korvane.analyze(structure).accuracy
    assert not default["extended"] and default["mhz"] > extended["mhz"]
    assert korvane.analyze(structure, self_check=False).accuracy is None


def test_an_under_resolved_extended_analysis_warns(tmp_path):
    structure = korvane.read_structure(EXAMPLES / "filter5.iv")
    with pytest.warns(korvane.AnalysisWarning, match="korvane converge"):
        result = korvane.analyze(structure, extended=True, counts="8/40/4")
    assert result.accuracy["advice"].startswith("the self-check estimates")
