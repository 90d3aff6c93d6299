"""A 24-bit BMP's pixels read by NumPy alone, top row first, apart from the module's own reading of them."""
import struct

import numpy


def bmp_pixels(data):
    offset, = struct.unpack_from("<I", data, 10)
    width, height = struct.unpack_from("<ii", data, 18)
    stride = (width * 3 + 3) & ~3
    rows = numpy.frombuffer(data, numpy.uint8, stride * height, offset).reshape(height, stride)[:, :width * 3]
    return rows.reshape(height, width, 3)[::-1, :, ::-1]
