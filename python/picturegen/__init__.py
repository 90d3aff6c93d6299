"""picturegen: four random picture generators on a small emulated PC, from Python.

    import picturegen
    for picture in picturegen.run("plasmagen", seed=7, count=3):
        print(picture.name, picture.pixels.shape)   # MEG....BMP (480, 640, 3)

A picture is a pure function of the program, the seed and the buttons: the same call gives the same pixels
and the same files as the command line, on any machine. `Dataset` makes a set of them indexable, for a
PyTorch DataLoader or any other reader.
"""
from ._picturegen import BadRun, __version__, programs
from ._pictures import Picture, run
from ._dataset import Dataset

__all__ = ["BadRun", "Dataset", "Picture", "__version__", "programs", "run"]
