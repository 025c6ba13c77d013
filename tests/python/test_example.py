"""The Python example runs and saves its plot."""

import runpy
import sys

from conftest import EXAMPLES


def test_the_iris_sweep_prints_twenty_variants_and_saves_a_plot(tmp_path, monkeypatch, capsys):
    plot = tmp_path / "iris_sweep.png"
    monkeypatch.setattr(sys, "argv", ["iris_sweep.py", str(plot)])
    runpy.run_path(str(EXAMPLES / "python" / "iris_sweep.py"), run_name="__main__")
    lines = capsys.readouterr().out.splitlines()
    assert len(lines) == 22 and lines[-1] == f"plot saved to {plot}"
    rows = [line.split() for line in lines[1:-1]]
    # Wider inner irises couple more strongly: the band widens downwards.
    lowers = [float(row[1]) for row in rows]
    assert lowers == sorted(lowers, reverse=True)
    assert plot.read_bytes()[:8] == b"\x89PNG\r\n\x1a\n"
