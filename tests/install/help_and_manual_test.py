#!/usr/bin/env python3
"""Every program's own --help and manual page: the example of its help runs, ends and writes the files the help
names, --count writes what the script the help gives for it writes, and the manual page renders with man and
tells the same options and example.

usage: help_and_manual_test.py BUILD_DIR
"""
import fnmatch
import os
import re
import shlex
import subprocess
import sys
import tempfile

# What each program's example must leave behind: the file pattern its help names, how many, and their size.
EXAMPLES = {
    "landgen": ("PIC2xxxx.BMP", 1, 921654),
    "scenegen": ("Picxxxxx.BMP", 10, 921654),
    "plasmagen": ("MEGxxxxx.BMP", 10, 921654),
    "tilegen": ("smaxxxxx.BMP", 3, 12342),
}
failures = []


def check(condition, message):
    if not condition:
        failures.append(message)
    return condition


def help_text(program):
    result = subprocess.run([program, "--help"], capture_output=True, text=True, timeout=30)
    check(result.returncode == 0, f"{program} --help: exit code {result.returncode}")
    return result.stdout


def run_example(name, program, text):
    pattern, count, size = EXAMPLES[name]
    check(pattern in text and str(size) in text, f"{name} --help does not name {pattern} of {size} bytes")
    match = re.search(r"^Example:\n  (\S+) (.*)$", text, re.MULTILINE)
    if not check(match and match.group(1) == name, f"{name} --help has no example of its own"):
        return None
    # A batch of a number of pictures says so with --count, not with the button script that keeps as many.
    check("--count" in match.group(2).split() and "--buttons" not in match.group(2),
          f"{name}'s example keeps its pictures with a button script, not with --count")
    with tempfile.TemporaryDirectory(prefix="help_example_") as folder:
        try:
            result = subprocess.run([program, *shlex.split(match.group(2))], cwd=folder, capture_output=True,
                                    timeout=120)
        except subprocess.TimeoutExpired:
            check(False, f"{name}'s example did not end within 120 s")
            return match.group(0)
        check(result.returncode == 0, f"{name}'s example: exit code {result.returncode}")
        written = sorted(os.listdir(folder))
        glob_pattern = pattern.replace("x", "[A-X]")
        matching = [f for f in written if fnmatch.fnmatchcase(f, glob_pattern)]
        check(len(matching) == count and len(written) == count,
              f"{name}'s example wrote {written}, not {count} files {pattern}")
        for file in matching:
            check(os.path.getsize(os.path.join(folder, file)) == size, f"{name}'s {file} is not {size} bytes")
    return match.group(0)


def files_of(program, arguments):
    with tempfile.TemporaryDirectory(prefix="help_count_") as folder:
        result = subprocess.run([program, "--headless", "--seed", "42", *arguments], cwd=folder,
                                capture_output=True, timeout=120)
        files = {}
        for file in sorted(os.listdir(folder)):
            with open(os.path.join(folder, file), "rb") as opened:
                files[file] = opened.read()
        return result.returncode, files


def check_count(name, program, text):
    match = re.search(r"--count 3 is (\S+) --buttons '([^']+)'", " ".join(text.split()))
    if not check(match and match.group(1) == name, f"{name} --help gives no script for --count"):
        return
    counted = files_of(program, ["--count", "3"])
    scripted = files_of(program, ["--buttons", match.group(2)])
    check(counted[0] == 0 and len(counted[1]) == 3, f"{name} --count 3: exit code {counted[0]}, {list(counted[1])}")
    check(counted == scripted, f"{name} --count 3 and --buttons '{match.group(2)}' wrote different files")


def check_manual(name, page, text, example):
    environment = dict(os.environ, MANWIDTH="200", MAN_KEEP_FORMATTING="", LC_ALL="C.UTF-8")
    result = subprocess.run(["man", "-l", "--warnings", page], capture_output=True, text=True, env=environment,
                            timeout=60)
    if not check(result.returncode == 0, f"man -l {page}: exit code {result.returncode}: {result.stderr}"):
        return
    check(not result.stderr.strip(), f"man -l {page} warns: {result.stderr.strip()}")
    rendered = re.sub("\u2010\\s+", "", re.sub(r".\x08", "", result.stdout))  # overstrikes and hyphenation
    flat = " ".join(rendered.split())
    check(flat.startswith(name.upper() + "(6)"), f"{page} is not {name}(6)")
    for option in re.findall(r"^  (--[a-z-]+)", text, re.MULTILINE):
        check(option in flat, f"{page} lacks {option}")
    if example:
        check(" ".join(example.split()[1:]) in flat, f"{page} lacks the example of --help")
    for paragraph in text.split("\n\n"):
        if paragraph.startswith(("Buttons:", "Files:")):
            body = " ".join(paragraph.split()[1:])
            check(body in flat, f"{page} and --help differ in: {paragraph.splitlines()[0]}")


def main():
    build = os.path.abspath(sys.argv[1])
    for name in EXAMPLES:
        program = os.path.join(build, "bin", name)
        text = help_text(program)
        example = run_example(name, program, text)
        check_count(name, program, text)
        check_manual(name, os.path.join(build, "man", name + ".6"), text, example)
    # landgen's buttons are its own: the right button alone ends it, and there is no way back.
    landgen = help_text(os.path.join(build, "bin", "landgen"))
    check("Right alone: end" in landgen and "no going back" in landgen, "landgen --help tells other buttons")
    check("Left and right together: end" not in landgen, "landgen --help says left and right end it")
    for failure in failures:
        print("FAIL: " + failure)
    if not failures:
        print("PASS: every program's example ran and wrote what its help says; the manual pages agree")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
