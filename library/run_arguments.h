#pragma once
// A run description as the command line the run would have had, so that the option table checks it and
// words what is wrong with it exactly as the command line does.

#include <string>
#include <vector>

#include "picturegen/picturegen.h"

namespace library {

using picturegen::RunDescription;

// "--headless" and one "--option=value" for each field that is set: the = form, so that a value beginning
// with '-' is never taken for an option.
std::vector<std::string> CommandLineOf(const RunDescription& run);

}  // namespace library

namespace library {

// The run of the program with these command-line arguments, which must make a headless run: what
// picturegen::Run does with its description's, and what a binding does with its caller's values, so that the
// option table checks them all and words every refusal.
picturegen::RunResult RunWithArguments(const std::string& program, const std::vector<std::string>& arguments,
                                       bool fileBytes, picturegen::PictureSink& sink);
// Throws picturegen::BadRun, as RunWithArguments would, for arguments that make no headless run.
void CheckArguments(const std::vector<std::string>& arguments);

}  // namespace library
