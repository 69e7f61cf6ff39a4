#!/usr/bin/python3
"""Builds the game's pictures and writes them as C++ data.

Writes src/graphics/sprite_bank_data.cpp (SpriteBank), src/graphics/background_data.cpp (the
packed BackgroundPicture) and src/graphics/status_picture_data.cpp (GameOverBanner,
CounterImages, LeaderImages). Needs Pillow (python3-pil) and the fonts of the Debian packages fonts-lobster and
tex-gyre; see PICTURES.md. Running it again gives the same bytes.

Usage: tools/pictures/make_pictures.py [--root REPO] [--check] [--preview DIR]
  --check    compare with the files in the tree instead of writing them; exit 1 naming each
             file that differs
  --preview  also write PNGs of every picture (native size and 4x with the monitor's aspect)
"""

import argparse
import os
import sys

sys.dont_write_bytecode = True  # keep the source tree free of caches
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
sys.path.insert(1, os.path.dirname(os.path.dirname(os.path.abspath(__file__))))

import generated  # noqa: E402  (tools/generated.py)
import background  # noqa: E402
import planar  # noqa: E402
import sprites  # noqa: E402
import status  # noqa: E402

TOOL = "tools/pictures/make_pictures.py"


def c_bytes(data, per_line=16, indent="    "):
    lines = []
    for i in range(0, len(data), per_line):
        lines.append(indent + ", ".join(f"0x{b:02X}" for b in data[i:i + per_line]) + ",")
    return "\n".join(lines)


def header(what):
    return (generated.first_line(TOOL, "the drawing in tools/pictures/") + "\n"
            f"// {what[0].upper()}{what[1:]}.\n"
            "// clang-format off\n")


def sprite_bank_cpp(bank):
    out = [header("the piece images"), '#include "graphics/pictures.h"\n\n',
           "const std::array<uint8_t, PieceKinds * Rotations * PieceImageBytes> SpriteBank = {\n"]
    for k in range(7):
        for r in range(4):
            out.append(f"    // kind {k}, rotation {r}\n")
            out.append(c_bytes(planar.to_planar(bank[k][r])) + "\n")
    out.append("};\n// clang-format on\n")
    return "".join(out)


def background_cpp(stream):
    return "".join([
        header("the game screen's background, packed"), '#include "graphics/pictures.h"\n\n',
        f"const int BackgroundPictureSize = {len(stream)};\n",
        f"const uint8_t BackgroundPicture[{len(stream)}] = {{\n", c_bytes(stream, 20), "\n};\n",
        "// clang-format on\n"])


def status_cpp(banner, counters, leaders):
    out = [header("the game-over banner, the counter stages and the leader marks"),
           '#include "graphics/pictures.h"\n\n',
           "const std::array<uint8_t, BannerBytes> GameOverBanner = {\n",
           c_bytes(planar.to_planar(banner), 18), "\n};\n\n",
           "const std::array<std::array<uint8_t, CounterImageBytes>, 8> CounterImages = {{\n"]
    for i, img in enumerate(counters):
        out.append(f"    // player {i // 4 + 1}, stage {i % 4}\n    {{{{\n")
        out.append(c_bytes(planar.to_planar(img), 16, "        ") + "\n    }},\n")
    out.append("}};\n\n")
    out.append("const std::array<std::array<uint8_t, LeaderImageBytes>, 16> LeaderImages = {{\n")
    for i, img in enumerate(leaders):
        out.append(f"    // image {i}\n    {{{{\n")
        out.append(c_bytes(planar.to_planar(img), 16, "        ") + "\n    }},\n")
    out.append("}};\n// clang-format on\n")
    return "".join(out)


def build(root):
    shapes = sprites.read_shapes(os.path.join(root, "src/game/pieces.cpp"))
    bank = sprites.sprite_bank(shapes)
    screen = background.draw_background()
    planes = planar.to_planes(screen)
    stream = planar.pack(planes)
    check_stream(stream, planes)
    banner = status.game_over_banner()
    counters = status.counter_images()
    leaders = status.leader_images()
    files = {
        "src/graphics/sprite_bank_data.cpp": sprite_bank_cpp(bank),
        "src/graphics/background_data.cpp": background_cpp(stream),
        "src/graphics/status_picture_data.cpp": status_cpp(banner, counters, leaders),
    }
    pictures = {"background": screen, "banner": banner}
    for k in range(7):
        for r in range(4):
            pictures[f"piece{k}{r}"] = bank[k][r]
    for i, img in enumerate(counters):
        pictures[f"counter{i}"] = img
    for i, img in enumerate(leaders):
        pictures[f"leader{i:02}"] = img
    return files, pictures, len(stream)


def check_stream(stream, planes):
    """The stream must decode to the planes and keep the format's rules."""
    decoded, written = planar.unpack(stream, len(planes[0]))
    if [bytes(p) for p in decoded] != planes or written != [len(planes[0])] * 4:
        raise SystemExit("make_pictures.py: the packed background does not decode to itself")


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--root", default=os.path.join(os.path.dirname(__file__), "..", ".."))
    generated.check_argument(parser)
    parser.add_argument("--preview")
    args = parser.parse_args()
    files, pictures, packed = build(args.root)
    generated.write_or_check(TOOL, args.root, files, args.check)
    if args.preview:
        import preview
        os.makedirs(args.preview, exist_ok=True)
        for name, canvas in pictures.items():
            preview.save_png(canvas, os.path.join(args.preview, name + ".png"))
            preview.save_png(canvas, os.path.join(args.preview, name + "-4x.png"), 4)
    if not args.check:
        print(f"background packed into {packed} bytes")


if __name__ == "__main__":
    main()
