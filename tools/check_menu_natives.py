#!/usr/bin/env python3
"""Checks that every native command the game registers is called by a built menu movie.

The registered natives are the names of the game's native registry (the "{"Name", function}"
rows of the REGISTRY table in the C++ source given). A movie calls a native where its actions
push the native's name (a string, or an entry of the constant pool in force) as the last value
before a CallFunction. The actions are read from the built movies ("FWS" or "CWS"): the frame
actions and init actions of the root and of every sprite, the clip actions of placements and
the actions of buttons; a function's body lies among the actions that define it.

A registered native that no movie calls fails the check, unless it stands in EXCEPTIONS with
the reason no menu calls it. An exception that a movie calls, or that the game does not
register, fails the check too.

  check_menu_natives.py --registry NativeCommands.cpp MOVIE.swf...

Exits with 1 and names each native no movie calls.
"""

import argparse
import pathlib
import re
import struct
import sys
import zlib

# Natives no menu calls, each with its reason.
EXCEPTIONS = {
    "NativeSendReady": "its body does nothing: readiness travels with the lobby's own messages",
    "NativeTouchToMove": "its body does nothing: walking by touch is the game view's own input",
    "NativeLoadSettings": "the menus save every change as it is made (NativeSaveSettings), so no "
                          "change is ever left to take back; the game reads the settings at start",
    "NativeRefreshHudManager": "re-applies the stick's visibility from the \"DPad\" option, which "
                               "the sample's options do not offer; the character menu's way back "
                               "to the HUD (NativeBackToHud) resets the HUD's controls instead",
    "NativeSetLevelPause": "the sample HUD opens no screen of its own over the running level; "
                           "the in-game menus pause it through their state",
    "NativeReloadSkills": "reloads the hero's skill scripts, which no sample menu changes: the "
                          "skill sheet equips and trains through NativeEquipSkill and "
                          "NativeSkillsTrainSkill",
    "NativePushState": "the sample HUD's pause and character buttons open their menus through "
                       "the menus' push command (the same push, MenuBase::FS_PushState)",
    "NativeSkipScript": "no sample movie offers to skip a level's cut scene (the hub's intro "
                        "plays out); a movie that does may use it or the menus' SkipScript "
                        "command, the same skip",
    "NativeGetNextTutorialMessage": "the sample HUD shows its hints through the status line "
                                    "(NativeGetNextStatusMessage); the character menu reads its "
                                    "own queue (NativeGetCharMenuTutorialMessage)",
    "NativeCloseKeyboard": "the game closes text entry itself when it returns its text "
                           "(NativeGetKeyboardLastString); no sample menu leaves it open",
    "NativePinchZoom": "zooms the level camera by a pinch the movie measures; the sample's pinch "
                       "reaches the zoom handler from the touches themselves",
    "NativeResetZoom": "resets the level camera's zoom, which no sample menu changes; the map "
                       "sheet resets its own (NativeResetMapZoom)",
    "getCursorState": "the sample movies keep no cursors of their own: touches reach them as "
                      "presses and moves",
}

REGISTRY_ROW = re.compile(r'\{\s*"([A-Za-z_][A-Za-z0-9_]*)"\s*,')
REGISTRY_TABLE = re.compile(r"\bREGISTRY\b[^=;]*=\s*\{(.*?)\n\};", re.S)

# Tag codes holding actions, or holding tags that do.
DO_ACTION, DO_INIT_ACTION, DEFINE_SPRITE = 12, 59, 39
PLACE_OBJECT2, PLACE_OBJECT3, DEFINE_BUTTON, DEFINE_BUTTON2 = 26, 70, 7, 34
# Action codes read.
CALL_FUNCTION, CONSTANT_POOL, PUSH = 0x3D, 0x88, 0x96


class MovieError(ValueError):
    pass


def registered(source):
    """The natives of the registry table in the C++ source text, in their order."""
    table = REGISTRY_TABLE.search(source)
    if table is None:
        raise ValueError("no REGISTRY table")
    return REGISTRY_ROW.findall(table.group(1))


def _cstring(data, position, end):
    stop = data.find(b"\x00", position, end)
    if stop < 0:
        raise MovieError("a text runs past its record")
    return data[position:stop].decode("utf-8", "replace"), stop + 1


def _last_pushed(payload, pool):
    """The last value of a Push when it is a text (a pool entry read through the pool), or None."""
    position, value = 0, None
    while position < len(payload):
        kind, position = payload[position], position + 1
        value = None
        if kind == 0:
            value, position = _cstring(payload, position, len(payload))
        elif kind in (8, 9):
            size = 1 if kind == 8 else 2
            if position + size > len(payload):
                raise MovieError("a pool index runs past its Push")
            index = payload[position] if kind == 8 else struct.unpack_from("<H", payload,
                                                                          position)[0]
            value = pool[index] if index < len(pool) else None
            position += size
        else:
            size = {1: 4, 2: 0, 3: 0, 4: 1, 5: 1, 6: 8, 7: 4}.get(kind)
            if size is None:
                raise MovieError("a Push value of kind %d" % kind)
            position += size
    if position > len(payload):
        raise MovieError("a value runs past its Push")
    return value


def called_in_actions(data, start=0, end=None):
    """The names called with CallFunction in the action records of data[start:end]: one name a
    call, in their order. The walk stops at the end action."""
    end = len(data) if end is None else end
    names, pool, pushed, position = [], [], None, start
    while position < end:
        code = data[position]
        position += 1
        if code == 0:
            break
        payload = b""
        if code >= 0x80:
            if position + 2 > end:
                raise MovieError("an action's length runs past the actions")
            length = struct.unpack_from("<H", data, position)[0]
            position += 2
            if position + length > end:
                raise MovieError("an action runs past the actions")
            payload, position = data[position:position + length], position + length
        if code == CALL_FUNCTION and pushed:
            names.append(pushed)
        pushed = _last_pushed(payload, pool) if code == PUSH else None
        if code == CONSTANT_POOL and len(payload) >= 2:
            count, at, pool = struct.unpack_from("<H", payload)[0], 2, []
            for _ in range(count):
                text, at = _cstring(payload, at, len(payload))
                pool.append(text)
    return names


def _clip_actions(body, position, version):
    """The names called by the clip actions of a PlaceObject2/3 body from its actions' start."""
    flag_size = 4 if version >= 6 else 2
    position += 2 + flag_size  # reserved word, all-events flags
    names = []
    while position + flag_size <= len(body):
        flags = int.from_bytes(body[position:position + flag_size], "little")
        position += flag_size
        if flags == 0:
            break
        if position + 4 > len(body):
            raise MovieError("a clip action's size runs past its placement")
        size = struct.unpack_from("<I", body, position)[0]
        position += 4
        if position + size > len(body):
            raise MovieError("a clip action runs past its placement")
        key = 1 if flags & (1 << 17) else 0
        names += called_in_actions(body, position + key, position + size)
        position += size
    return names


def _skip_matrix(body, position):
    """The position after a MATRIX record."""
    bits = BitReader(body, position)
    for _ in ("scale", "rotation"):
        if bits.read(1):
            size = bits.read(5)
            bits.read(size)
            bits.read(size)
    size = bits.read(5)
    bits.read(size)
    bits.read(size)
    return bits.end()


def _skip_cxform(body, position):
    """The position after a CXFORMWITHALPHA record."""
    bits = BitReader(body, position)
    add, multiply = bits.read(1), bits.read(1)
    size = bits.read(4)
    bits.read(size * 4 * (add + multiply))
    return bits.end()


class BitReader:
    def __init__(self, data, position):
        self.data, self.bit = data, position * 8

    def read(self, count):
        value = 0
        for _ in range(count):
            byte = self.bit >> 3
            if byte >= len(self.data):
                raise MovieError("a bit field runs past its tag")
            value = (value << 1) | ((self.data[byte] >> (7 - (self.bit & 7))) & 1)
            self.bit += 1
        return value

    def end(self):
        return (self.bit + 7) // 8


def _placement_calls(body, third, version):
    flags = body[0]
    position = 1
    if third:
        flags3 = body[position]
        position += 1
    position += 2  # depth
    if third and (flags3 & 0x08 or flags3 & 0x10 and flags & 0x02):
        _, position = _cstring(body, position, len(body))  # class name
    if flags & 0x02:
        position += 2
    if flags & 0x04:
        position = _skip_matrix(body, position)
    if flags & 0x08:
        position = _skip_cxform(body, position)
    if flags & 0x10:
        position += 2
    if flags & 0x20:
        _, position = _cstring(body, position, len(body))
    if flags & 0x40:
        position += 2
    if third:
        if flags3 & 0x01:
            raise MovieError("a placement with filters")
        if flags3 & 0x02:
            position += 1
        if flags3 & 0x04:
            position += 1
        if flags3 & 0x20:
            position += 1
        if flags3 & 0x40:
            position += 4
    return _clip_actions(body, position, version) if flags & 0x80 else []


def _button_calls(body):
    """The names called by the conditions' actions of a DefineButton2 body."""
    offset = struct.unpack_from("<H", body, 3)[0] if len(body) >= 5 else 0
    names, position = [], 3 + offset
    while offset and position + 4 <= len(body):
        size = struct.unpack_from("<H", body, position)[0]
        end = position + size if size else len(body)
        names += called_in_actions(body, position + 4, end)
        if not size:
            break
        position = end
    return names


def called_in_tags(data, position, version):
    """The names called by the tags of data from position to the end tag."""
    names = []
    while position + 2 <= len(data):
        header = struct.unpack_from("<H", data, position)[0]
        code, length = header >> 6, header & 0x3F
        position += 2
        if length == 0x3F:
            if position + 4 > len(data):
                raise MovieError("a tag's length runs past the movie")
            length = struct.unpack_from("<I", data, position)[0]
            position += 4
        if position + length > len(data):
            raise MovieError("tag %d runs past the movie" % code)
        body = data[position:position + length]
        position += length
        if code == 0:
            break
        if code == DO_ACTION:
            names += called_in_actions(body)
        elif code == DO_INIT_ACTION:
            names += called_in_actions(body, 2)
        elif code == DEFINE_SPRITE:
            names += called_in_tags(body, 4, version)
        elif code in (PLACE_OBJECT2, PLACE_OBJECT3) and body:
            names += _placement_calls(body, code == PLACE_OBJECT3, version)
        elif code == DEFINE_BUTTON:
            names += called_in_actions(body, _button_records_end(body, 2))
        elif code == DEFINE_BUTTON2:
            names += _button_calls(body)
    return names


def _button_records_end(body, position):
    """The position after a DefineButton's character records (flags, id, depth and matrix
    each; a zero flag byte ends them)."""
    while position < len(body) and body[position]:
        position = _skip_matrix(body, position + 5)
    return position + 1


def called(movie):
    """The names a movie's actions call, from its bytes."""
    if len(movie) < 8 or movie[:3] not in (b"FWS", b"CWS"):
        raise MovieError("not a movie")
    version, body = movie[3], movie[8:]
    if movie[:3] == b"CWS":
        try:
            body = zlib.decompress(body)
        except zlib.error as error:
            raise MovieError("its compressed body cannot be read: %s" % error) from None
    if not body:
        raise MovieError("no frame size")
    rect_bits = 5 + 4 * (body[0] >> 3)
    return called_in_tags(body, (rect_bits + 7) // 8 + 4, version)


def problems(natives, calls):
    """The failures of the check for the registered natives and {movie: names it calls}."""
    found = set().union(*calls.values()) if calls else set()
    natives = set(natives)
    failures = ["%s is registered but no menu movie calls it" % name
                for name in sorted(natives - found - set(EXCEPTIONS))]
    failures += ["%s stands among the exceptions but %s calls it"
                 % (name, ", ".join(sorted(m for m, names in calls.items() if name in names)))
                 for name in sorted(set(EXCEPTIONS) & found)]
    failures += ["%s stands among the exceptions but is not registered" % name
                 for name in sorted(set(EXCEPTIONS) - natives)]
    return failures


def main(argv=None):
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--registry", required=True, type=pathlib.Path)
    parser.add_argument("movies", nargs="+", type=pathlib.Path)
    args = parser.parse_args(argv)
    try:
        natives = registered(args.registry.read_text(encoding="utf-8"))
    except (OSError, UnicodeDecodeError, ValueError) as error:
        print("%s: %s" % (args.registry, error), file=sys.stderr)
        return 1
    calls = {}
    for path in args.movies:
        try:
            calls[path.name] = set(called(path.read_bytes()))
        except (OSError, MovieError) as error:
            print("%s: %s" % (path, error), file=sys.stderr)
            return 1
    failures = problems(natives, calls)
    for failure in failures:
        print(failure, file=sys.stderr)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
