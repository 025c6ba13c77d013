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
