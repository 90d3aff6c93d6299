"""The build backend `pip install .` uses (PEP 517): configures the project with CMake for this interpreter,
builds the Python module alone, and packs BUILD/python/picturegen into a wheel. Needs nothing from a package
index: the standard library, cmake and what the build itself needs."""
import base64
import csv
import hashlib
import io
import os
import re
import subprocess
import sys
import sysconfig
import tempfile
import zipfile

TOP = os.path.abspath(os.path.join(os.path.dirname(__file__), "..", ".."))
NAME = "picturegen"


def _version():
    with open(os.path.join(TOP, "CMakeLists.txt"), encoding="utf-8") as file:
        return re.search(r"project\(picturegen VERSION ([0-9.]+)", file.read()).group(1)


def _tag():
    interpreter = f"cp{sys.version_info.major}{sys.version_info.minor}"
    platform = re.sub(r"[^A-Za-z0-9]", "_", sysconfig.get_platform())
    return f"{interpreter}-{interpreter}-{platform}"


def _metadata():
    return (f"Metadata-Version: 2.1\nName: {NAME}\nVersion: {_version()}\nRequires-Python: >=3.9\n"
            "Requires-Dist: numpy\nSummary: Four random picture generators on a small emulated PC\n")


def _build_module(build):
    """The module and the package's Python files in BUILD/python/picturegen."""
    jobs = os.environ.get("CMAKE_BUILD_PARALLEL_LEVEL", str(os.cpu_count() or 1))
    subprocess.run(["cmake", "-S", TOP, "-B", build, "-DCMAKE_BUILD_TYPE=Release", "-DPICTUREGEN_PYTHON=ON",
                    "-DPICTUREGEN_TESTS=OFF", "-DPICTUREGEN_BENCHMARKS=OFF", "-DPICTUREGEN_WINDOW=OFF",
                    f"-DPython3_EXECUTABLE={sys.executable}"], check=True, stdout=sys.stderr)
    subprocess.run(["cmake", "--build", build, "--target", "picturegen_python", "--parallel", jobs], check=True,
                   stdout=sys.stderr)
    return os.path.join(build, "python", NAME)


def _record_line(name, data):
    digest = base64.urlsafe_b64encode(hashlib.sha256(data).digest()).rstrip(b"=").decode()
    return [name, f"sha256={digest}", str(len(data))]


def get_requires_for_build_wheel(config_settings=None):
    return []


def get_requires_for_build_sdist(config_settings=None):
    return []


def prepare_metadata_for_build_wheel(metadata_directory, config_settings=None):
    """The metadata alone, so that pip need not build the module twice to learn it."""
    info = f"{NAME}-{_version()}.dist-info"
    os.makedirs(os.path.join(metadata_directory, info), exist_ok=True)
    with open(os.path.join(metadata_directory, info, "METADATA"), "w", encoding="utf-8") as file:
        file.write(_metadata())
    return info


def build_wheel(wheel_directory, config_settings=None, metadata_directory=None):
    info = f"{NAME}-{_version()}.dist-info"
    wheel_name = f"{NAME}-{_version()}-{_tag()}.whl"
    with tempfile.TemporaryDirectory(prefix="picturegen-wheel-") as build:
        package = _build_module(build)
        files = {}
        for name in sorted(os.listdir(package)):
            if name != "__pycache__":
                with open(os.path.join(package, name), "rb") as file:
                    files[f"{NAME}/{name}"] = file.read()
        files[f"{info}/METADATA"] = _metadata().encode()
        files[f"{info}/WHEEL"] = (f"Wheel-Version: 1.0\nGenerator: picturegen_build\nRoot-Is-Purelib: false\n"
                                  f"Tag: {_tag()}\n").encode()
        record = io.StringIO()
        writer = csv.writer(record, lineterminator="\n")
        for name, data in files.items():
            writer.writerow(_record_line(name, data))
        writer.writerow([f"{info}/RECORD", "", ""])
        files[f"{info}/RECORD"] = record.getvalue().encode()
        with zipfile.ZipFile(os.path.join(wheel_directory, wheel_name), "w", zipfile.ZIP_DEFLATED) as wheel:
            for name, data in files.items():
                wheel.writestr(name, data)
    return wheel_name


def build_sdist(sdist_directory, config_settings=None):
    """The checkout's files that git knows, as NAME-VERSION.tar.gz."""
    import tarfile
    base = f"{NAME}-{_version()}"
    listed = subprocess.run(["git", "-C", TOP, "ls-files", "-z"], check=True, capture_output=True).stdout
    with tarfile.open(os.path.join(sdist_directory, base + ".tar.gz"), "w:gz") as archive:
        for name in filter(None, listed.decode().split("\0")):
            archive.add(os.path.join(TOP, name), arcname=f"{base}/{name}", recursive=False)
        metadata = _metadata().encode()
        entry = tarfile.TarInfo(f"{base}/PKG-INFO")
        entry.size = len(metadata)
        archive.addfile(entry, io.BytesIO(metadata))
    return base + ".tar.gz"
