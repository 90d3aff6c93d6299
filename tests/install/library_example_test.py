#!/usr/bin/env python3
"""The library as a user gets it: `cmake --install` into a scratch prefix, the README's example configured
with find_package(picturegen) against that prefix, built and run; its pictures are byte for byte those the
installed programs write with the same settings. The same example built with pkg-config's flags alone runs too,
and the README shows this very example.

usage: library_example_test.py BUILD_DIR CMAKE SOURCE_DIR
"""
import filecmp
import os
import shutil
import subprocess
import sys
import tempfile

RUNS = (("plasmagen", 7), ("tilegen", 8))  # as examples/two_programs.cpp runs them
failures = []


def check(condition, message):
    if not condition:
        failures.append(message)
    return condition


def run(arguments, **options):
    return subprocess.run(arguments, capture_output=True, text=True, timeout=600, **options)


def command_line_files(prefix, folder):
    os.makedirs(folder)
    for program, seed in RUNS:
        result = run([os.path.join(prefix, "bin", program), "--headless", f"--seed={seed}", "--count=3",
                      "--name={program}-{seed}-{n}", f"--pictures={folder}"])
        check(result.returncode == 0, f"installed {program}: {result.returncode} {result.stderr}")


def check_example(example, prefix, scratch, how):
    pictures = os.path.join(scratch, f"pictures-{how}")
    os.makedirs(pictures)
    result = run([example, pictures])
    if not check(result.returncode == 0, f"the example built with {how}: {result.returncode} {result.stderr}"):
        return
    expected = os.path.join(scratch, "command-line")
    names = sorted(os.listdir(expected))
    check(sorted(os.listdir(pictures)) == names and len(names) == 6,
          f"the example built with {how} wrote {sorted(os.listdir(pictures))}, the programs {names}")
    _, mismatch, errors = filecmp.cmpfiles(expected, pictures, names, shallow=False)
    check(not mismatch and not errors, f"the example built with {how}: files differ from the programs': "
                                       f"{mismatch + errors}")


def check_readme_shows(source):
    with open(os.path.join(source, "examples", "two_programs.cpp"), encoding="utf-8") as file:
        example = file.read().rstrip("\n").split("\n")
    with open(os.path.join(source, "README.md"), encoding="utf-8") as file:
        readme = file.read()
    indented = "\n".join("    " + line if line else "" for line in example)
    check(indented in readme, "README.md does not show examples/two_programs.cpp as it is")


def main():
    build, cmake, source = (os.path.abspath(argument) for argument in sys.argv[1:4])
    check_readme_shows(source)
    scratch = tempfile.mkdtemp(prefix="library_example_test_")
    try:
        prefix = os.path.join(scratch, "prefix")
        result = run([cmake, "--install", build, "--prefix", prefix])
        if not check(result.returncode == 0, f"cmake --install: {result.stdout}{result.stderr}"):
            return report()
        command_line_files(prefix, os.path.join(scratch, "command-line"))

        example_build = os.path.join(scratch, "example")
        configure = run([cmake, "-S", os.path.join(source, "examples"), "-B", example_build,
                         f"-DCMAKE_PREFIX_PATH={prefix}", "-DCMAKE_BUILD_TYPE=Release"])
        built = configure.returncode == 0 and run([cmake, "--build", example_build]).returncode == 0
        if check(built, f"the example with find_package: {configure.stdout[-2000:]}{configure.stderr[-2000:]}"):
            check_example(os.path.join(example_build, "two_programs"), prefix, scratch, "find_package")

        pkg_config = shutil.which("pkg-config")
        if check(pkg_config, "pkg-config is not installed"):
            libdir = next(os.path.join(folder, "pkgconfig") for folder, names, _ in os.walk(prefix)
                          if "pkgconfig" in names)
            flags = run([pkg_config, "--cflags", "--libs", "picturegen"],
                        env=dict(os.environ, PKG_CONFIG_PATH=libdir))
            if check(flags.returncode == 0, f"pkg-config picturegen: {flags.stderr}"):
                example = os.path.join(scratch, "two_programs_pkg_config")
                lib = [word[2:] for word in flags.stdout.split() if word.startswith("-L")]
                compiled = run(["c++", "-std=c++17", os.path.join(source, "examples", "two_programs.cpp"), "-o",
                                example, "-pthread", *flags.stdout.split(), *[f"-Wl,-rpath,{path}" for path in lib]])
                if check(compiled.returncode == 0, f"the example with pkg-config's flags: {compiled.stderr}"):
                    check_example(example, prefix, scratch, "pkg-config")
    finally:
        shutil.rmtree(scratch, ignore_errors=True)
    return report()


def report():
    for failure in failures:
        print("FAIL: " + failure)
    if not failures:
        print("PASS: the README's example against the installed library, by find_package and by pkg-config")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
