"""Tests of tools/write_sound_pack.py."""

import hashlib
import json
import pathlib
import subprocess
import sys
import tempfile
import unittest
import wave
import xml.etree.ElementTree as ET
import zipfile

TOOLS = pathlib.Path(__file__).resolve().parents[2] / "tools"
MUSIC = pathlib.Path(__file__).resolve().parents[2] / "data" / "sounds" / "music_cragfall.json"

PACK = {
    "sounds": [
        {"label": "click", "format": "pcm", "tone": ["0.1", "sine", "1000"], "group": 1,
         "bank": 1, "loading": "load to ram"},
        {"label": "theme", "format": "ogg", "tone": ["0.5", "sine", "440"], "loop": True},
        {"label": "fight", "format": "mpc", "tone": ["0.5", "sine", "330"]},
        {"label": "tension", "format": "zln", "music": str(MUSIC)},
    ],
    "groups": [{"name": "sfx", "bus": "sfx", "pos3d": "y"}, {"name": "ui", "bus": "ui"}],
    "groupmasks": [{"label": "SFX", "mask": 3}],
    "banks": [{"name": "default"}, {"name": "ui", "maxplaybacks": 4,
                                      "behaviour": "steal oldest"}],
    "events": [{"label": "preload_sfx", "type": "random", "sounds": [0, 2], "params": "1;50"}],
}


def run(pack, out_dir):
    with tempfile.NamedTemporaryFile("w", suffix=".json", delete=False) as source:
        json.dump(pack, source)
    try:
        return subprocess.run([sys.executable, str(TOOLS / "write_sound_pack.py"), source.name,
                               str(out_dir)], capture_output=True, text=True, check=False)
    finally:
        pathlib.Path(source.name).unlink()


class WriteSoundPackTest(unittest.TestCase):
    def test_pack_holds_the_document_and_every_sound_stored(self):
        with tempfile.TemporaryDirectory() as folder:
            out = pathlib.Path(folder)
            result = run(PACK, out)
            self.assertEqual(result.returncode, 0, result.stderr)
            root = ET.parse(out / "sounds.xml").getroot()
            self.assertEqual(root.tag, "soundpack")
            sounds = root.find("sounds")
            self.assertEqual(sounds.get("size"), "4")
            self.assertEqual([s.get("format") for s in sounds], ["pcm", "ogg", "mpc", "zln"])
            self.assertEqual(sounds[1].get("loop"), "yes")
            self.assertEqual(sounds[0].get("loadingflags"), "load to ram")
            # Groups and banks declare one less than they hold.
            self.assertEqual(root.find("groups").get("size"), "1")
            self.assertEqual(root.find("banks").get("size"), "1")
            self.assertEqual(root.find("events")[0].get("value"), "0 2")
            with zipfile.ZipFile(out / "sounds.zip") as archive:
                infos = {info.filename: info for info in archive.infolist()}
                self.assertEqual(set(infos),
                                 {"sounds.xml", "click.wav", "theme.ogg", "fight.mpc",
                                  "tension.zln"})
                for info in infos.values():
                    self.assertEqual(info.compress_type, zipfile.ZIP_STORED, info.filename)
                self.assertEqual(archive.read("sounds.xml"), (out / "sounds.xml").read_bytes())
                self.assertTrue(archive.read("theme.ogg").startswith(b"OggS"))
                self.assertTrue(archive.read("fight.mpc").startswith(b"MPCK"))
                self.assertTrue(archive.read("tension.zln").startswith(b"ZelN"))
                with archive.open("click.wav") as member, wave.open(member) as clip:
                    self.assertEqual((clip.getnchannels(), clip.getsampwidth()), (1, 2))
                    self.assertEqual(clip.getnframes(), 2205)

    def test_sox_written_sounds_are_the_same_every_time(self):
        # sox would otherwise dither its 16-bit output with random noise.
        members = []
        for _ in range(2):
            with tempfile.TemporaryDirectory() as folder:
                result = run(PACK, pathlib.Path(folder))
                self.assertEqual(result.returncode, 0, result.stderr)
                with zipfile.ZipFile(pathlib.Path(folder) / "sounds.zip") as archive:
                    members.append([hashlib.sha256(archive.read(name)).hexdigest()
                                    for name in ("click.wav", "tension.zln")])
        self.assertEqual(members[0], members[1])

    def test_bad_descriptions_fail_with_a_message(self):
        cases = {
            "unknown format": dict(PACK, sounds=[dict(PACK["sounds"][0], format="flac")]),
            "event names no sound": dict(PACK, events=[{"label": "e", "type": "random",
                                                        "sounds": [7]}]),
            "no sounds list": {"groups": []},
            "music without a description": dict(PACK, sounds=[{"label": "m", "format": "zln",
                                                                "music": "missing.json"}]),
        }
        for name, pack in cases.items():
            with self.subTest(name), tempfile.TemporaryDirectory() as folder:
                result = run(pack, pathlib.Path(folder))
                self.assertEqual(result.returncode, 1)
                self.assertIn("write_sound_pack:", result.stderr)


if __name__ == "__main__":
    unittest.main()
