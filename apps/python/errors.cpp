/*
 * Turns the analysis's C++ exceptions into Python ones. Registration first runs the Python source
 * of the exception classes inside the module, then installs a translator that pybind11 calls when
 * a C++ exception leaves a bound function. A refusal becomes a StructureError or GeometryError
 * carrying text, caption and note, and an output file failure becomes an OSError. The classes are
 * looked up by name when an error is raised, so the names in the Python source and in the C++ code
 * must agree.
 */
#include "python/errors.h"

#include <Python.h>
#include <pybind11/eval.h>

#include <exception>
#include <optional>
#include <string>

#include "base/message_notes.h"
#include "python/session/analysis_refused.h"
#include "python/session/result_files.h"

namespace py = pybind11;

namespace korvane::python {

namespace {

// The exception classes, in Python: they carry the message box's text and caption and the note,
// and pickle like any exception (their arguments are those three).
constexpr const char* kErrorClasses = R"(
class Error(Exception):
    """A structure the analysis refuses.

    str(error) is the text of the message box the desktop program would show, followed on a line
    of its own by the note the command-line tool prints after it (which count is over which limit,
    which discontinuity's sections do not overlap, where an invalid offset code stands), where
    there is one.

    Attributes:
        text: the message box's text (it may hold line breaks).
        caption: the message box's caption, for example 'VELD Analysis'.
        note: what the box leaves out (which count, which line), or None.
    """

    def __init__(self, text, caption="", note=None):
        super().__init__(text, caption, note)
        self.text = text
        self.caption = caption
        self.note = note

    def __str__(self):
        return self.text if self.note is None else self.text + "\n" + self.note


class StructureError(Error):
    """The structure file's reader, the limit and consistency check or the preparation refused the
    structure (a value that cannot be read, a count over its limit, a width out of range, ...)."""


class GeometryError(Error):
    """The characterisation found a junction whose static matrix cannot be built: the apertures of
    two neighbouring sections do not overlap as the geometry needs ('Error in the geometry')."""


class StructureWarning(UserWarning):
    """Something in a structure that is probably not what was meant (the command-line tool prints it as
    'korvane: warning: ...', korvane check among them): a unit mistake, a sweep below a port's cutoff,
    a value glued to text ... Issued when a structure file is read and when a structure is analysed."""


class AnalysisWarning(StructureWarning):
    """Something in the structure that is probably not what was meant, which changes no result (the
    command-line tool prints it as 'korvane: warning: ...'): a kernel count of the default path
    below the bound at which a junction narrower than both its guides has a singular kernel system."""
)";

// Raises the module's exception class `name` for a refused structure.
void RaiseRefused(const char* name, const AnalysisRefused& refused) {
  const py::object type = py::module_::import("korvane").attr(name);
  const Message& message = refused.message();
  const std::string noteText = korvane::NoteFor(message.facts, korvane::FrontEnd::kPython);
  // An empty note becomes None rather than "", because __str__ tests for None: with "" the text
  // would end in a stray line break.
  const std::optional<std::string> note = noteText.empty() ? std::nullopt : std::optional<std::string>(noteText);
  const py::object note_object = note ? py::object(py::str(*note)) : py::object(py::none());
  const py::object error = type(message.text, message.caption, note_object);
  // This only sets Python's error indicator; the translator then returns normally and pybind11
  // hands the pending error to the interpreter.
  PyErr_SetObject(type.ptr(), error.ptr());
}

// Raises OSError(errno, what, path), the form of Python's own errors about files.
void RaiseOutputFileError(const OutputFileError& failure) {
  // OSError called with an error number first picks the subclass itself, so ENOENT arrives as a
  // FileNotFoundError.
  const py::object error =
      py::reinterpret_borrow<py::object>(PyExc_OSError)(failure.error(), failure.what(), failure.path());
  PyErr_SetObject(PyExc_OSError, error.ptr());
}

}  // namespace

void RegisterErrors(py::module_& module) {
  // Running in the module's own namespace gives the classes its __name__ as their __module__,
  // which pickle needs to find them again.
  py::exec(kErrorClasses, module.attr("__dict__"));
  // An exception that neither handler catches leaves this lambda, and pybind11 offers it to the
  // translators registered before this one.
  py::register_exception_translator([](std::exception_ptr pointer) {
    try {
      if (pointer) std::rethrow_exception(pointer);
    } catch (const AnalysisRefused& refused) {
      // A refusal at the geometry step gives GeometryError; one at any other step gives
      // StructureError.
      RaiseRefused(refused.step() == RefusedAt::kGeometry ? "GeometryError" : "StructureError", refused);
    } catch (const OutputFileError& failure) {
      RaiseOutputFileError(failure);
    }
  });
}

}  // namespace korvane::python
