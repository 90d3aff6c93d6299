import os
from typing import Callable, Generic, Sequence, TypeVar, overload

import numpy
import numpy.typing

__version__: str

class BadRun(ValueError): ...

def programs() -> list[str]: ...

Pixels = numpy.typing.NDArray[numpy.uint8]

class Picture:
    name: str
    seed: int
    number: int
    pixels: Pixels
    fine: Pixels | None
    fine_name: str | None
    def save(self, folder: str | os.PathLike[str]) -> list[str]: ...

def run(program: str, seed: int | None = None, buttons: str | None = None, count: int | None = None,
        scale: int = 1, format: str = "bmp", names: str | None = None) -> list[Picture]: ...

Sample = TypeVar("Sample")

class Dataset(Generic[Sample]):
    program: str
    seeds: Sequence[int]
    count: int
    scale: int
    transform: Callable[[Pixels], Sample] | None
    format: str
    names: str
    cached_runs: int
    def __init__(self, program: str, seeds: Sequence[int] = ..., count: int = 1, scale: int = 1,
                 transform: Callable[[Pixels], Sample] | None = None, format: str = "bmp",
                 names: str = "{program}-{seed}-{n:05}", cached_runs: int = 2) -> None: ...
    def __len__(self) -> int: ...
    def __getitem__(self, index: int) -> Sample: ...
    def key(self, index: int) -> tuple[int, int]: ...
    def picture(self, index: int) -> Picture: ...
    def run_of(self, seed: int, file_bytes: bool = False) -> list[Picture]: ...
    def shard(self, index: int, shards: int) -> "Dataset[Sample]": ...
    def save(self, folder: str | os.PathLike[str]) -> list[str]: ...

