"""Tests of tools/write_zln.py."""

import hashlib
import json
import pathlib
import struct
import subprocess
import sys
import tempfile
import unittest

TOOLS = pathlib.Path(__file__).resolve().parents[2] / "tools"

MUSIC = {
    "rate": 8000,
    "channels": 1,
    "segments": [
        {"name": "calm", "tone": ["0.5", "sine", "440"], "cues": [0.1, 0.4]},
        {"name": "fight", "tone": ["0.25", "sine", "660"]},
    ],
    "playlists": [
        {"mode": 0, "play_count": -1,
         "groups": [{"type": "random", "window": 1, "elements": [
             {"segment": "calm", "weight": 2}, {"segment": "fight", "weight": 1}]}]},
        {"groups": [{"elements": [{"segment": "fight", "play_count": 3, "entry": 1}]}]},
    ],
    "rules": [{"trigger": 6, "fade_out": 0.5, "fade_in": 0.25, "fade_in_end": 0.25}],
    "states": [{"name": "ambient", "playlist": 0}, {"name": "combat", "playlist": 1}],
    "transitions": [[-1, 0], [{"rule": 0, "restart": True}, -1]],
}


def run(music, out, *options):
    with tempfile.NamedTemporaryFile("w", suffix=".json", delete=False) as source:
        json.dump(music, source)
    try:
        return subprocess.run([sys.executable, str(TOOLS / "write_zln.py"), source.name,
                               str(out), *options], capture_output=True, text=True,
                              check=False)
    finally:
        pathlib.Path(source.name).unlink()


def chunks(data):
    """The chunks of a file by identifier, read independently of the tool's code."""
    header_size = struct.unpack_from("<I", data, 4)[0]
    data_offset = struct.unpack_from("<I", data, 8 + 12)[0]
    found, at = {}, 8 + header_size
    while at + 8 <= data_offset - 8:
        ident = data[at:at + 4].decode("ascii")
        size = struct.unpack_from("<I", data, at + 4)[0]
        found[ident] = data[at + 8:at + 8 + size]
        at += 8 + size
    return found, data_offset


def counted(payload, fmt):
    """The records of a counted chunk, each unpacked with fmt."""
    count = struct.unpack_from("<I", payload)[0]
    size = (len(payload) - 4) // count if count else 0
    return [struct.unpack_from(fmt, payload, 4 + i * size) for i in range(count)]


def segments_audio(data):
    """The Afmt fields and each segment's (audio bytes, frame count) of a file."""
    found, data_offset = chunks(data)
    afmt = struct.unpack_from("<HHIHH", found["Afmt"])
    return afmt, [(data[data_offset + offset:data_offset + offset + size], frames)
                  for offset, size, frames, *_ in counted(found["Segm"], "<6i")]


def sox_decode_adpcm(blocks, frames, channels, rate, block_align, folder):
    """16-bit samples of IMA ADPCM blocks, decoded by sox from a WAVE file around them."""
    per_block = (block_align - 4 * channels) * 2 // channels + 1
    fmt = struct.pack("<HHIIHHHH", 0x11, channels, rate, rate * block_align // per_block,
                      block_align, 4, 2, per_block)
    body = (b"WAVE" + b"fmt " + struct.pack("<I", len(fmt)) + fmt +
            b"fact" + struct.pack("<II", 4, frames) + b"data" + struct.pack("<I", len(blocks)) +
            blocks)
    wav = pathlib.Path(folder) / "segment.wav"
    wav.write_bytes(b"RIFF" + struct.pack("<I", len(body)) + body)
    raw = subprocess.run(["sox", str(wav), "-t", "raw", "-e", "signed-integer", "-b", "16", "-"],
                         check=True, capture_output=True).stdout
    return struct.unpack(f"<{len(raw) // 2}h", raw)


class WriteZlnTest(unittest.TestCase):
    def test_adpcm_segments_decode_by_sox_to_their_pcm(self):
        music = {**MUSIC, "channels": 2}
        with tempfile.TemporaryDirectory() as folder:
            pcm_file, adpcm_file = (pathlib.Path(folder) / name for name in ("p.zln", "a.zln"))
            for out, options in ((pcm_file, ()), (adpcm_file, ("--adpcm",))):
                result = run(music, out, *options)
                self.assertEqual(result.returncode, 0, result.stderr)
            pcm_format, pcm = segments_audio(pcm_file.read_bytes())
            adpcm_format, adpcm = segments_audio(adpcm_file.read_bytes())
            tag, channels, rate, block_align, _ = adpcm_format
            self.assertEqual((tag, channels, rate), (0x11, 2, 8000))
            self.assertEqual(pcm_format[0], 1)
            for (source, frames), (blocks, adpcm_frames) in zip(pcm, adpcm):
                self.assertEqual(adpcm_frames, frames)
                self.assertEqual(len(blocks) % block_align, 0, "whole blocks per segment")
                decoded = sox_decode_adpcm(blocks, frames, channels, rate, block_align, folder)
                expected = struct.unpack(f"<{len(source) // 2}h", source)
                # sox decodes the last block whole, past the segment's frame count.
                per_block = (block_align - 4 * channels) * 2 // channels + 1
                self.assertIn(len(decoded) - len(expected), range(per_block * channels))
                error = sum((a - b) ** 2 for a, b in zip(decoded, expected))
                # IMA ADPCM at 8000 Hz codes these tones within 4.5 % (RMS): the tool asks sox
                # for no dither, so the error is the codec's alone and the same on every run.
                self.assertLess(error, 0.045 ** 2 * sum(v * v for v in expected))

    def test_file_holds_every_chunk_and_the_segments_audio(self):
        with tempfile.TemporaryDirectory() as folder:
            out = pathlib.Path(folder) / "music.zln"
            result = run(MUSIC, out)
            self.assertEqual(result.returncode, 0, result.stderr)
            data = out.read_bytes()
            self.assertEqual(data[:4], b"ZelN")
            found, data_offset = chunks(data)
            self.assertEqual(list(found), ["Afmt", "Segm", "Cues", "Plst", "Grps", "Grpe",
                                           "Rule", "Stat", "Trsn"])
            self.assertEqual(struct.unpack("<HHIHH", found["Afmt"]), (1, 1, 8000, 2, 16))
            segments = counted(found["Segm"], "<3i")
            self.assertEqual(segments, [(0, 8000, 4000), (8000, 4000, 2000)])
            self.assertEqual(len(data), data_offset + 12000)
            self.assertEqual(counted(found["Cues"], "<3i"), [(-1, 0, 800), (-1, 0, 3200)])
            self.assertEqual(counted(found["Plst"], "<2i"), [(0, -1), (0, 1)])
            groups = counted(found["Grps"], "<6i")
            self.assertEqual([g[:4] for g in groups], [(0, 0, 1, 1), (1, 0, 0, -1)])
            self.assertEqual(counted(found["Grpe"], "<8i"),
                             [(0, 0, 0, 0, 0, 0, 1, 2), (0, 1, 0, 1, 0, 0, 1, 1),
                              (1, 0, 0, 1, 1, 0, 3, 1)])
            rule = counted(found["Rule"], "<4i4fi")[0]
            self.assertEqual(rule[:4], (0, 6, 0, 0))
            self.assertEqual(rule[4:8], (0.25, 0.25, 0.5, 0.0))
            states = counted(found["Stat"], "<i28s")
            self.assertEqual([(p, n.rstrip(b"\0")) for p, n in states],
                             [(0, b"ambient"), (1, b"combat")])
            self.assertEqual(counted(found["Trsn"], "<3iB"),
                             [(0, 0, -1, 0), (0, 0, 0, 0), (1, 0, 0, 1), (1, 0, -1, 0)])

    def test_a_description_writes_the_same_bytes_every_time(self):
        # sox would otherwise dither its 16-bit output with random noise.
        with tempfile.TemporaryDirectory() as folder:
            for options in ((), ("--adpcm",)):
                written = []
                for name in ("first.zln", "second.zln"):
                    out = pathlib.Path(folder) / name
                    result = run(MUSIC, out, *options)
                    self.assertEqual(result.returncode, 0, result.stderr)
                    written.append(hashlib.sha256(out.read_bytes()).hexdigest())
                self.assertEqual(written[0], written[1], options)

    def test_descriptions_it_cannot_write_fail_with_a_message(self):
        bad = {
            "cue outside": {**MUSIC, "segments": [{**MUSIC["segments"][0], "cues": [0.6]},
                                                  MUSIC["segments"][1]]},
            "zero weight": {**MUSIC, "playlists": [{"groups": [{"type": "random", "elements": [
                {"segment": "calm", "weight": 0}]}]}, MUSIC["playlists"][1]]},
            "unknown segment": {**MUSIC, "playlists": [{"groups": [{"elements": [
                {"segment": "nope"}]}]}, MUSIC["playlists"][1]]},
            "short transition row": {**MUSIC, "transitions": [[-1], [0, -1]]},
            "long state name": {**MUSIC, "states": [{"name": "x" * 28, "playlist": 0}]},
        }
        with tempfile.TemporaryDirectory() as folder:
            for what, music in bad.items():
                out = pathlib.Path(folder) / "bad.zln"
                result = run(music, out)
                self.assertNotEqual(result.returncode, 0, what)
                self.assertIn("write_zln", result.stderr, what)
                self.assertFalse(out.exists(), what)


if __name__ == "__main__":
    unittest.main()
