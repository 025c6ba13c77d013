"""korvane drawing: the DXF outline as milled, read back by ezdxf and checked against the structure."""

import math
import subprocess

import pytest

import korvane
from conftest import CLI

ezdxf = pytest.importorskip("ezdxf")

GUIDE = 22.86


def walls(widths, offsets):
    """Left and right wall (mm) of every section."""
    left = [0.0]
    for off in offsets:
        left.append(left[-1] + off)
    return left, [l + w for l, w in zip(left, widths)]


def expected_arcs(widths, lengths, offsets, r):
    """(centre z, centre y) of every fillet: where a wall steps inwards at a junction."""
    z = [0.0]
    for length in lengths:
        z.append(z[-1] + length)
    left, right = walls(widths, offsets)
    arcs = []
    for d in range(len(widths) - 1):
        face = z[d + 1]
        for wall, inward in ((left, 1.0), (right, -1.0)):
            step = inward * (wall[d + 1] - wall[d])
            if abs(step) < 1e-9:
                continue
            # the fillet stands in the section whose wall is the outer one
            before = step > 0
            y = wall[d] if before else wall[d + 1]
            arcs.append((face - r if before else face + r, y + inward * r))
    return sorted(arcs)


CASES = {
    "centred irises": ([GUIDE, 10.0, GUIDE, 10.0, GUIDE], [10.0, 2.0, 15.0, 2.0, 10.0], 2.0),
    "off-centre iris, a fillet cut at its window": ([GUIDE, 12.0, GUIDE], [10.0, 2.0, 10.0], 1.0),
    "a window reaching one wall": ([GUIDE, 12.0, GUIDE], [10.0, 2.0, 10.0], 1.5),
}
OFFSETS = {
    "centred irises": [6.43, -6.43, 6.43, -6.43],
    "off-centre iris, a fillet cut at its window": [0.5, -0.5],
    "a window reaching one wall": [0.0, 0.0],
}


@pytest.mark.parametrize("name", list(CASES))
def test_drawing_holds_every_wall_arc_and_dimension(tmp_path, name):
    widths, lengths, r = CASES[name]
    offsets = OFFSETS[name]
    structure = korvane.Structure(widths=widths, lengths=lengths, offsets=offsets, start_ghz=9.0, stop_ghz=11.0,
                                  intervals=4)
    path = tmp_path / "s.iv"
    path.write_text(structure.to_text())
    out = tmp_path / "s.dxf"
    run = subprocess.run([CLI, "drawing", str(path), "-o", str(out), "--corner-radius", str(r)],
                         capture_output=True, text=True)
    assert run.returncode == 0, run.stderr
    msp = ezdxf.readfile(str(out)).modelspace()

    arcs = list(msp.query("ARC"))
    assert all(a.dxf.layer == "WALLS" and a.dxf.radius == pytest.approx(r) for a in arcs)
    got = sorted((round(a.dxf.center.x, 9), round(a.dxf.center.y, 9)) for a in arcs)
    assert got == pytest.approx(expected_arcs(widths, lengths, offsets, r))
    for a in arcs:  # a quarter circle, or less where it meets the window's edge
        span = (a.dxf.end_angle - a.dxf.start_angle) % 360.0
        assert 0.0 < span <= 90.0 + 1e-9

    # Every wall of every section is a line at its height along the guide (shortened by its fillets).
    left, right = walls(widths, offsets)
    lines = [l for l in msp.query("LINE") if l.dxf.layer == "WALLS"]
    horizontal = {round(l.dxf.start.y, 9) for l in lines if abs(l.dxf.start.y - l.dxf.end.y) < 1e-12}
    assert {round(y, 9) for y in left + right} <= horizontal
    total = sum(lengths)
    ports = [l for l in msp.query("LINE") if l.dxf.layer == "PORTS"]
    assert sorted(round(l.dxf.start.x, 9) for l in ports) == pytest.approx([0.0, total])
    assert all(abs(l.dxf.start.y - l.dxf.end.y) == pytest.approx(GUIDE) for l in ports)

    text = "\n".join(t.dxf.text for t in msp.query("TEXT"))
    assert f"cutter radius {r:g} mm" in text
    for i, (w, length) in enumerate(zip(widths, lengths)):
        assert f"section {i}: width {w:g} mm, length {length:g} mm" in text


def test_a_cutter_too_wide_for_a_window_writes_nothing(tmp_path):
    structure = korvane.Structure(widths=[GUIDE, 10.0, GUIDE], lengths=[10.0, 2.0, 10.0], start_ghz=9.0,
                                  stop_ghz=11.0, intervals=4)
    path = tmp_path / "s.iv"
    path.write_text(structure.to_text())
    out = tmp_path / "s.dxf"
    run = subprocess.run([CLI, "drawing", str(path), "-o", str(out), "--corner-radius", "5.5"],
                         capture_output=True, text=True)
    assert run.returncode == 1
    assert "Junction 0: its window (10 mm) is narrower than the cutter's diameter (11 mm)" in run.stderr
    assert not out.exists()
