"""analyze(corner_radius=R): the milled channel's rounded corners."""

import numpy as np
import pytest

import korvane


def test_rounded_corners_raise_the_pass_band_and_keep_power(filter3):
    # The fillets fill the corners beside the iris faces, where the cavity's electric field vanishes
    # and its magnetic field is strongest: taking out volume that holds magnetic energy raises the
    # resonant frequency (Slater), the more the larger the cutter.
    sharp = korvane.analyze(filter3, extended=True).pass_band()
    bands = [korvane.analyze(filter3, corner_radius=r, corner_steps=8) for r in (1.0, 2.0)]
    edges = [(b.pass_band().lower_ghz, b.pass_band().upper_ghz) for b in bands]
    assert sharp.lower_ghz < edges[0][0] < edges[1][0]
    assert sharp.upper_ghz < edges[0][1] < edges[1][1]
    s = bands[1].s
    power = np.abs(s[:, 0, 0]) ** 2 + np.abs(s[:, 1, 0]) ** 2
    np.testing.assert_allclose(power, 1.0, atol=1e-9)


def test_zero_radius_is_the_sharp_analysis(filter3):
    a = korvane.analyze(filter3)
    b = korvane.analyze(filter3, corner_radius=0.0)
    np.testing.assert_array_equal(a.s, b.s)


@pytest.mark.parametrize("kwargs", [{"corner_radius": -1.0}, {"corner_radius": 1.0, "corner_steps": -2}])
def test_bad_corner_arguments(filter3, kwargs):
    with pytest.raises(ValueError):
        korvane.analyze(filter3, **kwargs)


def test_a_window_narrower_than_the_cutter_is_refused(filter3):
    with pytest.raises(korvane.StructureError, match="Junction 2: its window"):
        korvane.analyze(filter3, corner_radius=5.5)
