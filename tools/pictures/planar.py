"""The planar picture format and the background's run-length stream.

Planar: all of plane 0 first, then planes 1 to 3; scanlines from the top, each width / 8 bytes
from left to right, the leftmost pixel in bit 7; a pixel's colour number has its plane k bit
in plane k.

Stream: literals, with 0x69 as escape. 0x69 n v writes v n times (n 1 to 255); 0x69 0 v ends a
plane (v is ignored). The last plane has no end marker, and a run never reaches past the end of
its plane. The byte 0x69 itself can only travel as a run.
"""

ESCAPE = 0x69
MAX_RUN = 255
# A run costs three bytes, so shorter repeats are cheaper as literals.
SHORTEST_RUN = 4


def to_planes(canvas):
    """Returns four bytes objects, one per plane, of width / 8 * height bytes each."""
    assert canvas.width % 8 == 0
    planes = []
    for k in range(4):
        out = bytearray()
        for row in canvas.pixels:
            for b in range(0, canvas.width, 8):
                v = 0
                for i in range(8):
                    v |= ((row[b + i] >> k) & 1) << (7 - i)
                out.append(v)
        planes.append(bytes(out))
    return planes


def to_planar(canvas):
    return b"".join(to_planes(canvas))


def from_planes(planes, width_bytes, height):
    """The colour numbers back from four planes: rows of width_bytes * 8 pixels."""
    rows = []
    for y in range(height):
        row = []
        for b in range(width_bytes):
            for i in range(8):
                c = 0
                for k in range(4):
                    c |= ((planes[k][y * width_bytes + b] >> (7 - i)) & 1) << k
                row.append(c)
        rows.append(row)
    return rows


def pack_plane(plane):
    out = bytearray()
    i = 0
    n = len(plane)
    while i < n:
        v = plane[i]
        j = i
        while j < n and plane[j] == v and j - i < MAX_RUN:
            j += 1
        length = j - i
        if length >= SHORTEST_RUN or v == ESCAPE:
            out += bytes([ESCAPE, length, v])
        else:
            out += bytes([v] * length)
        i = j
    return bytes(out)


def pack(planes):
    out = bytearray()
    for k, plane in enumerate(planes):
        if k > 0:
            out += bytes([ESCAPE, 0, 0])
        out += pack_plane(plane)
    return bytes(out)


def unpack(stream, plane_size):
    """Decodes a stream as the game does; returns the planes as bytearrays of plane_size."""
    planes = [bytearray(plane_size) for _ in range(4)]
    written = [0, 0, 0, 0]
    plane = 0
    offset = 0
    i = 0
    while i < len(stream):
        b = stream[i]
        i += 1
        if b != ESCAPE:
            planes[plane][offset] = b
            offset += 1
        else:
            n, v = stream[i], stream[i + 1]
            i += 2
            if n == 0:
                written[plane] = max(written[plane], offset)
                plane += 1
                offset = 0
            else:
                planes[plane][offset:offset + n] = bytes([v] * n)
                offset += n
        written[plane] = max(written[plane], offset)
    return planes, written
