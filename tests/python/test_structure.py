"""Structures as values: construction, attributes, text round trip, copies."""

import copy
import pickle
import re

import pytest

import korvane
from conftest import EXAMPLES, STRUCTURES

ATTRIBUTES = ("title", "basis", "kernel", "modes", "cascaded", "port_order", "height", "widths", "lengths",
              "offsets", "start_ghz", "stop_ghz", "intervals", "reported_mode", "conductivity", "temperature",
              "expansion", "pressure", "humidity")


def values(structure):
    return {name: getattr(structure, name) for name in ATTRIBUTES}


@pytest.mark.parametrize("path", STRUCTURES, ids=lambda p: p.name)
def test_text_reads_back_to_the_same_values(path):
    structure = korvane.read_structure(path)
    again = korvane.Structure.from_text(structure.to_text())
    assert values(again) == values(structure)
    assert again == structure
    assert again.to_text() == structure.to_text()


def test_defaults_of_the_constructor():
    s = korvane.Structure(widths=[22.86, 12.0, 22.86], lengths=[10, 2, 10], start_ghz=9, stop_ghz=11, intervals=8)
    assert (s.height, s.basis, s.kernel, s.modes) == (10.16, 16, 200, 8)
    assert (s.offsets, s.cascaded, s.port_order, s.reported_mode) == (None, 2, 1, 1)
    assert (s.conductivity, s.temperature, s.expansion, s.pressure, s.humidity) == (0.0, 20.0, 0.0, 760.0, 0.0)
    assert s.discontinuities == 2 and s.path is None
    assert korvane.Structure.from_text(s.to_text()) == s


def test_offsets_mix_centred_and_given_discontinuities():
    s = korvane.Structure(widths=[22.86, 12.0, 22.86], lengths=[10, 2, 10], offsets=[None, -3.5],
                          start_ghz=9, stop_ghz=11, intervals=8)
    assert s.offsets == (None, -3.5)
    assert korvane.Structure.from_text(s.to_text()).offsets == (None, -3.5)


def test_attributes_are_writable_and_a_copy_is_independent(filter3):
    copied = filter3.copy(intervals=20)
    assert copied.intervals == 20 and filter3.intervals == 200
    copied.widths = [w + 0.1 for w in copied.widths]
    assert copied.widths[1] == pytest.approx(filter3.widths[1] + 0.1)
    assert filter3.widths[1] == 13.335
    assert copied.path is None and filter3.path == str(EXAMPLES / "filter3.iv")
    assert copied != filter3
    for duplicate in (copy.copy(filter3), copy.deepcopy(filter3), pickle.loads(pickle.dumps(filter3))):
        assert duplicate == filter3 and values(duplicate) == values(filter3)


def test_a_change_is_analysed(filter3):
    before = korvane.analyze(filter3, frequencies_ghz=[10.0])
    filter3.widths = [w if w > 20 else w + 0.5 for w in filter3.widths]
    after = korvane.analyze(filter3, frequencies_ghz=[10.0])
    assert after.s21_db[0] != before.s21_db[0]
    assert korvane.analyze(korvane.Structure.from_text(filter3.to_text()), frequencies_ghz=[10.0]).s21_db[0] == \
        after.s21_db[0]


def test_repr_shows_the_counts_and_the_sweep(filter3):
    text = repr(filter3)
    assert "8 discontinuities" in text and "16/200/8" in text and "9.0 to 11.0 GHz in 200 intervals" in text


@pytest.mark.parametrize("arguments, message", [
    (dict(widths=[22.86, 10.0], lengths=[10.0]), "widths has 2 values but lengths 1"),
    (dict(widths=[22.86, 10.0], lengths=[10.0, 2.0], offsets=[1.0, 2.0]), "offsets has 2 values for 1"),
    (dict(widths=[], lengths=[]), "widths is empty"),
    (dict(widths=[22.86], lengths=[10.0], title=["a", "b", "c", "d"]), "title has 4 lines"),
])
def test_values_that_make_no_chain_are_refused(arguments, message):
    with pytest.raises(ValueError, match=message):
        korvane.Structure(start_ghz=9, stop_ghz=11, intervals=8, **arguments)


@pytest.mark.parametrize("path", STRUCTURES, ids=lambda p: p.name)
def test_toml_reads_back_to_the_same_values(path):
    structure = korvane.read_structure(path)
    again = korvane.Structure.from_toml(structure.to_toml())
    assert values(again) == values(structure)
    assert again.to_text() == structure.to_text()


def test_a_description_is_read_as_the_structure_file_it_stands_for():
    described = korvane.read_structure(EXAMPLES / "filter3.kvs.toml")
    assert values(described) == values(korvane.read_structure(EXAMPLES / "filter3.iv"))


def test_a_unit_error_in_a_description_names_both_units():
    text = re.sub(r'start = "[^"]*"', 'start = "9 GHz + 1 mm"',
                  korvane.read_structure(EXAMPLES / "filter3.iv").to_toml(), count=1)
    with pytest.raises(korvane.StructureError, match=r"line \d+: key sweep.start: cannot add 'mm' \(a length\) "
                                                     r"to 'GHz' \(a frequency\)"):
        korvane.Structure.from_toml(text)
