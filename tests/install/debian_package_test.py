#!/usr/bin/env python3
"""The Debian packages dpkg-buildpackage made: each holds its own files and no other; the programs' package
needs nothing of SDL2 and recommends the window's, which needs SDL2 and exactly its own version of the
programs; the library's development package needs exactly its own version of the library; only the library's
package runs ldconfig; every program, the window's module and the library are hardened; the manual pages
carry the date of the change log; and lintian, pedantic, finds no error and no warning.

usage: debian_package_test.py FOLDER   (where the .changes, .deb and .ddeb files are)
"""
import glob
import gzip
import os
import re
import shutil
import subprocess
import sys
import tempfile

from program_list import program_names

PROGRAMS = program_names()
ICON_SIZES = (48, 64, 128, 256)
MODULE = "/usr/lib/picturegen/picturegen_window.so"
MULTIARCH = subprocess.run(["dpkg-architecture", "-qDEB_HOST_MULTIARCH"], capture_output=True,
                           text=True).stdout.strip()
LIBRARY = f"/usr/lib/{MULTIARCH}/libpicturegen.so"
PYTHON_PACKAGE = "/usr/lib/python3/dist-packages/picturegen"
PYTHON_SOURCE = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "python", "picturegen")
PACKAGES = ("picturegen", "picturegen-window", "libpicturegen1", "picturegen-dev", "python3-picturegen")
# What each package's control archive may hold beyond control and md5sums: the library's its shared-library
# records, the module's the scripts that compile and remove its bytecode.
CONTROL_MEMBERS = {"libpicturegen1": {"./shlibs", "./triggers"}, "python3-picturegen": {"./postinst", "./prerm"}}

failures = []


def check(condition, message):
    if not condition:
        failures.append(message)
    return condition


def run(arguments, **options):
    return subprocess.run(arguments, capture_output=True, text=True, timeout=600, **options)


def own_documents(package):
    return {f"/usr/share/doc/{package}/{name}" for name in ("copyright", "changelog.gz")}


def expected_files(package):
    if package == "picturegen-window":
        return {MODULE, "/usr/share/doc/picturegen-window"}
    if package == "libpicturegen1":
        return {f"{LIBRARY}.1", f"{LIBRARY}.1.0.0"} | own_documents(package)
    if package == "picturegen-dev":
        return {"/usr/include/picturegen/picturegen.h", LIBRARY, f"/usr/lib/{MULTIARCH}/pkgconfig/picturegen.pc"} | {
            f"/usr/lib/{MULTIARCH}/cmake/picturegen/picturegen{name}.cmake"
            for name in ("Config", "ConfigVersion", "Targets", "Targets-build")} | own_documents(package)
    if package == "python3-picturegen":
        return {f"{PYTHON_PACKAGE}/{name}" for name in os.listdir(PYTHON_SOURCE) if name != "__pycache__"} | {
            f"{PYTHON_PACKAGE}/_picturegen.so"} | own_documents(package)
    files = {f"/usr/share/doc/picturegen/{name}" for name in ("README.md.gz", "copyright", "changelog.gz")}
    for program in PROGRAMS:
        files |= {f"/usr/bin/{program}", f"/usr/share/man/man6/{program}.6.gz",
                  f"/usr/share/applications/{program}.desktop"}
        files |= {f"/usr/share/icons/hicolor/{size}x{size}/apps/{program}.png" for size in ICON_SIZES}
    return files


def field(deb, name):
    return run(["dpkg-deb", "-f", deb, name]).stdout.strip()


def names(relations):
    return [item.split()[0] for item in relations.replace("|", ",").split(",") if item.strip()]


def check_package(deb, package, version, tree):
    listing = run(["dpkg-deb", "-c", deb]).stdout.splitlines()
    files = {line.split()[5].lstrip(".") for line in listing if not line.startswith("d")}
    # The extension module's name carries the interpreter's own tag.
    files = {re.sub(r"/_picturegen\.[^/]*so$", "/_picturegen.so", name) for name in files}
    # The CMake package's targets file for the build type, whichever it was.
    files = {re.sub(r"picturegenTargets-[a-z]+\.cmake$", "picturegenTargets-build.cmake", name) for name in files}
    expected = expected_files(package)
    check(files == expected, f"{package}: the files differ: missing {sorted(expected - files)}, "
                             f"unexpected {sorted(files - expected)}")
    control = run(["dpkg-deb", "--ctrl-tarfile", deb]).stdout
    members = run(["tar", "-t"], input=control).stdout.split()
    # The window's module is no library on the linker's path: no ldconfig trigger, and nothing else to run either.
    check(set(members) <= {"./", "./control", "./md5sums"} | CONTROL_MEMBERS.get(package, set()),
          f"{package}: control members beyond control and md5sums: {members}")
    section = {"libpicturegen1": "libs", "picturegen-dev": "libdevel", "python3-picturegen": "python"}
    check(field(deb, "Section") == section.get(package, "graphics"), f"{package}: section {field(deb, 'Section')}")
    depends = names(field(deb, "Depends"))
    check(package == "picturegen-dev" or
          not any(name.endswith("-dev") or name in ("cmake", "build-essential", "debhelper") for name in depends),
          f"{package} depends on the build: {depends}")
    run(["dpkg-deb", "-x", deb, tree], check=True)
    if package == "picturegen":
        check(not any("sdl" in name.lower() or name.startswith("libx") for name in depends),
              f"picturegen depends on SDL2 or X: {depends}")
        check("picturegen-window" in names(field(deb, "Recommends")),
              f"picturegen does not recommend picturegen-window: {field(deb, 'Recommends')}")
    elif package == "picturegen-dev":
        check(f"libpicturegen1 (= {version})" in field(deb, "Depends"),
              f"picturegen-dev does not depend on libpicturegen1 (= {version}): {field(deb, 'Depends')}")
    elif package in ("libpicturegen1", "python3-picturegen"):
        check(not any("sdl" in name.lower() for name in depends), f"{package} depends on SDL2: {depends}")
    else:
        check("libsdl2-2.0-0" in depends, f"picturegen-window does not depend on SDL2's library: {depends}")
        check(f"picturegen (= {version})" in field(deb, "Depends"),
              f"picturegen-window does not depend on picturegen (= {version}): {field(deb, 'Depends')}")


def check_hardening(tree):
    """PIE, stack protector, fortified functions, full RELRO with bind-now. The module's only fortifiable
    calls, memcpy and memmove, copy into buffers whose size the compiler cannot know, so that fortification
    leaves them as they are however it is built; control-flow protection is no build flag of this release."""
    for program in PROGRAMS:
        path = os.path.join(tree, "usr/bin", program)
        result = run(["hardening-check", "--nocfprotection", path])
        check(result.returncode == 0, f"hardening-check {program}: {result.stdout}")
    for module in (MODULE, f"{LIBRARY}.1.0.0"):
        result = run(["hardening-check", "--nocfprotection", "--nofortify", os.path.join(tree, module.lstrip("/"))])
        check(result.returncode == 0, f"hardening-check {module}: {result.stdout}")


def source_date(folder):
    """The change log's date, which dpkg-buildpackage hands on as SOURCE_DATE_EPOCH."""
    changes = glob.glob(os.path.join(folder, "*.changes"))[0]
    with open(changes, encoding="utf-8") as file:
        return re.search(r"^Date: (.*)$", file.read(), re.MULTILINE).group(1)


def check_manual_dates(tree, folder):
    date = run(["date", "-u", "-d", source_date(folder), "+%Y-%m-%d"]).stdout.strip()
    for program in PROGRAMS:
        with gzip.open(os.path.join(tree, f"usr/share/man/man6/{program}.6.gz"), "rt", encoding="utf-8") as file:
            heading = next(line for line in file if line.startswith(".TH "))
        check(f'"{date}"' in heading, f"{program}(6) is not dated {date}: {heading.strip()}")


def main():
    folder = os.path.abspath(sys.argv[1])
    changes = glob.glob(os.path.join(folder, "*.changes"))
    if not check(len(changes) == 1, f"not one .changes file in {folder}: {changes}"):
        return report()
    version = run(["dpkg-parsechangelog", "-l", os.path.join(folder, "picturegen", "debian", "changelog"),
                   "-S", "Version"]).stdout.strip()
    scratch = tempfile.mkdtemp(prefix="debian_package_test_")
    try:
        tree = os.path.join(scratch, "tree")
        for package in PACKAGES:
            debs = glob.glob(os.path.join(folder, f"{package}_{version}_*.deb"))
            if check(len(debs) == 1, f"not one {package} package: {debs}"):
                check_package(debs[0], package, version, tree)
        if shutil.which("hardening-check"):
            check_hardening(tree)
        else:
            print("SKIP: hardening-check is not installed (Debian: devscripts)")
        check_manual_dates(tree, folder)
    finally:
        shutil.rmtree(scratch, ignore_errors=True)
    result = run(["lintian", "--pedantic", "--fail-on", "error,warning",
                  changes[0]], env=dict(os.environ, LANG="C.UTF-8"))
    tags = [line for line in result.stdout.splitlines() if line[:2] in ("E:", "W:")]
    check(result.returncode == 0 and not tags, "lintian --pedantic: " + "; ".join(tags or [result.stderr.strip()]))
    return report()


def report():
    for failure in failures:
        print("FAIL: " + failure)
    if not failures:
        print("PASS: every package's files and fields, ldconfig for the library alone, hardening, the manual's date and lintian")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
