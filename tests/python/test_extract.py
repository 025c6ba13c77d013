"""korvane.extract: the coupling matrix of an skrf.Network or a korvane.Result."""

import numpy as np
import pytest

import korvane

skrf = pytest.importorskip("skrf")

# An in-line matrix of three resonators (S, 1, 2, 3, L), the middle one tuned slightly high.
KNOWN = np.zeros((5, 5))
for k, m in enumerate([1.0825, 1.0303, 1.0303, 1.0825]):
    KNOWN[k, k + 1] = KNOWN[k + 1, k] = m
KNOWN[2, 2] = -0.05
BAND_GHZ = (9.9, 10.1)


def network_of(matrix, band_ghz, f_ghz):
    """The 2-port of a coupling matrix: S11 = 1 + 2j G00, S21 = -2j G(n+1, 0), G = [Omega W - j R + M]^-1."""
    f0, bw = np.sqrt(band_ghz[0] * band_ghz[1]), band_ghz[1] - band_ghz[0]
    size = matrix.shape[0]
    w = np.eye(size)
    w[0, 0] = w[-1, -1] = 0.0
    r = np.zeros((size, size))
    r[0, 0] = r[-1, -1] = 1.0
    s = np.empty((len(f_ghz), 2, 2), dtype=complex)
    for i, f in enumerate(f_ghz):
        omega = f0 / bw * (f / f0 - f0 / f)
        g = np.linalg.inv(omega * w - 1j * r + matrix)
        s[i] = [[1 + 2j * g[0, 0], -2j * g[0, -1]], [-2j * g[-1, 0], 1 + 2j * g[-1, -1]]]
    return skrf.Network(frequency=skrf.Frequency.from_f(f_ghz, unit="ghz"), s=s, z0=50)


def test_a_network_from_a_known_matrix_gives_the_matrix_back():
    network = network_of(KNOWN, BAND_GHZ, np.linspace(9.6, 10.4, 401))
    result = korvane.extract(network, 3, band=BAND_GHZ)
    matrix = result["coupling_matrix"]
    assert isinstance(matrix, np.ndarray) and matrix.shape == (5, 5)
    np.testing.assert_allclose(matrix, matrix.T, atol=1e-12)
    np.testing.assert_allclose(matrix, KNOWN, atol=1e-3)
    # Resonator k tunes to Omega = -M(k, k): the middle one above f0, the others at it.
    f0 = np.sqrt(BAND_GHZ[0] * BAND_GHZ[1])
    frequencies = result["resonator_frequencies_ghz"]
    assert frequencies.shape == (3,)
    assert abs(frequencies[0] - f0) < 1e-4 and frequencies[1] > f0 and abs(frequencies[2] - f0) < 1e-4
    # Q_e = 1 / (FBW M01^2) at both ports of the symmetric matrix.
    np.testing.assert_allclose(result["external_q"], [f0 / 0.2 / 1.0825**2] * 2, rtol=2e-3)
    assert result["unloaded_q"] is None


def test_a_result_and_its_network_give_the_same_matrix():
    r = korvane.analyze(korvane.read_structure(korvane_example("filter3.iv")))
    band = (9.7, 10.35)
    from_result = korvane.extract(r, 3, band)
    from_network = korvane.extract(r.to_network(), 3, band)
    np.testing.assert_allclose(from_result["coupling_matrix"], from_network["coupling_matrix"], atol=1e-9)
    main_line = np.diag(from_result["coupling_matrix"], 1)
    assert np.all(main_line > 0)


def test_without_a_band_only_a_design_states_its_own():
    network = network_of(KNOWN, BAND_GHZ, np.linspace(9.6, 10.4, 201))
    with pytest.raises(ValueError, match="band"):
        korvane.extract(network, 3)
    with pytest.raises(ValueError, match="out of range"):
        korvane.extract(network, 0, BAND_GHZ)
    with pytest.raises(TypeError, match="skrf.Network"):
        korvane.extract(object(), 3, BAND_GHZ)


def korvane_example(name):
    from conftest import EXAMPLES
    return EXAMPLES / name
