// The Python module's native half, picturegen._picturegen: a run with the caller's values as command-line
// arguments, its pictures as NumPy arrays. The Python half (picturegen/__init__.py) gives them their shape.

#include <pybind11/numpy.h>
#include <pybind11/pybind11.h>
#include <pybind11/stl.h>

#include <memory>

#include "library/run_arguments.h"
#include "picturegen/picturegen.h"

namespace py = pybind11;

namespace {

// Height x width x 3 bytes over the picture's own buffer, which the array keeps alive: no copy.
py::array ArrayOf(picturegen::Pixels pixels) {
  auto* owned = new std::vector<uint8_t>(std::move(pixels.rgb));
  py::capsule free(owned, [](void* bytes) { delete static_cast<std::vector<uint8_t>*>(bytes); });
  return py::array_t<uint8_t>({static_cast<py::ssize_t>(pixels.height), static_cast<py::ssize_t>(pixels.width),
                               py::ssize_t{3}},
                              owned->data(), free);
}

py::object BytesOf(const std::vector<uint8_t>& bytes, bool wanted) {
  if (!wanted) return py::none();
  return py::bytes(reinterpret_cast<const char*>(bytes.data()), bytes.size());
}

// Keeps every picture, or, for a run that writes its files into a folder, only each one's names: a long run then
// holds nothing in memory.
class KeepingSink final : public picturegen::PictureSink {
 public:
  explicit KeepingSink(bool whole) : whole_(whole) {}
  void Take(picturegen::Picture picture) override {
    if (!whole_) {
      picture.pixels = {};
      picture.fine.reset();
    }
    kept.push_back(std::move(picture));
  }
  std::vector<picturegen::Picture> kept;

 private:
  bool whole_;
};

py::dict RunProgram(const std::string& program, const std::vector<std::string>& arguments, bool fileBytes,
                    bool keepPixels) {
  KeepingSink pictures(keepPixels);
  picturegen::RunResult result;
  {
    // The run touches no Python object, so other threads go on meanwhile.
    py::gil_scoped_release released;
    result = library::RunWithArguments(program, arguments, fileBytes, pictures);
  }
  py::list kept;
  for (picturegen::Picture& picture : pictures.kept) {
    py::dict item;
    if (!keepPixels) {
      item["name"] = picture.name;
      item["fine_name"] = picture.fineName.empty() ? py::object(py::none()) : py::object(py::str(picture.fineName));
      kept.append(item);
      continue;
    }
    item["name"] = picture.name;
    item["seed"] = picture.seed;
    item["number"] = picture.number;
    item["file"] = BytesOf(picture.file, fileBytes);
    item["pixels"] = ArrayOf(std::move(picture.pixels));
    item["fine"] = picture.fine ? py::object(ArrayOf(std::move(*picture.fine))) : py::none();
    item["fine_name"] = picture.fine ? py::object(py::str(picture.fineName)) : py::none();
    item["fine_file"] = picture.fine ? BytesOf(picture.fineFile, fileBytes) : py::none();
    kept.append(item);
  }
  py::dict outcome;
  outcome["pictures"] = kept;
  outcome["exit_code"] = result.exitCode;
  outcome["seed"] = result.seed;
  outcome["problems"] = result.problems;
  return outcome;
}

}  // namespace

PYBIND11_MODULE(_picturegen, module) {
  module.doc() = "The native half of picturegen: runs with command-line arguments.";
  // The command line's refusal of a setting is a bad value to Python.
  py::register_exception<picturegen::BadRun>(module, "BadRun", PyExc_ValueError);
  module.def("run", &RunProgram, py::arg("program"), py::arg("arguments"), py::arg("file_bytes"),
             py::arg("keep_pixels") = true,
             "Runs program headless with the command-line arguments; a dict of its pictures, exit code, seed and "
             "problems; without keep_pixels each picture is its names alone. Raises BadRun, a ValueError, with "
             "the command line's line for a bad setting.");
  module.def("check", &library::CheckArguments, py::arg("arguments"),
             "Raises BadRun, as run would, for command-line arguments that make no headless run.");
  module.def("programs", &picturegen::ProgramNames, "The programs' names.");
  module.attr("__version__") = picturegen::Version();
}
