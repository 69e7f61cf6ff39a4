#!/usr/bin/python3
"""Makes the screenshots of README.md and the AppStream metainfo from the golden replays.

Each screenshot is a moment of a golden replay (tests/replays/NAME.duvrec) played by the headless
host with the built program: a script of one `wait` and one `dump` takes the screen at that
moment, at its native size. The picture is then shown as the window shows it at 640 x 480: the
monitor's 350 lines filled the height of 480 square pixels, and the window's sharp scaler
(src/hosts/sdl/sharp_scaler.cpp) mixes each target row from the two source rows it covers, by
their shares. The same replay on the same program gives the same pixels, so --check can compare
them. Needs Pillow (python3-pil).

It also checks that README.md opens with the first screenshot and that the metainfo lists every
screenshot at its address in the repository, with its size, and no other: a picture renamed or
dropped would otherwise leave a page pointing at nothing.

Usage: tools/make_screenshots.py [--root REPO] [--program build/duvo] [--check]
  --check  compare the pixels of the committed screenshots with what the tool makes instead of
           writing them; exit 1 naming each one that differs
"""

import argparse
import os
import re
import subprocess
import sys
import tempfile

sys.dont_write_bytecode = True  # keep the source tree free of caches

from PIL import Image  # noqa: E402

TOOL = "tools/make_screenshots.py"
README = "README.md"
METAINFO = "data/io.github.duvo.Duvo.metainfo.xml"
# AppStream takes screenshots by web address only (appstreamcli refuses a path or file://): the
# committed pictures as the repository serves them, under the address the component's id names.
REPOSITORY_FILES = "https://raw.githubusercontent.com/duvo/duvo/main/"
WIDTH, HEIGHT = 640, 480

# (picture, replay, hundredths of a second into the replay): the first is README.md's.
SHOTS = [
    # Both players at work: a piece falling over each stack, both previews showing a bar next,
    # two thirds of player 1's Yin-Yang sign earned.
    ("docs/screenshots/game.png", "two_player_game", 200),
    # The finished title animation.
    ("docs/screenshots/title.png", "title_drops", 1200),
]


def dump(program, root, replay, hundredths):
    """The screen at that moment of the replay, at its native size."""
    with tempfile.TemporaryDirectory(prefix="duvo-screenshot-") as work:
        script = os.path.join(work, "script")
        with open(script, "w", encoding="utf-8") as f:
            f.write(f"wait {hundredths}\ndump shot\n")
        # Only the replay's own settings count: none of the player's, from the environment or a
        # settings file.
        env = {k: v for k, v in os.environ.items() if not k.startswith("DUVO_")}
        env.update(DUVO_BACKEND="headless", DUVO_SCRIPT=script, DUVO_DUMP=os.path.join(work, "d"),
                   DUVO_REPLAY=os.path.join(root, "tests/replays", replay + ".duvrec"),
                   XDG_CONFIG_HOME=os.path.join(work, "config"), HOME=work)
        run = subprocess.run([program], cwd=work, env=env, stdout=subprocess.DEVNULL,
                             stderr=subprocess.PIPE, text=True, timeout=120, check=False)
        shot = os.path.join(work, "d", "shot.png")
        if not os.path.exists(shot):
            raise SystemExit(f"{TOOL}: the replay {replay} ended (status {run.returncode}) before "
                             f"{hundredths} hundredths of a second: {run.stderr.strip()}")
        with Image.open(shot) as image:
            return image.convert("RGB")


def area_taps(source, target):
    """For each target pixel, the first source pixel it covers and the next one's weight in
    256ths, as the window's scaler reckons them (AreaScaleTaps)."""
    taps = []
    for x in range(target):
        first = min(x * source // target, source - 1)
        own_share = max(0, min((first + 1) * target - x * source, source))
        weight = 256 - (own_share * 256 + source // 2) // source
        taps.append((first, 0 if first + 1 >= source else weight))
    return taps


def mix(a, b, weight):
    """Two rows of channels mixed as the scaler mixes them, channel by channel."""
    keep = 256 - weight
    return bytes((p * keep + q * weight) >> 8 for p, q in zip(a, b))


def as_shown(image):
    """The picture at 640 x 480, across and then down, as the window's software path shows it."""
    width, height = image.size
    data = image.tobytes()
    columns = area_taps(width, WIDTH)
    across = {}

    def row(r):
        if r not in across:
            line = data[r * width * 3:(r + 1) * width * 3]
            if width != WIDTH:
                pixels = [line[f * 3:f * 3 + 3] if w == 0 else
                          mix(line[f * 3:f * 3 + 3], line[f * 3 + 3:f * 3 + 6], w)
                          for f, w in columns]
                line = b"".join(pixels)
            across[r] = line
        return across[r]

    out = b"".join(row(f) if w == 0 else mix(row(f), row(f + 1), w)
                   for f, w in area_taps(height, HEIGHT))
    return Image.frombytes("RGB", (WIDTH, HEIGHT), out)


def same_pixels(path, image):
    try:
        with Image.open(path) as old:
            return old.size == image.size and old.convert("RGB").tobytes() == image.tobytes()
    except FileNotFoundError:
        return False


def page_faults(root):
    """What README.md and the metainfo say of the screenshots that is not so."""
    faults = []
    with open(os.path.join(root, README), encoding="utf-8") as f:
        first = re.search(r"!\[[^\]]*\]\(([^)\s]+)", f.read())
    if first is None or first.group(1) != SHOTS[0][0]:
        faults.append(f"{README}: the first picture is not {SHOTS[0][0]}")
    with open(os.path.join(root, METAINFO), encoding="utf-8") as f:
        metainfo = f.read()
    listed = re.findall(r"<image\b([^>]*)>([^<]*)</image>", metainfo)
    wanted = {REPOSITORY_FILES + path for path, _, _ in SHOTS}
    for attributes, url in listed:
        if url not in wanted:
            faults.append(f"{METAINFO}: {url} is no screenshot that {TOOL} makes")
        elif f'width="{WIDTH}" height="{HEIGHT}"' not in attributes:
            faults.append(f"{METAINFO}: {url} is not given as {WIDTH} x {HEIGHT}")
    for url in sorted(wanted - {url for _, url in listed}):
        faults.append(f"{METAINFO}: {url} is missing")
    return faults


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--root", default=os.path.join(os.path.dirname(__file__), ".."))
    parser.add_argument("--program", default="build/duvo")
    parser.add_argument("--check", action="store_true",
                        help="compare with the committed screenshots instead of writing them; "
                             "exit 1 naming each one that differs")
    args = parser.parse_args()
    program = os.path.abspath(args.program)
    root = os.path.abspath(args.root)
    differ = []
    for path, replay, hundredths in SHOTS:
        image = as_shown(dump(program, root, replay, hundredths))
        target = os.path.join(root, path)
        if same_pixels(target, image):
            continue
        if args.check:
            differ.append(path)
        else:
            os.makedirs(os.path.dirname(target), exist_ok=True)
            image.save(target, optimize=True)
    for name in differ:
        print(f"{TOOL} --check: {name} differs from what the tool makes from the replay; "
              f"run {TOOL} --program BUILD/duvo", file=sys.stderr)
    faults = page_faults(root)
    for fault in faults:
        print(f"{TOOL} --check: {fault}", file=sys.stderr)
    if differ or faults:
        sys.exit(1)


if __name__ == "__main__":
    main()
