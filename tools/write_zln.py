#!/usr/bin/env python3
"""Writes an interactive music file (".zln", magic "ZelN") from a readable music description.

Input: a JSON description with
- "rate" (Hz) and "channels" of the audio;
- "segments": each with a "name", a "tone" (sox synth arguments, for example
  ["2", "sine", "440"]) and optionally "cues" (seconds into the segment: the entry cue, the exit
  cue, then any further cues; without cues the segment is entered at its first frame and left at
  its last);
- "playlists": each with "mode" (0 one group after the other, 1 one element from each group in
  turn), "play_count" (-1 endless) and "groups"; a group has "type" ("sequential" or "random"),
  optionally "window" (no-repeat window, -1 all elements), "loop_count" and "play_limit", and
  "elements": each names a "segment" and optionally "entry" (1: start at the first frame rather
  than the entry cue), "play_to_end", "play_count" and "weight";
- "rules": each with optionally "sync", "trigger" (0 at once, 4 next cue, 5 next cue from the
  fourth, 6 exit cue), "entry", "end", "fade_in", "fade_in_end", "fade_out", "fade_out_delay"
  (seconds);
- "states": each with a "name" (at most 27 bytes) and a "playlist" index;
- "transitions": for each state the rule to use towards each state, in state order: a rule index
  or -1, or an object {"rule": index, "restart": bool}.

Output: the .zln file: "ZelN", a 16-byte header holding the data offset, the chunks "Afmt",
"Segm", "Cues", "Plst", "Grps", "Grpe", "Rule", "Stat" and "Trsn", 8 spare bytes, then the
segments' audio one after the other, each written by sox: 16-bit PCM, or with --adpcm IMA ADPCM
blocks as sox encodes them for a WAVE file (each segment starts on a block of its own). sox
dithers nothing, so a description always gives the same bytes.

  write_zln.py MUSIC_JSON OUT_FILE [--adpcm] [--sox PATH]
"""

import argparse
import json
import pathlib
import struct
import subprocess
import sys
import tempfile

MAGIC = b"ZelN"
HEADER_BYTES = 16
VERSION = 1
PLAY_LIMIT_UNBOUNDED = 0x7FFFFFFF
FORMAT_PCM = 1
FORMAT_IMA_ADPCM = 0x11


class MusicError(Exception):
    """A description the tool cannot write a music file from."""


def chunk(identifier, payload):
    """One chunk: four-character identifier, size, payload."""
    return identifier.encode("ascii") + struct.pack("<I", len(payload)) + payload


def records(identifier, rows, fmt):
    """A counted chunk of records packed with one struct format."""
    body = b"".join(struct.pack(fmt, *row) for row in rows)
    return chunk(identifier, struct.pack("<I", len(rows)) + body)


def render_segments(music, sox):
    """The PCM bytes of each segment, written by sox."""
    pcm = []
    for segment in music["segments"]:
        result = subprocess.run(
            [sox, "-D", "-n", "-r", str(music["rate"]), "-c", str(music["channels"]), "-b", "16",
             "-e", "signed-integer", "-t", "raw", "-", "synth", *segment["tone"]],
            check=True, stdout=subprocess.PIPE)
        if not result.stdout:
            raise MusicError(f"segment {segment['name']!r}: sox wrote no audio")
        pcm.append(result.stdout)
    return pcm


def wave_chunks(data):
    """The chunks of a RIFF/WAVE file by identifier (the last of each)."""
    if data[:4] != b"RIFF" or data[8:12] != b"WAVE":
        raise MusicError("sox wrote no RIFF/WAVE file")
    found, at = {}, 12
    while at + 8 <= len(data):
        size = struct.unpack_from("<I", data, at + 4)[0]
        found[data[at:at + 4]] = data[at + 8:at + 8 + size]
        at += 8 + size + (size & 1)
    return found


def encode_adpcm(music, pcm, sox):
    """Each segment's PCM as IMA ADPCM blocks: (block align, [(blocks, frames)])."""
    block_align, encoded = None, []
    with tempfile.TemporaryDirectory() as folder:
        wav = pathlib.Path(folder) / "segment.wav"
        for segment, data in zip(music["segments"], pcm):
            subprocess.run([sox, "-D", "-t", "raw", "-r", str(music["rate"]), "-c",
                            str(music["channels"]), "-b", "16", "-e", "signed-integer", "-",
                            "-e", "ima-adpcm", str(wav)], input=data, check=True)
            found = wave_chunks(wav.read_bytes())
            if b"fmt " not in found or b"data" not in found or b"fact" not in found:
                raise MusicError(f"segment {segment['name']!r}: sox wrote no IMA ADPCM data")
            tag, _, _, _, align = struct.unpack_from("<HHIIH", found[b"fmt "])
            if tag != FORMAT_IMA_ADPCM or block_align not in (None, align):
                raise MusicError(f"segment {segment['name']!r}: unexpected IMA ADPCM layout")
            block_align = align
            encoded.append((found[b"data"], struct.unpack_from("<I", found[b"fact"])[0]))
    return block_align, encoded


def segment_index(music, name):
    """The index of the segment named name."""
    for index, segment in enumerate(music["segments"]):
        if segment["name"] == name:
            return index
    raise MusicError(f"no segment named {name!r}")


def build_chunks(music, audio, block_align=None):
    """The chunk area of a description whose segment audio is audio: PCM bytes, or with a block
    align (blocks, frames) of IMA ADPCM."""
    rate = music["rate"]
    channels = music["channels"]
    if block_align is None:
        frame_bytes = 2 * channels
        afmt = struct.pack("<HHIHH", FORMAT_PCM, channels, rate, frame_bytes, 16)
        audio = [(data, len(data) // frame_bytes) for data in audio]
    else:
        afmt = struct.pack("<HHIHH", FORMAT_IMA_ADPCM, channels, rate, block_align, 4)
    out = [chunk("Afmt", afmt)]

    segments, cues, offset = [], [], 0
    for index, (segment, (data, frames)) in enumerate(zip(music["segments"], audio)):
        segments.append((offset, len(data), frames, 0, 0, 0))
        for seconds in segment.get("cues", []):
            frame = int(rate * seconds)
            if not 0 <= frame < frames:
                raise MusicError(f"segment {segment['name']!r}: cue {seconds} s outside it")
            cues.append((-1, index, frame))
        offset += len(data)
    out.append(records("Segm", segments, "<6i"))
    out.append(records("Cues", cues, "<3i"))

    playlists, groups, elements = [], [], []
    for p, playlist in enumerate(music["playlists"]):
        playlists.append((playlist.get("mode", 0), playlist.get("play_count", 1)))
        number = 0
        for g, group in enumerate(playlist["groups"]):
            kind = {"sequential": 0, "random": 1}.get(group.get("type", "sequential"))
            if kind is None:
                raise MusicError(f"playlist {p}: unknown group type {group.get('type')!r}")
            if not group.get("elements"):
                raise MusicError(f"playlist {p} group {g}: no elements")
            groups.append((p, 0, kind, group.get("window", -1), group.get("loop_count", 1),
                           group.get("play_limit", PLAY_LIMIT_UNBOUNDED)))
            for element in group["elements"]:
                weight = element.get("weight", 1)
                if kind == 1 and weight <= 0:
                    raise MusicError(f"playlist {p} group {g}: weights must be above 0")
                elements.append((p, number, g, segment_index(music, element["segment"]),
                                 element.get("entry", 0), element.get("play_to_end", 0),
                                 element.get("play_count", 1), weight))
                number += 1
    out.append(records("Plst", playlists, "<2i"))
    out.append(records("Grps", groups, "<6i"))
    out.append(records("Grpe", elements, "<8i"))

    rules = [(r.get("sync", 0), r.get("trigger", 0), r.get("entry", 0), r.get("end", 0),
              r.get("fade_in", 0.0), r.get("fade_in_end", 0.0), r.get("fade_out", 0.0),
              r.get("fade_out_delay", 0.0), 0) for r in music.get("rules", [])]
    out.append(records("Rule", rules, "<4i4fi"))

    states = []
    for state in music["states"]:
        name = state["name"].encode("utf-8")
        if len(name) > 27:
            raise MusicError(f"state name {state['name']!r} is longer than 27 bytes")
        if not 0 <= state["playlist"] < len(playlists):
            raise MusicError(f"state {state['name']!r}: no playlist {state['playlist']}")
        states.append((state["playlist"], name))
    out.append(records("Stat", states, "<i28s"))

    transitions = []
    for source, row in enumerate(music.get("transitions", [])):
        if len(row) != len(states):
            raise MusicError(f"transitions of state {source}: one entry per state expected")
        for entry in row:
            rule, restart = (entry, False) if isinstance(entry, int) else (
                entry.get("rule", -1), entry.get("restart", False))
            if not -1 <= rule < len(rules):
                raise MusicError(f"transitions of state {source}: no rule {rule}")
            transitions.append((source, 0, rule, 1 if restart else 0))
    out.append(records("Trsn", transitions, "<3iB3x"))
    return b"".join(out)


def build_file(music, audio, block_align=None):
    """The whole .zln file of a description whose segment audio is audio (see build_chunks)."""
    area = build_chunks(music, audio, block_align)
    data_offset = 8 + HEADER_BYTES + len(area) + 8
    header = struct.pack("<4I", VERSION, 0, 0, data_offset)
    data = audio if block_align is None else [blocks for blocks, _ in audio]
    return (MAGIC + struct.pack("<I", HEADER_BYTES) + header + area + bytes(8) +
            b"".join(data))


def main(argv=None):
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("music", type=pathlib.Path, help="readable music description (JSON)")
    parser.add_argument("out", type=pathlib.Path, help="the .zln file to write")
    parser.add_argument("--adpcm", action="store_true", help="store IMA ADPCM instead of PCM")
    parser.add_argument("--sox", default="sox")
    args = parser.parse_args(argv)
    try:
        music = json.loads(args.music.read_text(encoding="utf-8"))
        pcm = render_segments(music, args.sox)
        if args.adpcm:
            block_align, encoded = encode_adpcm(music, pcm, args.sox)
            data = build_file(music, encoded, block_align)
        else:
            data = build_file(music, pcm)
        args.out.parent.mkdir(parents=True, exist_ok=True)
        args.out.write_bytes(data)
    except (OSError, ValueError, KeyError, TypeError, struct.error, MusicError,
            subprocess.CalledProcessError) as error:
        print(f"write_zln: {args.music}: {error}", file=sys.stderr)
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
