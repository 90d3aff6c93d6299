"""Runs and their pictures."""
import os
import tempfile

from . import _picturegen


def _write_new(path, data):
    """Writes a file that appears under its name only once whole and on the disk, and never replaces one: the
    bytes go to a temporary file in the same folder, are synced, and are then linked under the name, which
    fails with FileExistsError when it is taken."""
    folder = os.path.dirname(path) or "."
    descriptor, temporary = tempfile.mkstemp(prefix=".picturegen-", dir=folder)
    try:
        with os.fdopen(descriptor, "wb") as file:
            file.write(data)
            file.flush()
            os.fsync(file.fileno())
        os.link(temporary, path)
    finally:
        os.unlink(temporary)


class Picture:
    """One picture a run kept.

    name: its file's name, as the command line names it ("MEGABCDE.BMP").
    seed, number: the run's seed and the picture's place among the run's kept pictures, from 1.
    pixels: a NumPy uint8 array, height x width x 3, red, green, blue, top row first: the file's pixels.
    fine, fine_name: with a scale above 1, the picture that many times finer, likewise, and its PNG's name;
    else None.
    """

    __slots__ = ("name", "seed", "number", "pixels", "fine", "fine_name", "_file", "_fine_file")

    def __init__(self, item):
        self.name = item["name"]
        self.seed = item["seed"]
        self.number = item["number"]
        self.pixels = item["pixels"]
        self.fine = item["fine"]
        self.fine_name = item["fine_name"]
        self._file = item["file"]
        self._fine_file = item["fine_file"]

    def save(self, folder):
        """Writes the picture's files into folder, byte for byte as the command line writes them: the kept
        file, and the fine PNG beside it where there is one. Each appears under its name only once whole, and
        never replaces a file: FileExistsError instead. Returns the paths written."""
        if self._file is None:
            raise ValueError(f"{self.name} was made without its file's bytes")
        written = []
        for name, data in ((self.name, self._file), (self.fine_name, self._fine_file)):
            if name is None:
                continue
            path = os.path.join(folder, name)
            _write_new(path, data)
            written.append(path)
        return written

    def __repr__(self):
        height, width, _ = self.pixels.shape
        fine = "" if self.fine is None else f", fine {self.fine.shape[1]}x{self.fine.shape[0]}"
        return f"<picturegen.Picture {self.name} seed {self.seed} number {self.number}, {width}x{height}{fine}>"


def _arguments(seed, buttons, count, scale, format, names):
    """The command line the run would have had: the option table checks every value and words each refusal."""
    arguments = ["--headless"]
    for option, value in (("--seed", seed), ("--buttons", buttons), ("--count", count), ("--name", names)):
        if value is not None:
            arguments.append(f"{option}={value}")
    if scale != 1:
        arguments.append(f"--scale={scale}")
    if format != "bmp":
        arguments.append(f"--format={format}")
    return arguments


def _run(program, arguments, file_bytes, keep_pixels=True):
    if not isinstance(program, str):
        raise ValueError(f"no program called {program!r}")
    outcome = _picturegen.run(program, arguments, file_bytes, keep_pixels)
    if outcome["exit_code"] != 0:
        raise RuntimeError(f"{program}: " + "; ".join(outcome["problems"]))
    return outcome


def run(program, seed=None, buttons=None, count=None, scale=1, format="bmp", names=None):
    """Runs program ("landgen", "scenegen", "plasmagen" or "tilegen") headless, as its command line with
    --headless and the options of the same names would, and returns the pictures it kept, in order.

    seed: the random seed (0..4294967295); the host's clock when None, as on the command line.
    buttons: a button script, as --buttons takes it. count: keep this many pictures and end.
    scale: each kept picture also this many times finer (1..16), in Picture.fine.
    format: "bmp" or "png", the files' form for Picture.save. names: a --name template for their names.

    Raises ValueError with the command line's own line for a value it would refuse. The run releases the GIL,
    so runs on several threads go on together.
    """
    outcome = _run(program, _arguments(seed, buttons, count, scale, format, names), True)
    return [Picture(item) for item in outcome["pictures"]]
