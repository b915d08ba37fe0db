"""The whole program on the sample bundle and the save folder, one case a run (--case NAME):

- continue: a level started from the command line records itself in the player's slot over
  what the slot held (level row, entry point, spawn flag consumed, the save date); a second
  process taps "Load" on the main menu and finds the hero in that level at that entry point, a
  monster killed there still dead, and the save date moves on.
- damaged_*: a slot damaged one way or another, with a ".bak" as damaged or none, is refused
  through --level or "Load": one log line, the main menu's dialog tells the player, the damaged
  files are kept aside byte for byte under a name never read as a slot, and no new hero is
  written in their place.
- section_*: a slot whose gear, skills, quests, class or difficulty are damaged (cut, a count
  that lies, a bit flipped, a value out of range) beside a whole ".bak": the run plays the ".bak"'s hero, saves the session over it,
  and keeps the damaged file aside; with no ".bak" the slot is refused as damaged_* are.
- level_save_with_bak, level_save_no_bak: the crypt's level save, its object count a lie, beside
  its whole ".bak" (a skeleton killed) or none: "Load" plays the ".bak" (the skeleton dead) and
  keeps it, or the crypt as its file made it and the HUD's status line tells the player; one log
  line refuses the file, which is kept aside byte for byte.
- bak_only: a slot whose file is gone but whose ".bak" is whole (a write stopped between its
  two renames, beside its unfinished ".tmp") is listed and continued from the ".bak".
- kill_*: the game killed at each step of writing a slot file (strace stops it at that system
  call) leaves a slot that the next run lists and continues.

  SaveSlots_runTest.py --program CRAGFALL --data BUNDLE --tools TOOLS_DIR --case NAME
  SaveSlots_runTest.py --list
"""

import argparse
import os
import pathlib
import re
import shutil
import struct
import subprocess
import sys
import tempfile
import time

sys.path.insert(0, str(pathlib.Path(__file__).resolve().parents[2] / "Core"))

from controlled_game import MAIN_MENU, ControlledGame  # noqa: E402
from MainTest import FIXED_STEP, LOAD  # noqa: E402
from PlayerSave_runTest import pack, read, sections  # noqa: E402

SKIPPED = 77
CRYPT = "data/scene/dungeon_crypt.mlx"
HUB_ROW, CRYPT_ROW = 46, 47
SLOT = "tr2_000.savegame"
NAME = "Keeper"
# Frames of a headless run that starts a level and lets it run a while.
LEVEL_FRAMES = 330
MOST_FRAMES = 100000
# The crypt's spawn point of entry point 0.
STAIRS = (0, 0)
# How far from a point the hero may stand and still be there.
NEAR = 5
CONFIRM = "menu_confirm"
PLAYING = re.compile(r"^GSLevel, step 38, level row (\d+)(?!, covered).*"
                     r"hero at (-?\d+) (-?\d+), named \"(.*)\"")
# The system calls of a slot file's write, in order, with the occurrence strace stops at: the
# replacement's first and second block, its sync, the old copy's removal, the second link, the
# rename over the name and the folder's sync.
KILL_POINTS = {
    "kill_first_block": ("pwrite64", "tmp", 1),
    "kill_second_block": ("pwrite64", "tmp", 2),
    "kill_sync": ("fsync", "tmp", 1),
    "kill_old_copy": ("unlink,unlinkat", "bak", 1),
    "kill_link": ("link,linkat", "name", 1),
    "kill_rename": ("rename,renameat,renameat2", "tmp", 1),
}


def environment():
    env = {k: v for k, v in os.environ.items() if k not in ("LANGUAGE", "LC_ALL", "LC_MESSAGES")}
    env.update(LANG="en_US.UTF-8", SDL_AUDIODRIVER="dummy")
    return env


def headless(args, saves, frames, *options):
    return [args.program, "--headless", "--frames", str(frames), "--data", args.data,
            "--save-dir", str(saves)] + list(options) + FIXED_STEP


def run(command, timeout=600):
    return subprocess.run(command, capture_output=True, text=True, env=environment(),
                          timeout=timeout, check=False)


def read_save(args, path):
    return read(pathlib.Path(args.tools), path)


def edit_slot(path, date=None, level=None, entry=None, spawn=None):
    """Names the hero NAME; with date, sets the save date; with level, entry and spawn, the
    level row, entry point and spawn flag of every difficulty."""
    found = dict(sections(path.read_bytes()))
    raw = NAME.encode() + b"\0"
    found["PNAM"] = struct.pack("<I", len(raw)) + raw
    names = bytearray(found["LNAM"])
    if date is not None:
        names[0:4] = struct.pack("<i", date)
    if level is not None:
        for d in range(3):
            names[4 + 12 * d:8 + 12 * d] = struct.pack("<i", level)
    found["LNAM"] = bytes(names)
    if entry is not None:
        found["LEPT"] = struct.pack("<iii", entry, entry, entry)
    if spawn is not None:
        found["LUSP"] = bytes([spawn] * 3)
    path.write_bytes(pack(sorted(found.items())))


# A character's level-save record ends with its dead flag, its checkpoint and its revive
# positions (three floats each).
DEAD_FLAG_FROM_END = 1 + 12 + 12
MONSTER = "skeleton_01"


def record_places(payload):
    """(name, start, end) of each record's state bytes in a level save's "OBJS" section."""
    (count,), at, places = struct.unpack_from("<I", payload, 0), 4, []
    for _ in range(count):
        texts = []
        for _ in range(2):
            (length,) = struct.unpack_from("<I", payload, at)
            texts.append(payload[at + 4:at + 3 + length].decode())
            at += 4 + length
        (_, length) = struct.unpack_from("<iI", payload, at)
        places.append((texts[1], at + 8, at + 8 + length))
        at += 8 + length
    return places


def monster_dead(path, dead=None, name=MONSTER):
    """Whether the record of the monster name in the level save at path says it is dead; with
    dead, makes it say so first."""
    found = dict(sections(path.read_bytes()))
    payload = bytearray(found["OBJS"])
    for record, _, end in record_places(bytes(payload)):
        if record == name:
            if dead is not None:
                payload[end - DEAD_FLAG_FROM_END] = int(dead)
                found["OBJS"] = bytes(payload)
                path.write_bytes(pack(sorted(found.items())))
            return payload[end - DEAD_FLAG_FROM_END] != 0
    raise AssertionError("%s holds no %s" % (path.name, name))


class Checks:
    def __init__(self):
        self.failures = []

    def __call__(self, condition, message):
        print(("ok   " if condition else "FAIL ") + message)
        if not condition:
            self.failures.append(message)
        return condition


def make_slot(args, saves, check):
    """A first run in the crypt from the command line: the slot it leaves, or None."""
    saves.mkdir(parents=True, exist_ok=True)
    result = run(headless(args, saves, LEVEL_FRAMES, "--level", CRYPT))
    if not check(result.returncode == 0 and (saves / SLOT).exists(),
                 "the first run leaves slot 0 (exit %d)" % result.returncode):
        print(result.stderr[-3000:])
        return None
    return saves / SLOT


def driven(args, saves, log, options=()):
    return ControlledGame(headless(args, saves, MOST_FRAMES, *options), env=environment(),
                          log_path=str(log))


def playing(game):
    found = PLAYING.search(game.state())
    return found.groups() if found else None


def load_failure(game, name=NAME, row=CRYPT_ROW):
    """From the main menu, "Load" into level row with the hero name: the failure, or None."""
    failure = game.steps_failure("load", [(None, MAIN_MENU)])
    if failure:
        return failure
    if not game.tap_until(LOAD, lambda: playing(game) is not None):
        return "\"Load\" does not continue the hero (%s)" % game.state()
    shown = playing(game)
    if shown[0] != str(row) or shown[3] != name:
        return "\"Load\" continues %s in level row %s, not %s in %d" % (shown[3], shown[0],
                                                                        name, row)
    return None


# ---- Recording the level ----

def case_continue(args, work, check):
    saves = work / "saves"
    slot = make_slot(args, saves, check)
    if slot is None:
        return
    # The slot last left the village by its second entry point long ago, at its spawn point.
    edit_slot(slot, date=1000, level=HUB_ROW, entry=1, spawn=1)
    started = int(time.time())
    result = run(headless(args, saves, LEVEL_FRAMES, "--level", CRYPT))
    check(result.returncode == 0, "a run in the crypt ends well (%d)" % result.returncode)
    first = read_save(args, slot)
    check([level["level"] for level in first["LNAM"]["levels"]][0] == CRYPT_ROW,
          "the slot records the level entered (%d)" % first["LNAM"]["levels"][0]["level"])
    check(first["LEPT"][0] == 0 and first["LUSP"][0] == 0,
          "the slot records the entry point used and consumes the spawn flag (%s, %s)"
          % (first["LEPT"], first["LUSP"]))
    check(started <= first["LNAM"]["date"] <= int(time.time()),
          "the save date moves on to the run's time (%d)" % first["LNAM"]["date"])
    level_saves = sorted(saves.glob("tr2_000_0_*_level.savegame"))
    if not check(len(level_saves) == 1, "the crypt has its level save (%s)" % level_saves):
        return
    # A skeleton of the hall was killed there.
    monster_dead(level_saves[0], dead=True)
    edit_slot(slot, date=1000)
    game = driven(args, saves, work / "continue.txt")
    try:
        failure = load_failure(game)
        shown = playing(game) or ("", "0", "0", "")
    finally:
        code, _ = game.finish()
    check(failure is None, failure or "\"Load\" continues the hero in the crypt")
    check(abs(int(shown[1]) - STAIRS[0]) <= NEAR and abs(int(shown[2]) - STAIRS[1]) <= NEAR,
          "the hero stands at the entry point it used (%s %s)" % shown[1:3])
    check(code == 0, "the second run ends well (%d)" % code)
    second = read_save(args, slot)
    check(started <= second["LNAM"]["date"] <= int(time.time()),
          "the save date moves on (%d)" % second["LNAM"]["date"])
    check(second["LEPT"][0] == 0 and second["LNAM"]["levels"][0]["level"] == CRYPT_ROW,
          "the slot keeps the crypt and its entry point (%d, %d)"
          % (second["LNAM"]["levels"][0]["level"], second["LEPT"][0]))
    check(monster_dead(level_saves[0]), "the skeleton killed there stays dead")


# ---- Damaged slots ----

def cut(data):
    return data[:2048]


def longer_section(data):
    """The first section's length one more than its bytes."""
    (length,) = struct.unpack_from("<I", data, 4)
    return data[:4] + struct.pack("<I", length + 1) + data[8:]


def flipped_class(data):
    """One bit of the class name flipped."""
    found = dict(sections(data))
    text = bytearray(found["PCLS"])
    text[5] ^= 0x01
    found["PCLS"] = bytes(text)
    return pack(sorted(found.items()))


def in_section(tag, edit):
    """The damage edit (of a section's bytes) done to the section tag."""
    def damage(data):
        found = dict(sections(data))
        found[tag] = edit(bytearray(found[tag]))
        return pack(sorted(found.items()))
    return damage


def word_at(at, value):
    def edit(payload):
        payload[at:at + 4] = struct.pack("<I", value)
        return bytes(payload)
    return edit


def bit_at(at, bit):
    def edit(payload):
        payload[at] ^= 1 << bit
        return bytes(payload)
    return edit


def half(payload):
    return bytes(payload[:len(payload) // 2])


# The gear section's stack count follows its gold and equipment set.
SECTION_DAMAGES = {
    "gear_count": ("GEAR", word_at(8, 0x7FFFFFFF)),
    "skills_cut": ("SKIL", half),
    "quests_flipped": ("QEST", bit_at(0, 0)),
    "class_flipped": ("PCLS", bit_at(5, 0)),
    "difficulty_out_of_range": ("PDFL", word_at(0, 9)),
}

# name: (the damage, whether the ".bak" is damaged as well (else there is none), the road)
DAMAGED = {
    "damaged_cut_level": (cut, False, "level"),
    "damaged_longer_section_level": (longer_section, False, "level"),
    "damaged_class_level": (flipped_class, False, "level"),
    "damaged_both_copies_level": (cut, True, "level"),
    "damaged_both_copies_load": (longer_section, True, "load"),
}
for section, (tag, edit) in SECTION_DAMAGES.items():
    DAMAGED["section_%s_no_bak_load" % section] = (in_section(tag, edit), False, "load")


def case_damaged(args, work, check, damage, with_backup, road):
    saves = work / "saves"
    slot = make_slot(args, saves, check)
    if slot is None:
        return
    edit_slot(slot)
    whole = slot.read_bytes()
    # A slot file of at least two blocks, so that a cut one is incomplete.
    check(len(whole) > 2048, "the slot is longer than one block (%d bytes)" % len(whole))
    damaged = damage(whole)
    slot.write_bytes(damaged)
    backup = saves / (SLOT + ".bak")
    if with_backup:
        backup.write_bytes(damaged)
    elif backup.exists():
        backup.unlink()
    options = ["--level", CRYPT] if road == "level" else []
    game = ControlledGame(headless(args, saves, MOST_FRAMES, *options), env=environment(),
                          log_path=str(work / "damaged.txt"))
    try:
        if road == "load":
            game.steps_failure("damaged", [(None, MAIN_MENU)])
            game.send("tap %d %d" % LOAD)
        told = game.wait(lambda: game.showing(CONFIRM))
        state = game.state()
        refusals = [line for line in game.lines if "refused" in line and SLOT in line and
                    "save slots" in line]
        file_refusals = {name: [line for line in game.lines
                                if 'save file "%s" refused' % name in line]
                         for name in (SLOT, SLOT + ".bak")}
    finally:
        code, _ = game.finish()
    check(told, "the main menu's dialog tells the player (%s)" % state)
    check(not state.startswith("GSLevel"), "no level is played (%s)" % state)
    check(len(refusals) == 1, "one log line refuses the slot (%s)" % refusals)
    check(len(file_refusals[SLOT]) == 1 and len(file_refusals[SLOT + ".bak"]) == int(with_backup),
          "one log line names each damaged file and its fault (%s)" % file_refusals)
    check(code == 0, "the run ends well (%d)" % code)
    kept = saves / (SLOT + ".damaged")
    check(kept.exists() and kept.read_bytes() == damaged,
          "the damaged file is kept aside byte for byte")
    if with_backup:
        kept_backup = saves / (SLOT + ".damaged.bak")
        check(kept_backup.exists() and kept_backup.read_bytes() == damaged,
              "its damaged .bak too")
    check(not slot.exists() and not backup.exists(), "nothing is written in their place (%s)"
          % sorted(p.name for p in saves.glob("tr2_000.savegame*")))


def case_section_with_bak(args, work, check, tag, edit):
    saves = work / "saves"
    slot = make_slot(args, saves, check)
    if slot is None:
        return
    edit_slot(slot, date=1000)
    whole = slot.read_bytes()
    damaged = in_section(tag, edit)(whole)
    check(damaged != whole, "the damage changes the file")
    slot.write_bytes(damaged)
    (saves / (SLOT + ".bak")).write_bytes(whole)
    started = int(time.time())
    game = driven(args, saves, work / "section.txt")
    try:
        failure = load_failure(game)
        refusals = [line for line in game.lines if "refused" in line and SLOT in line]
    finally:
        code, _ = game.finish()
    check(failure is None, failure or "\"Load\" continues the hero of the whole .bak")
    check(code == 0, "the run ends well (%d)" % code)
    check(len(refusals) == 1, "one log line refuses the damaged file (%s)" % refusals)
    kept = saves / (SLOT + ".damaged")
    check(kept.exists() and kept.read_bytes() == damaged,
          "the damaged file is kept aside byte for byte")
    saved = slot.exists() and read_save(args, slot)
    check(bool(saved) and saved["PNAM"] == NAME and started <= saved["LNAM"]["date"],
          "the session is saved in the slot (%s)" % (saved and saved["LNAM"]["date"]))
    # The hero saved is the .bak's: the slot no longer carries the damaged section's bytes.
    check(slot.exists() and dict(sections(slot.read_bytes()))[tag] == dict(sections(whole))[tag],
          "the slot holds the whole %s section the hero played with" % tag)


# ---- Damaged level saves ----

STANDING = re.compile(r", monsters standing ([\w ]+?)(?:, |$)")
# The HUD's status line filled this far: the notice of a level save refused whole.
TOLD_REACH = 0.5
TOLD_LOOKS = 20
TOLD_LOOK_FRAMES = 10


def lying_count(data):
    """The level save's object count far past its records."""
    found = dict(sections(data))
    found["OBJS"] = struct.pack("<I", 0xFFFFFF00) + found["OBJS"][4:]
    return pack(sorted(found.items()))


def case_level_save(args, work, check, with_backup):
    """A level save whose object count lies, with its whole ".bak" (the skeleton killed) or
    none: "Load" plays the ".bak" and keeps it, or the crypt as its file made it and tells the
    player on the HUD's status line; one line refuses the file, which is kept aside."""
    from Main_sessionTest import status_text_reach  # noqa: E402 (the HUD's status line)
    saves = work / "saves"
    if make_slot(args, saves, check) is None:
        return
    edit_slot(saves / SLOT, date=1000)
    level_saves = sorted(saves.glob("tr2_000_0_*_level.savegame"))
    if not check(len(level_saves) == 1, "the crypt has its level save (%s)" % level_saves):
        return
    level_save = level_saves[0]
    monster_dead(level_save, dead=True)
    whole = level_save.read_bytes()
    damaged = lying_count(whole)
    level_save.write_bytes(damaged)
    backup = level_save.with_name(level_save.name + ".bak")
    if with_backup:
        backup.write_bytes(whole)
    elif backup.exists():
        backup.unlink()
    picture = str(work / "status.tga")
    game = driven(args, saves, work / "level_save.txt",
                  ["--screenshot", str(work / "frame.tga")])
    try:
        failure = load_failure(game)
        found = STANDING.search(game.state())
        standing = found.group(1).split() if found else []
        reach = 0.0
        for _ in range(TOLD_LOOKS):
            if with_backup or reach >= TOLD_REACH or not game.step(TOLD_LOOK_FRAMES) or \
                    not game.shot(picture):
                break
            reach = status_text_reach(picture)
        refusals = [line for line in game.lines
                    if 'save file "%s" refused: OBJS count' % level_save.name in line]
        told = [line for line in game.lines if "save notice" in line]
    finally:
        code, _ = game.finish()
    check(failure is None, failure or "\"Load\" continues the hero in the crypt")
    check(code == 0, "the run ends well (%d)" % code)
    check(len(refusals) == 1, "one log line refuses the level save, naming its count (%s)"
          % refusals)
    check((MONSTER in standing) != with_backup,
          "%s is %s (standing: %s)" % (MONSTER, "dead, as the .bak has it" if with_backup else
                                       "standing, as the crypt's file made it", standing))
    kept = level_save.with_name(level_save.name + ".damaged")
    check(kept.exists() and kept.read_bytes() == damaged,
          "the damaged file is kept aside byte for byte")
    if with_backup:
        check(backup.exists() and backup.read_bytes() == whole, "the whole .bak is kept")
        check(not told, "the player is not troubled (%s)" % told)
    else:
        check(len(told) == 1 and reach >= TOLD_REACH,
              "the player is told, on the HUD's status line (%s, its text reaches %.2f)"
              % (told, reach))


# ---- Stopped writes ----

def case_bak_only(args, work, check):
    saves = work / "saves"
    slot = make_slot(args, saves, check)
    if slot is None:
        return
    edit_slot(slot)
    slot.rename(saves / (SLOT + ".bak"))
    (saves / (SLOT + ".tmp")).write_bytes(b"\xff\xff\xff\xff" + b"\0" * 100)
    continue_after_stop(args, work, saves, check)


def continue_after_stop(args, work, saves, check):
    """The next runs after a stopped write: a level started from the command line takes the
    slot the folder lists (not a new one), and "Load" continues its hero."""
    game = driven(args, saves, work / "level_after_stop.txt", options=["--level", CRYPT])
    try:
        check(game.wait(lambda: playing(game) is not None), "the level runs (%s)" % game.state())
        shown = playing(game) or ("", "", "", "")
    finally:
        code, _ = game.finish()
    check(shown[3] == NAME and code == 0,
          "--level plays the listed slot's hero (%s, exit %d)" % (shown[3], code))
    game = driven(args, saves, work / "load_after_stop.txt")
    try:
        failure = load_failure(game)
    finally:
        code, _ = game.finish()
    check(failure is None, failure or "\"Load\" continues the hero")
    check(code == 0, "the next run ends well (%d)" % code)
    others = sorted(p.name for p in saves.glob("tr2_00[1-9]*"))
    check(not others, "no other slot is taken (%s)" % others)
    check(read_save(args, saves / SLOT)["PNAM"] == NAME, "the slot file holds the hero again")


def case_kill(args, work, check, calls, which, occurrence):
    if shutil.which("strace") is None:
        print("skipped: no strace")
        return SKIPPED
    saves = work / "saves"
    slot = make_slot(args, saves, check)
    if slot is None:
        return None
    edit_slot(slot)
    names = {"name": SLOT, "tmp": SLOT + ".tmp", "bak": SLOT + ".bak"}
    # strace matches a path as the call gives it: a name relative to the folder for the *at
    # calls, the whole path for a descriptor.
    paths = [names[which], str(saves.resolve() / names[which])]
    syscalls = calls.split(",")
    command = ["strace", "-f", "-qq", "-o", "/dev/null",
               "-e", "trace=" + ",".join(syscalls),
               "-e", "inject=%s:signal=KILL:when=%d" % (",".join(syscalls), occurrence)]
    for path in paths:
        command += ["-P", path]
    result = run(command + headless(args, saves, LEVEL_FRAMES, "--level", CRYPT))
    if "ptrace" in result.stderr and result.returncode != -9:
        print("skipped: strace cannot trace here: %s" % result.stderr.strip()[-300:])
        return SKIPPED
    if not check(result.returncode in (-9, 137), "the game is killed at that call (exit %d)"
                 % result.returncode):
        print(result.stderr[-2000:])
        return None
    left = sorted(p.name for p in saves.glob("tr2_000.savegame*"))
    # The name holds a whole save at every step of the write.
    whole = (saves / SLOT).exists() and read_save(args, saves / SLOT)["PNAM"] == NAME
    check(whole, "the slot file is whole after the kill (%s)" % left)
    continue_after_stop(args, work, saves, check)
    return None


# ---- Running ----

def cases():
    names = (["continue", "bak_only", "level_save_with_bak", "level_save_no_bak"] +
             list(DAMAGED) +
             ["section_%s_with_bak" % name for name in SECTION_DAMAGES] + list(KILL_POINTS))
    return names


def main(argv=None):
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--program")
    parser.add_argument("--data")
    parser.add_argument("--tools")
    parser.add_argument("--case")
    parser.add_argument("--list", action="store_true")
    args = parser.parse_args(argv)
    if args.list:
        print("\n".join(cases()))
        return 0
    if not (args.program and args.data and args.tools and args.case in cases()):
        parser.error("--program, --data, --tools and a --case of --list are needed")
    check = Checks()
    with tempfile.TemporaryDirectory() as temp:
        work = pathlib.Path(temp)
        outcome = None
        if args.case == "continue":
            case_continue(args, work, check)
        elif args.case == "bak_only":
            case_bak_only(args, work, check)
        elif args.case.startswith("level_save_"):
            case_level_save(args, work, check, args.case == "level_save_with_bak")
        elif args.case in DAMAGED:
            case_damaged(args, work, check, *DAMAGED[args.case])
        elif args.case.endswith("_with_bak"):
            section = args.case[len("section_"):-len("_with_bak")]
            case_section_with_bak(args, work, check, *SECTION_DAMAGES[section])
        else:
            outcome = case_kill(args, work, check, *KILL_POINTS[args.case])
        if outcome == SKIPPED:
            return SKIPPED
    return 1 if check.failures else 0


if __name__ == "__main__":
    sys.exit(main())
