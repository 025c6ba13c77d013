"""korvane.design: the command line's design from Python."""

import subprocess

import pytest

import korvane
from conftest import CLI


def test_the_three_pole_design_is_the_command_lines(tmp_path):
    out = tmp_path / "design3.iv"
    report = subprocess.run([CLI, "design", "--guide", "WR-90", "--order", "3", "--passband", "9.8:10.2",
                             "--return-loss", "20", "--iris-thickness", "2", "-o", str(out), "--quiet"],
                            check=True, capture_output=True, text=True).stdout
    result = korvane.design("WR-90", 3, (9.8, 10.2), 20, 2, file_name="design3.iv")
    assert result.structure == korvane.read_structure(out)
    assert result.extended  # the extended path at its defaults, as the command line designs
    korvane.analyze(result.structure, extended=True, frequencies_ghz=[10.0])
    assert result.worst_return_loss_db >= 19.8
    low, high = result.level_band_ghz
    assert abs(low - 9.8) < 0.0008 and abs(high - 10.2) < 0.0008
    # The report is the command line's but for the time it took and the path written.
    strip = [line for line in report.splitlines() if " s" not in line and "design3.iv" not in line]
    assert [line for line in result.report.splitlines() if " s" not in line and "design3.iv" not in line] == strip


@pytest.mark.parametrize("arguments, message", [
    (("WR-9000", 3, (9.8, 10.2), 20, 2), "guide"),
    (("WR-90", 14, (9.8, 10.2), 20, 2, {"counts": "44/599/17"}), "orders up to 13"),
    (("WR-90", 3, "9.8-10.2", 20, 2), "F1:F2"),
    (("WR-90", 3, (5.0, 6.0), 20, 2), "single-mode band"),
    (("WR-90", 3, (9.8, 10.2), float("nan"), 2), "return_loss"),
    (("WR-90", 3, (9.8, 10.2), 20, 1e-9), "1e-09 mm is below 0.000001 mm"),
])
def test_bad_requirements_are_value_errors(arguments, message):
    options = arguments[5] if len(arguments) > 5 else {}
    with pytest.raises(ValueError, match=message):
        korvane.design(*arguments[:5], **options)


def test_lossy_walls_are_written_and_their_loss_is_the_analysis_of_the_structure():
    lossless = korvane.design("WR-90", 3, (9.9, 10.1), 20, 2, counts="16/200/8")
    copper = korvane.design("WR-90", 3, (9.9, 10.1), 20, 2, counts="16/200/8", conductivity=5.8e7)
    assert lossless.insertion_loss_db is None and lossless.structure.conductivity == 0.0
    assert copper.structure.conductivity == 5.8  # the file's unit is 1e7 S/m
    # The dimensions are the lossless design's.
    assert copper.structure.widths == lossless.structure.widths
    assert copper.structure.lengths == lossless.structure.lengths
    centre = korvane.analyze(copper.structure, frequencies_ghz=[10.0])
    assert copper.insertion_loss_db == pytest.approx(-centre.s21_db[0], abs=1e-12)
    assert copper.worst_insertion_loss_db >= copper.insertion_loss_db > 0.0
    assert "insertion loss at the band centre" in copper.report


@pytest.mark.parametrize("options, message", [
    ({"conductivity": 10.0}, "not from 100 to 1e9 S/m"),
    ({"roughness": 1.0}, "a roughness needs a conductivity"),
    ({"conductivity": 5.8e7, "roughness": -1.0}, "not from 0 to 1000 um"),
])
def test_bad_walls_are_value_errors(options, message):
    with pytest.raises(ValueError, match=message):
        korvane.design("WR-90", 3, (9.9, 10.1), 20, 2, counts="16/200/8", **options)
