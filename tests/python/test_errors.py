"""Refusals are exceptions with the message box's text; nothing is printed."""

import subprocess
import warnings

import pytest

import korvane
from conftest import CLI, EXAMPLES

FILTER3 = (EXAMPLES / "filter3.iv").read_text()


def geometry_error(text):
    # Discontinuity 0 given an offset that puts section 1 beside section 0.
    return text.replace("0   0   0.0\n", "0   2   30.0\n" + "".join(f"{d} 1 0\n" for d in range(1, 8)))


# Structure file text and the exception.
CASES = {
    "count over its limit": (FILTER3.replace("16\n^ basis", "45\n^ basis"), korvane.StructureError),
    "inconsistent counts": (FILTER3.replace("200\n^ kernel", "12\n^ kernel"), korvane.StructureError),
    "unreadable value": (FILTER3.replace("10.16\n", "ten\n"), korvane.StructureError),
    "invalid offset code": (FILTER3.replace("0   0   0.0\n", "0   7   0.0\n"), korvane.StructureError),
    "geometry": (geometry_error(FILTER3), korvane.GeometryError),
}


def cli_message(text, folder):
    """The command-line tool's standard error for the structure file of text."""
    path = folder / "refused.iv"
    path.write_text(text)
    run = subprocess.run([CLI, "-q", str(path)], capture_output=True, text=True)
    assert run.returncode == 1
    return run.stderr


@pytest.mark.parametrize("case", CASES, ids=str)
def test_refusals_raise_with_the_message_box_and_the_note(case, tmp_path, capfd):
    text, error = CASES[case]
    with pytest.raises(error) as raised:
        korvane.analyze(korvane.Structure.from_text(text))
    assert isinstance(raised.value, korvane.Error)
    note = raised.value.note
    assert str(raised.value) == raised.value.text + ("" if note is None else "\n" + note)
    # The command-line tool prints the same box as "caption: text", then the same note, which names
    # each front end's own way of asking for the extended analysis.
    stderr = cli_message(text, tmp_path)
    assert stderr.startswith(f"{raised.value.caption}: {raised.value.text}\n")
    prefix = f"korvane: note: {tmp_path / 'refused.iv'}: "
    notes = [line[len(prefix):].replace("--extended analyses it", "extended=True analyses it")
             for line in stderr.splitlines() if line.startswith(prefix)]
    assert notes == ([] if note is None else [note])
    assert capfd.readouterr() == ("", "")


def test_the_notes_name_the_count_and_the_discontinuity():
    with pytest.raises(korvane.StructureError, match=r"number of basis functions = 45 \(line 4\)"):
        korvane.analyze(korvane.Structure.from_text(CASES["count over its limit"][0]))
    with pytest.raises(korvane.GeometryError, match=r"discontinuity 0: section 0 \(line 18\)"):
        korvane.analyze(korvane.Structure.from_text(geometry_error(FILTER3)))


def test_a_file_that_cannot_be_read_is_a_structure_error(tmp_path):
    with pytest.raises(korvane.StructureError, match="Cannot open the structure file"):
        korvane.read_structure(tmp_path / "none.iv")


def test_errors_pickle_with_their_text_caption_and_note():
    import pickle
    error = korvane.StructureError("VELD Analysis", "Error", "basis = 45")
    again = pickle.loads(pickle.dumps(error))
    assert (type(again), again.text, again.caption, again.note) == (korvane.StructureError, "VELD Analysis", "Error",
                                                                    "basis = 45")


def jog():
    # Both apertures, 12.86 mm, narrower than both guides: 44 kernel elements make the kernel system singular.
    return korvane.Structure(widths=[22.86, 22.86, 22.86], lengths=[10.0, 5.0, 10.0], offsets=[10.0, -10.0],
                             basis=44, kernel=44, modes=17, start_ghz=10.0, stop_ghz=10.0, intervals=0)


def test_the_kernel_check_warns_in_the_default_path_and_refuses_in_the_extended_one(capfd):
    with pytest.warns(korvane.AnalysisWarning, match="44 kernel elements are too few: discontinuity 0") as caught:
        result = korvane.analyze(jog())
    assert len(caught) == 2 and len(result) == 1
    with pytest.raises(korvane.StructureError, match="singular below 79 kernel elements; the counts give 44"):
        korvane.analyze(jog(), extended=True, counts="44/44/17")
    with warnings.catch_warnings():
        warnings.simplefilter("error")
        korvane.analyze(jog(), extended=True)
    assert capfd.readouterr() == ("", "")


@pytest.mark.parametrize("arguments, message", [
    (dict(counts="24/120/12"), "counts needs extended=True"),
    (dict(extended=True, counts="24/120"), "must be B/K/M"),
    (dict(extended=True, counts=(24, 120)), "three whole numbers"),
    (dict(jobs=0), "give a positive count"),
    (dict(frequencies_ghz=[10.0, -1.0]), r"frequencies_ghz\[1\] = -1.0 GHz"),
])
def test_bad_arguments_are_value_errors(arguments, message, filter3):
    with pytest.raises(ValueError, match=message):
        korvane.analyze(filter3, **arguments)


def test_the_warnings_of_check_reach_python(tmp_path):
    """A unit mistake: the lines korvane check prints are the result's warnings, each issued on reading
    and analysing as a korvane.StructureWarning."""
    text = FILTER3.replace("lossless)\n0\n", "lossless)\n5.8e7\n", 1)
    path = tmp_path / "f.iv"
    path.write_text(text)
    checked = subprocess.run([CLI, "check", str(path)], capture_output=True, text=True)
    expected = [line for line in checked.stdout.splitlines() if line.startswith("korvane: warning: ")]
    assert expected, checked.stdout
    with pytest.warns(korvane.StructureWarning) as read:
        structure = korvane.read_structure(path)
    assert [str(w.message) for w in read] == [line.removeprefix("korvane: warning: ") for line in expected]
    with pytest.warns(korvane.StructureWarning):
        result = korvane.analyze(structure, frequencies_ghz=[10.0])
    assert result.warnings == expected
    assert issubclass(korvane.StructureWarning, UserWarning)
    with warnings.catch_warnings():
        warnings.simplefilter("error")
        assert korvane.analyze(korvane.read_structure(EXAMPLES / "filter3.iv")).warnings == []
