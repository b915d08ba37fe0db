"""The whole program on the sample dungeon and its player save: a first run starts a new game in
slot 0 and leaves the slot file, its checkpoint and the level's save behind when it quits; the
test then changes the hero in the slot file as play would (gold, a name, a skill level, a
difficulty unlocked, the act of the story) and a second run continues the slot: the hero comes
back as the file holds it and the slot keeps its seeds. (A level started from the command line starts afresh, without
its level save; LevelSavegame_sampleLevelTest restores one.)

  PlayerSave_runTest.py --program CRAGFALL --data BUNDLE --tools TOOLS_DIR
"""

import argparse
import json
import os
import pathlib
import struct
import subprocess
import sys
import tempfile

sys.path.insert(0, str(pathlib.Path(__file__).resolve().parents[2] / "Core"))

from MainTest import FIXED_STEP  # noqa: E402

FRAMES = "330"
LEVEL = "data/scene/dungeon_crypt.mlx"
SLOT = "tr2_000.savegame"


def run(program, bundle, saves):
    env = dict(os.environ)
    env.setdefault("SDL_AUDIODRIVER", "dummy")
    return subprocess.run([program, "--headless", "--frames", FRAMES, "--data", str(bundle),
                           "--save-dir", str(saves), "--level", LEVEL] + FIXED_STEP,
                          capture_output=True, text=True, env=env, timeout=600, check=False)


def read(tools, path):
    result = subprocess.run([sys.executable, str(tools / "read_player_save.py"), str(path)],
                            capture_output=True, text=True, check=False)
    if result.returncode != 0:
        raise AssertionError(f"{path.name} not readable: {result.stderr.strip()}")
    return json.loads(result.stdout)


def sections(data):
    """(tag, bytes) of a sectioned save, in file order."""
    (count,), at, found = struct.unpack_from("<I", data, 0), 4, []
    for _ in range(count):
        length, tag = struct.unpack_from("<I4s", data, at)
        found.append((tag.decode(), data[at + 8:at + 8 + length]))
        at += 8 + length
    return found


def pack(found):
    return struct.pack("<I", len(found)) + b"".join(
        struct.pack("<I", len(payload)) + tag.encode() + payload for tag, payload in found)


def text(value):
    raw = value.encode() + b"\0"
    return struct.pack("<I", len(raw)) + raw


def edit_slot(path):
    """Gives the hero 4321 gold, a name, skill 0 at level 3, difficulty 1 unlocked and act 3."""
    found = dict(sections(path.read_bytes()))
    gear = found["GEAR"]
    found["GEAR"] = struct.pack("<i", 4321) + gear[4:]
    found["PNAM"] = text("Returner")
    found["PDFL"] = struct.pack("<ii", 0, 1)
    skills = found["SKIL"]
    (name_length,) = struct.unpack_from("<I", skills, 4)
    level_at = 8 + name_length
    found["SKIL"] = skills[:level_at] + struct.pack("<H", 3) + skills[level_at + 2:]
    # The story of difficulty 0 at act 3: the last word of the first of three quest records.
    quests = found["QEST"]
    act_at = len(quests) // 3 - 4
    found["QEST"] = quests[:act_at] + struct.pack("<i", 3) + quests[act_at + 4:]
    path.write_bytes(pack(sorted(found.items())))


def objects(data):
    """(game type, name, state bytes) of the records of a level save's "OBJS" section."""
    payload = dict(sections(data))["OBJS"]
    (count,), at, records = struct.unpack_from("<I", payload, 0), 4, []
    for _ in range(count):
        texts = []
        for _ in range(2):
            (length,) = struct.unpack_from("<I", payload, at)
            texts.append(payload[at + 4:at + 3 + length].decode())
            at += 4 + length
        (_, length) = struct.unpack_from("<iI", payload, at)
        records.append((texts[0], texts[1], payload[at + 8:at + 8 + length]))
        at += 8 + length
    return records


def check(condition, message, failures):
    print(("ok   " if condition else "FAIL ") + message)
    if not condition:
        failures.append(message)


def main(argv=None):
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--program", required=True)
    parser.add_argument("--data", required=True)
    parser.add_argument("--tools", required=True)
    args = parser.parse_args(argv)
    tools = pathlib.Path(args.tools)
    failures = []
    with tempfile.TemporaryDirectory() as folder:
        saves = pathlib.Path(folder)
        first = run(args.program, args.data, saves)
        check(first.returncode == 0, f"first run ends well ({first.returncode})", failures)
        slot = saves / SLOT
        check(slot.exists(), "the first run leaves slot 0", failures)
        if not slot.exists():
            print(first.stderr[-3000:])
            return 1
        before = read(tools, slot)
        check(len(before) == 15, f"the slot holds 15 sections ({len(before)})", failures)
        check((saves / "tr2_000_single.checkpoint").exists(), "the level's entry checkpoint",
              failures)
        level_saves = sorted(p.name for p in saves.glob("tr2_000_0_*_level.savegame"))
        check(len(level_saves) == 1, f"one level save ({level_saves})", failures)
        if not level_saves:
            return 1
        level_save = saves / level_saves[0]
        check(any(name == "barrel_stairs" for _, name, _ in objects(level_save.read_bytes())),
              "the level save holds the barrel", failures)
        edit_slot(slot)

        second = run(args.program, args.data, saves)
        check(second.returncode == 0, f"second run ends well ({second.returncode})", failures)
        after = read(tools, slot)
        check(after["PNAM"] == "Returner", "the name comes back", failures)
        check(after["GEAR"]["gold"] == 4321, f"the gold comes back ({after['GEAR']['gold']})",
              failures)
        check([s["item"] for s in after["GEAR"]["stacks"]] ==
              [s["item"] for s in before["GEAR"]["stacks"]],
              "the bag comes back, not a second starting kit", failures)
        check(after["SKIL"]["skills"][0][1] == 3, "the skill level comes back", failures)
        check(after["PDFL"]["unlocked"] == 1, "the unlocked difficulty comes back", failures)
        check(after["QEST"][0]["count"] > 0 and after["QEST"][0]["act"] == 3,
              f"the quests come back ({after['QEST'][0]['count']} quests, act "
              f"{after['QEST'][0]['act']})", failures)
        check(after["PROP"]["values"] == before["PROP"]["values"], "the hero's values come back",
              failures)
        check([level["seed"] for level in after["LNAM"]["levels"]] ==
              [level["seed"] for level in before["LNAM"]["levels"]],
              "the slot keeps its seeds", failures)
        check("refused" not in second.stderr, "no save is refused", failures)
        check(level_save.exists(), "the level save is written again", failures)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
