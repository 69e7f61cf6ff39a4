"""Checks of the planar conversion and the packer: python3 tools/pictures/test_planar.py"""

import random
import sys
import unittest

sys.dont_write_bytecode = True

import planar  # noqa: E402
from canvas import Canvas  # noqa: E402

PLANE = 28000


def walk(stream):
    """(bytes written per plane, end markers, literal escapes impossible by construction)."""
    written = [0, 0, 0, 0]
    plane = 0
    markers = 0
    i = 0
    while i < len(stream):
        if stream[i] != planar.ESCAPE:
            written[plane] += 1
            i += 1
            continue
        n = stream[i + 1]
        if n == 0:
            markers += 1
            plane += 1
        else:
            written[plane] += n
            assert written[plane] <= PLANE, "a run crosses the end of its plane"
        i += 3
    return written, markers


class Packer(unittest.TestCase):
    def round_trip(self, planes):
        stream = planar.pack(planes)
        written, markers = walk(stream)
        self.assertEqual(written, [PLANE] * 4)
        self.assertEqual(markers, 3)
        decoded, _ = planar.unpack(stream, PLANE)
        self.assertEqual([bytes(p) for p in decoded], planes)

    def test_runs_of_awkward_lengths_and_the_escape_byte(self):
        rnd = random.Random(7)
        planes = []
        for k in range(4):
            out = bytearray()
            lengths = [1, 2, 3, 4, 254, 255, 256, 510, 511, 1000]
            i = k
            while len(out) < PLANE:
                v = planar.ESCAPE if i % 3 == 0 else rnd.randrange(256)
                out += bytes([v]) * min(lengths[i % len(lengths)], PLANE - len(out))
                i += 1
            planes.append(bytes(out))
        self.round_trip(planes)

    def test_noise_full_of_escape_bytes(self):
        rnd = random.Random(11)
        planes = [bytes(rnd.choice([planar.ESCAPE, 0, 1]) for _ in range(PLANE)) for _ in range(4)]
        self.round_trip(planes)

    def test_one_value_throughout(self):
        self.round_trip([bytes([v]) * PLANE for v in (0, 0xFF, planar.ESCAPE, 0x55)])


class Planes(unittest.TestCase):
    def test_colour_bits_go_to_their_planes_leftmost_pixel_in_bit_7(self):
        c = Canvas(16, 1)
        c.set(0, 0, 1)
        c.set(7, 0, 8)
        c.set(8, 0, 15)
        planes = planar.to_planes(c)
        self.assertEqual(planes, [b"\x80\x80", b"\x00\x80", b"\x00\x80", b"\x01\x80"])
        self.assertEqual(planar.from_planes(planes, 2, 1), [c.pixels[0]])


if __name__ == "__main__":
    unittest.main()
