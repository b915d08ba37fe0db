#!/usr/bin/env python3
"""Writes the sound pack: "sounds.xml" and "sounds.zip" from a readable pack description.

Input: a JSON description with the lists "sounds", "groups", "groupmasks", "banks" and
"events". Each sound has a "label", a "format" ("pcm", "ogg", "mpc" or "zln"), a "tone" (a list
of sox synth arguments, for example ["0.2", "sine", "440"]; for "zln" instead a "music": an
interactive music description of write_zln.py, relative to the pack description) and
optionally "group", "bank",
"priority", "loop" (bool) and "loading" ("none", "load to ram", "load and decode"). Groups have
"name", "bus" and "pos3d" ("y", "r" or "n"); masks "label" and "mask"; banks "name",
"maxplaybacks", "threshold" and "behaviour"; events "label", "type" ("random" or "playlist"),
"sounds" (uids) and optionally "params".

Output, in OUT_DIR: sounds.xml (the root "soundpack" with its lists, each element carrying its
"uid", the list sizes in "size"; groups and banks declare one less than they hold) and
sounds.zip, whose members are stored uncompressed: sounds.xml and one file per sound, named
after its label with the extension of its format (.wav 16-bit mono PCM at 22050 Hz written by
sox without dither, so the same tone always gives the same samples, .ogg by oggenc, .mpc by
mpcenc, .zln by write_zln.py).

  write_sound_pack.py PACK_JSON OUT_DIR [--sox PATH] [--oggenc PATH] [--mpcenc PATH]
"""

import argparse
import json
import pathlib
import subprocess
import sys
import tempfile
import xml.etree.ElementTree as ET
import zipfile

import write_zln
from json_fields import field, items, whole

EXTENSIONS = {"pcm": ".wav", "ogg": ".ogg", "mpc": ".mpc", "zln": ".zln"}
RATE_HZ = "22050"
MPC_RATE_HZ = "44100"
# The range of the numbers of a description (the sound engine reads them as 32-bit integers).
MIN_NUMBER = -0x80000000
MAX_NUMBER = 0x7FFFFFFF


class PackError(Exception):
    """A description the tool cannot write a pack from."""


def sound_file_name(sound):
    """The pack member of a sound: its label and the extension of its format."""
    return sound["label"] + EXTENSIONS[sound["format"]]


def check_sound(sound, where):
    """Refuses (ValueError naming where and the field) a sound whose fields the pack cannot
    take: the label is a plain file name, the format known, the tone a list of texts."""
    label = field(sound, "label", str, None, where)
    if not label or "/" in label or label in (".", ".."):
        raise ValueError(f"{where}: label {label!r:.40} is not a file name")
    fmt = field(sound, "format", str, None, where)
    if fmt not in EXTENSIONS:
        raise ValueError(f"{where}: unknown format {fmt!r:.40}")
    if fmt == "zln":
        field(sound, "music", str, None, where)
    else:
        items(sound, "tone", str, None, where)
    for key in ("group", "bank", "priority"):
        whole(sound, key, 0, where, MIN_NUMBER, MAX_NUMBER)
    field(sound, "loop", bool, False, where)
    field(sound, "loading", str, "none", where)


def check_pack(pack):
    """Refuses a description whose lists or their items have fields of the wrong type."""
    if not isinstance(pack, dict):
        raise ValueError("the description is not an object")
    for uid, sound in enumerate(items(pack, "sounds", dict, None, "the pack")):
        check_sound(sound, f"sound {uid}")
    for uid, group in enumerate(items(pack, "groups", dict, None, "the pack")):
        for key in ("name", "bus", "pos3d"):
            field(group, key, str, "", f"group {uid}")
    for uid, mask in enumerate(items(pack, "groupmasks", dict, [], "the pack")):
        field(mask, "label", str, None, f"group mask {uid}")
        whole(mask, "mask", None, f"group mask {uid}", MIN_NUMBER, MAX_NUMBER)
    for uid, bank in enumerate(items(pack, "banks", dict, None, "the pack")):
        field(bank, "name", str, "", f"bank {uid}")
        for key in ("maxplaybacks", "threshold"):
            whole(bank, key, 0, f"bank {uid}", MIN_NUMBER, MAX_NUMBER)
        field(bank, "behaviour", str, "", f"bank {uid}")
    for uid, event in enumerate(items(pack, "events", dict, [], "the pack")):
        where = f"event {uid}"
        for key in ("label", "type"):
            field(event, key, str, None, where)
        field(event, "params", str, "", where)
        for sound in field(event, "sounds", list, None, where):
            if isinstance(sound, bool) or not isinstance(sound, int) or not (
                    0 <= sound < len(pack["sounds"])):
                raise PackError(f"event {event['label']!r}: no sound {sound!r:.40}")


def build_xml(pack):
    """The sounds.xml document of a checked description, as bytes."""
    root = ET.Element("soundpack")
    sounds = ET.SubElement(root, "sounds", size=str(len(pack["sounds"])))
    for uid, sound in enumerate(pack["sounds"]):
        attributes = {
            "uid": str(uid),
            "label": sound["label"],
            "format": sound["format"],
            "group": str(sound.get("group", 0)),
            "bank": str(sound.get("bank", 0)),
            "priority": str(sound.get("priority", 0)),
            "loop": "yes" if sound.get("loop") else "no",
            "loadingflags": sound.get("loading", "none"),
        }
        ET.SubElement(sounds, "sound", attributes)
    groups = ET.SubElement(root, "groups", size=str(max(len(pack["groups"]) - 1, 0)))
    for uid, group in enumerate(pack["groups"]):
        ET.SubElement(groups, "group", uid=str(uid), name=group["name"],
                      bus=group.get("bus", ""), pos3d=group.get("pos3d", "n"))
    masks = ET.SubElement(root, "groupmasks")
    for mask in pack.get("groupmasks", []):
        ET.SubElement(masks, "groupmask", label=mask["label"], mask=str(mask["mask"]))
    banks = ET.SubElement(root, "banks", size=str(max(len(pack["banks"]) - 1, 0)))
    for uid, bank in enumerate(pack["banks"]):
        attributes = {"uid": str(uid), "name": bank.get("name", "")}
        for key in ("maxplaybacks", "threshold", "behaviour"):
            if key in bank:
                attributes[key] = str(bank[key])
        ET.SubElement(banks, "bank", attributes)
    events = ET.SubElement(root, "events", size=str(len(pack.get("events", []))))
    for uid, event in enumerate(pack.get("events", [])):
        attributes = {"uid": str(uid), "label": event["label"], "type": event["type"],
                      "value": " ".join(str(s) for s in event["sounds"])}
        if "params" in event:
            attributes["params"] = event["params"]
        ET.SubElement(events, "event", attributes)
    return ET.tostring(root, encoding="utf-8", xml_declaration=True)


def encode_sound(sound, folder, tools):
    """Writes the sound's tone with sox and encodes it; returns the file written."""
    if sound["format"] == "zln":
        music = json.loads(pathlib.Path(sound["music"]).read_text(encoding="utf-8"))
        out = folder / sound_file_name(sound)
        out.write_bytes(write_zln.build_file(music, write_zln.render_segments(music, tools.sox)))
        return out
    wav = folder / (sound["label"] + ".source.wav")
    rate = MPC_RATE_HZ if sound["format"] == "mpc" else RATE_HZ
    subprocess.run([tools.sox, "-D", "-n", "-r", rate, "-c", "1", "-b", "16", "-e",
                    "signed-integer", str(wav), "synth", *sound["tone"]], check=True)
    out = folder / sound_file_name(sound)
    if sound["format"] == "pcm":
        wav.rename(out)
    elif sound["format"] == "ogg":
        subprocess.run([tools.oggenc, "-Q", "-o", str(out), str(wav)], check=True)
    else:
        subprocess.run([tools.mpcenc, "--silent", "--overwrite", str(wav), str(out)], check=True)
    return out


def write_pack(pack, out_dir, tools):
    """Writes sounds.xml and sounds.zip of a description into out_dir."""
    out_dir.mkdir(parents=True, exist_ok=True)
    document = build_xml(pack)
    (out_dir / "sounds.xml").write_bytes(document)
    with tempfile.TemporaryDirectory() as scratch:
        folder = pathlib.Path(scratch)
        files = [encode_sound(sound, folder, tools) for sound in pack["sounds"]]
        with zipfile.ZipFile(out_dir / "sounds.zip", "w", zipfile.ZIP_STORED) as archive:
            archive.writestr("sounds.xml", document)
            for path in files:
                archive.write(path, path.name)


def main(argv=None):
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("pack", type=pathlib.Path, help="readable pack description (JSON)")
    parser.add_argument("out_dir", type=pathlib.Path, help="folder for sounds.xml and sounds.zip")
    parser.add_argument("--sox", default="sox")
    parser.add_argument("--oggenc", default="oggenc")
    parser.add_argument("--mpcenc", default="mpcenc")
    args = parser.parse_args(argv)
    try:
        pack = json.loads(args.pack.read_text(encoding="utf-8"))
        check_pack(pack)
        for sound in pack["sounds"]:
            if sound["format"] == "zln":
                sound["music"] = str(args.pack.parent / sound["music"])
        write_pack(pack, args.out_dir, args)
    except (OSError, ValueError, KeyError, PackError, write_zln.MusicError,
            subprocess.CalledProcessError) as error:
        print(f"write_sound_pack: {args.pack}: {error}", file=sys.stderr)
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
