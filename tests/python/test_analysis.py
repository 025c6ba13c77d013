"""korvane.analyze: the arrays, their physics, threads, and the skrf.Network."""

import subprocess
import sys
import threading

import numpy as np
import pytest

import korvane
from conftest import CLI, EXAMPLES, GOLDEN

ARRAYS = ("frequency_hz", "s", "s11_db", "s21_db", "phase_s21", "group_delay_ns", "z0", "gamma", "propagating")


def same_arrays(a, b):
    for name in ARRAYS:
        np.testing.assert_array_equal(getattr(a, name), getattr(b, name), err_msg=name)


def test_shapes_and_kinds(filter3):
    r = korvane.analyze(filter3)
    f = len(r)
    assert f == 201
    assert r.s.shape == (f, 2, 2) and r.s.dtype == complex
    assert r.z0.shape == (f, 2) and r.z0.dtype == complex
    for name in ("frequency_hz", "s11_db", "s21_db", "phase_s21", "group_delay_ns"):
        assert getattr(r, name).shape == (f,) and getattr(r, name).dtype == float
    assert r.frequency_hz[0] == 9e9 and r.frequency_hz[-1] == 11e9
    assert not r.s.flags.writeable


def test_a_lossless_filter_is_reciprocal_and_passive_without_loss(filter3):
    s = korvane.analyze(filter3).s
    np.testing.assert_allclose(s[:, 0, 1], s[:, 1, 0], rtol=0, atol=1e-12)
    power = np.abs(s[:, 0, 0]) ** 2 + np.abs(s[:, 1, 0]) ** 2
    np.testing.assert_allclose(power, 1.0, rtol=0, atol=1e-10)
    # The results file's columns are those of the 2-port for the fundamental mode.
    r = korvane.analyze(filter3)
    np.testing.assert_allclose(r.s21_db, 20 * np.log10(np.abs(s[:, 1, 0])), atol=1e-12)
    np.testing.assert_allclose(r.phase_s21, np.angle(s[:, 1, 0]), atol=1e-12)


def test_a_plain_guide_has_the_transmission_of_its_length():
    guide = korvane.Structure(widths=[22.86, 22.86], lengths=[10.0, 30.0], start_ghz=8, stop_ghz=12, intervals=80)
    r = korvane.analyze(guide)
    beta = r.gamma[:, 0].imag
    np.testing.assert_allclose(r.s[:, 1, 0], np.exp(-1j * beta * 0.040), atol=1e-12)
    # The group delay of a guide: L dbeta/domega = L omega eps_r / (c^2 beta), eps_r from beta itself
    # (beta^2 = omega^2 eps_r / c^2 - (pi / a)^2); the table's central differences agree to O(h^2).
    c = 299792458.0
    omega = 2 * np.pi * r.frequency_hz
    eps_r = (beta ** 2 + (np.pi / 0.02286) ** 2) * c ** 2 / omega ** 2
    expected_ns = 0.040 * omega * eps_r / (c ** 2 * beta) * 1e9
    np.testing.assert_allclose(r.group_delay_ns[1:-1], expected_ns[1:-1], rtol=2e-4)


def test_points_where_the_fundamental_is_cut_off_are_nan():
    below = korvane.Structure(widths=[22.86, 10.0, 22.86], lengths=[10, 2, 10], start_ghz=5, stop_ghz=8, intervals=6)
    r = korvane.analyze(below)
    cut_off = r.frequency_hz < 6.557e9
    assert cut_off.any() and (~cut_off).any()
    np.testing.assert_array_equal(r.propagating, ~cut_off)
    assert np.isnan(r.s[cut_off]).all() and not np.isnan(r.s[~cut_off]).any()
    assert np.isnan(r.group_delay_ns[cut_off]).all()
    assert len(r.to_network().f) == (~cut_off).sum()


def test_the_numbers_do_not_depend_on_the_workers(filter3):
    same_arrays(korvane.analyze(filter3, jobs=1), korvane.analyze(filter3))
    same_arrays(korvane.analyze(filter3, jobs=3), korvane.analyze(filter3, jobs=1))


def test_a_list_of_frequencies_gives_the_sweeps_points(filter3):
    whole = korvane.analyze(filter3)
    picked = korvane.analyze(filter3, frequencies_ghz=whole.frequency_hz[::-25] / 1e9)
    np.testing.assert_array_equal(picked.s, whole.s[::-25])
    np.testing.assert_array_equal(picked.s11_db, whole.s11_db[::-25])


def test_two_threads_analyse_at_once_as_one_after_the_other():
    structures = [korvane.read_structure(EXAMPLES / name) for name in ("filter5.iv", "filter7.iv")]
    alone = [korvane.analyze(s, jobs=2) for s in structures]
    together = [None, None]
    start = threading.Barrier(2)

    def work(i):
        start.wait()
        for _ in range(3):
            together[i] = korvane.analyze(structures[i].copy(), jobs=2)

    threads = [threading.Thread(target=work, args=(i,)) for i in range(2)]
    for t in threads:
        t.start()
    for t in threads:
        t.join()
    for a, b in zip(alone, together):
        same_arrays(a, b)


def test_the_extended_analysis_differs_and_is_passive(filter3):
    default = korvane.analyze(filter3, frequencies_ghz=[10.0])
    extended = korvane.analyze(filter3, frequencies_ghz=[10.0], extended=True)
    assert extended.s[0, 1, 0] != default.s[0, 1, 0]
    s = extended.s[0]
    assert abs(abs(s[0, 0]) ** 2 + abs(s[1, 0]) ** 2 - 1) < 1e-12
    # The structure keeps what was prepared for the last options it was analysed with.
    same_arrays(korvane.analyze(filter3, frequencies_ghz=[10.0]), default)


@pytest.mark.parametrize("name", ["asym_offset_irises.iv", "lossy_filter3.iv"])
def test_to_network_is_what_scikit_rf_reads_from_the_touchstone_file(name, tmp_path):
    skrf = pytest.importorskip("skrf")
    from skrf.io.touchstone import Touchstone
    path = GOLDEN / name if (GOLDEN / name).exists() else EXAMPLES / "filter3.iv"
    r = korvane.analyze(korvane.read_structure(path))
    r.write_touchstone(tmp_path / "r.s2p")
    network = r.to_network()
    read = skrf.Network(str(tmp_path / "r.s2p"))
    np.testing.assert_array_equal(network.f, read.f)
    np.testing.assert_allclose(network.s, read.s, rtol=0, atol=1e-12)
    _, z0 = Touchstone(str(tmp_path / "r.s2p")).get_gamma_z0()
    np.testing.assert_allclose(network.z0, z0, rtol=1e-12)
    assert network.s_def == "traveling"


def test_to_network_without_scikit_rf_is_an_import_error(filter3, monkeypatch):
    monkeypatch.setitem(sys.modules, "skrf", None)
    with pytest.raises(ImportError, match="scikit-rf"):
        korvane.analyze(filter3, frequencies_ghz=[10.0]).to_network()


def test_the_pass_band_of_the_example(filter3):
    band = korvane.analyze(filter3).pass_band()
    assert 9.5 < band.lower_ghz < 9.6 and 10.45 < band.upper_ghz < 10.55
    assert band.ripple_return_loss_db > 25
    assert korvane.pass_band([9.0, 10.0], [-40.0, -50.0], [0.0, 0.0]) is None


def test_more_jobs_than_cores_print_nothing(filter3, capfd):
    same_arrays(korvane.analyze(filter3, jobs=1000), korvane.analyze(filter3, jobs=1))
    assert capfd.readouterr() == ("", "")


def test_rough_walls_are_the_command_lines(tmp_path):
    text = (EXAMPLES / "filter3.iv").read_text().replace("lossless)\n0\n", "lossless)\n5.8\n", 1)
    path = tmp_path / "cu.iv"
    path.write_text(text)
    structure = korvane.read_structure(path)
    rough = korvane.analyze(structure, roughness=1.0)
    rough.write_spv(tmp_path / "py.spv")
    subprocess.run([CLI, "-q", "--roughness", "1", "--spv", str(tmp_path / "cli.spv"), "--gdv",
                    str(tmp_path / "cli.gdv"), str(path)], check=True)
    assert (tmp_path / "py.spv").read_bytes() == (tmp_path / "cli.spv").read_bytes()
    smooth = korvane.analyze(structure)
    assert np.all(rough.s21_db[100] < smooth.s21_db[100])
    with pytest.raises(ValueError, match="roughness"):
        korvane.analyze(structure, roughness=float("nan"))
