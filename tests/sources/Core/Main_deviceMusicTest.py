"""The whole program plays the songs of a music folder through the HUD's music player, driven
through --control in fixed steps by taps where the HUD movie draws the player's buttons: the test
writes a folder of generated tones (a folder playlist of two WAV songs, an .m3u list of one Ogg
Vorbis song, a file that is no song), the game finds its two playlists, and in a level the
player's buttons play, skip, pause and change the playlist, each answered by the state and song
the device music controller reports. The tones of both playlists are heard in what SDL's disk
audio driver captured. A run without a music folder has no player; one without --music-dir takes
$XDG_MUSIC_DIR.

  Main_deviceMusicTest.py --program CRAGFALL --data BUNDLE
"""

import math
import os
import struct
import subprocess
import sys
import tempfile

from controlled_game import MAIN_MENU
from MainRunTest import AUDIBLE_PEAK
from MainTest import FIRST_FLAG, driven_run, level_runs, run_arguments
from menu_movie import tap_point

LANGUAGES = "menu_language"
# The level the player's buttons are tapped in, and the frames it may take to load.
LEVEL = ["--level", "data/scene/cragfall_outskirts.xml", "--seed", "3"]
LOAD_FRAMES = 900
# The HUD's music player: its button, which opens its bar, and the bar's buttons by the command
# each gives; the playlist button goes through every song shuffled, then each playlist.
PLAYER = ("cfhud", "menu_HUD_0", "HUDelements", "itunes_controls")
BUTTONS = {"Play": "btn_play", "Pause": "btn_pause", "Next": "btn_next",
           "Previous": "btn_previous", "Playlist": "btn_playlist"}
OUTPUT_RATE = 44100
# The tones of the songs, in Hz: the folder playlist's two and the list's one.
ROAD_TONES = {"a": 660, "b": 880}
CALM_TONE = 1320
SONG_SECONDS = 30
# The first song of the folder whose songs follow one another, and the one after it.
SHORT_SECONDS = 1
FOLLOWING = {"a": (660, SHORT_SECONDS), "b": (880, SONG_SECONDS)}
# What the player plays now: the capture's last quarter second (16-bit stereo frames).
TAIL_BYTES = OUTPUT_RATE // 4 * 4
# A block of the capture whose energy is mostly at a tone counts as hearing it.
BLOCK_FRAMES = 2205
TONE_SHARE = 0.3


def write_song(path, tone, seconds=SONG_SECONDS):
    """A sine tone of tone Hz lasting seconds, as WAV or Ogg Vorbis by path's extension."""
    # Plain PCM: the engine's WAV decoder takes no extensible format.
    kind = ["-b", "16", "-t", "wavpcm"] if path.endswith(".wav") else []
    subprocess.run(["sox", "-n", "-r", str(OUTPUT_RATE), "-c", "2"] + kind + [path, "synth",
                    str(seconds), "sine", str(tone), "vol", "0.8"], check=True)


def write_folder(music):
    """The music folder: Road/a.wav, Road/b.wav, c.ogg listed by Calm.m3u, notes.txt."""
    os.makedirs(os.path.join(music, "Road"))
    for name, tone in ROAD_TONES.items():
        write_song(os.path.join(music, "Road", name + ".wav"), tone)
    write_song(os.path.join(music, "c.ogg"), CALM_TONE)
    with open(os.path.join(music, "Calm.m3u"), "w", encoding="utf-8") as out:
        out.write("#EXTM3U\nc.ogg\n../elsewhere.ogg\n")
    with open(os.path.join(music, "notes.txt"), "w", encoding="utf-8") as out:
        out.write("not a song\n")


def tone_heard(samples, tone):
    """Some block of the left channel has most of its energy at tone (Goertzel) and is loud."""
    coefficient = 2.0 * math.cos(2.0 * math.pi * tone / OUTPUT_RATE)
    for start in range(0, len(samples) - BLOCK_FRAMES, BLOCK_FRAMES):
        block = samples[start:start + BLOCK_FRAMES]
        if max(abs(s) for s in block) < AUDIBLE_PEAK:
            continue
        before = after = 0.0
        for sample in block:
            before, after = sample + coefficient * before - after, before
        power = before * before + after * after - coefficient * before * after
        energy = sum(s * s for s in block)
        if energy > 0 and 2.0 * power / (len(block) * energy) > TONE_SHARE:
            return True
    return False


def left_channel(path):
    data = open(path, "rb").read() if os.path.exists(path) else b""
    count = len(data) // 4
    return list(struct.unpack("<%dh" % (count * 2), data[:count * 4]))[0::2]


def answered(game, line):
    """The game logs line. The player's commands run on the controller's own thread, paced by
    the wall clock rather than by the frames, so the wait is the driver's, bounded in frames
    far beyond what the commands take."""
    return game.wait(lambda: game.logged(line))


def tap(game, button):
    """Taps a button of the HUD's music player (its bar's face): False when the game ends."""
    return game.send("tap %d %d" % tap_point(*PLAYER, "itunes_bar", BUTTONS[button], 1)) and \
        game.step(5)


def press(game, button, line):
    """Taps a button of the HUD's music player: the failure when line never follows."""
    if not (tap(game, button) and answered(game, line)):
        return "after %s the game never says %r" % (button, line)
    return None


def open_player(game, playlists):
    """From the first menu the game finds the folder's playlists; once the level runs, its HUD's
    music button opens the player's bar: the failure, or None."""
    if not game.wait(lambda: game.logged("device music: %d playlists" % playlists)):
        return "the folder's %d playlists are not found" % playlists
    failure = level_runs(game, LOAD_FRAMES)
    if failure is None and not (game.send("tap %d %d" % tap_point(*PLAYER, "btn_itunes")) and
                                game.step(5)):
        failure = "the game ended"
    return failure


def drive_player(game, _work, _shot):
    failure = open_player(game, 2)
    # The game's states: 0 playing, 1 paused. The playlist button's choices: every song
    # shuffled, the first playlist, the second (the list of one song).
    steps = [("Play", 'device music: state 0, song "a"'),
             ("Next", 'device music: state 0, song "b"'),
             ("Pause", 'device music: state 1, song "b"'),
             ("Playlist", None), ("Playlist", None), ("Playlist", None),
             ("Play", 'device music: state 0, song "c"'),
             ("Pause", 'device music: state 1, song "c"')]
    for button, line in steps:
        if failure is not None:
            break
        if line is None:
            failure = None if tap(game, button) else "the game ended"
            continue
        failure = press(game, button, line)
        # Each song plays for a while before the next button.
        if failure is None and not game.step(30):
            failure = "the game ended"
    return failure


def tone_playing(capture, tone):
    """The last part of the capture so far is mostly tone: what the player plays now."""
    if not os.path.exists(capture):
        return False
    with open(capture, "rb") as data:
        data.seek(max(os.path.getsize(capture) - TAIL_BYTES, 0))
        tail = data.read()
    count = len(tail) // 4
    return tone_heard(list(struct.unpack("<%dh" % (count * 2), tail[:count * 4]))[0::2], tone)


def drive_following(capture):
    """Play, then no button: the short first song ends, the player goes on to the next by
    itself, which is heard, and which the player names once paused."""
    def drive(game, _work, _shot):
        failure = open_player(game, 1)
        failure = failure or press(game, "Play", 'device music: state 0, song "a"')
        # The songs play on the wall clock: the frames go by until the next one is heard.
        if failure is None and \
                not game.wait(lambda: tone_playing(capture, FOLLOWING["b"][0])):
            failure = 'after song "a" ends, song "b" is not heard'
        return failure or press(game, "Pause", 'device music: state 1, song "b"')
    return drive


def drive_found(game, _work, _shot):
    failure = game.steps_failure("start", [(None, (LANGUAGES, MAIN_MENU)),
                                           (FIRST_FLAG, MAIN_MENU)])
    if failure is None and not answered(game, "device music: 2 playlists"):
        failure = "the environment's music folder is not found"
    return failure


def drive_without_player(game, _work, _shot):
    failure = level_runs(game, LOAD_FRAMES)
    if failure is None and not (game.send("tap %d %d" % tap_point(*PLAYER, "btn_itunes")) and
                                game.step(5)):
        failure = "the game ended"
    return failure or press(game, "Play", "device music: no player")


def main():
    args = run_arguments(__doc__).parse_args()
    os.environ.pop("XDG_MUSIC_DIR", None)
    with tempfile.TemporaryDirectory() as folder:
        music = os.path.join(folder, "music")
        capture = os.path.join(folder, "capture.raw")
        write_folder(music)
        os.environ["SDL_AUDIODRIVER"] = "disk"
        os.environ["SDL_DISKAUDIOFILE"] = capture
        code = driven_run("Main_deviceMusicTest", args, ["--music-dir", music] + LEVEL,
                          drive_player)
        if code == 0:
            samples = left_channel(capture)
            for name, tone in list(ROAD_TONES.items()) + [("c", CALM_TONE)]:
                if not tone_heard(samples, tone):
                    print("Main_deviceMusicTest: song %s (%d Hz) is not heard" % (name, tone),
                          file=sys.stderr)
                    code = 1
        following = os.path.join(folder, "following")
        os.makedirs(os.path.join(following, "Road"))
        for name, (tone, seconds) in FOLLOWING.items():
            write_song(os.path.join(following, "Road", name + ".wav"), tone, seconds)
        following_capture = os.path.join(folder, "following.raw")
        os.environ["SDL_DISKAUDIOFILE"] = following_capture
        code = code or driven_run("Main_deviceMusicTest", args, ["--music-dir", following] + LEVEL,
                                  drive_following(following_capture))
        os.environ["SDL_DISKAUDIOFILE"] = os.path.join(folder, "silent.raw")
        code = code or driven_run("Main_deviceMusicTest", args, LEVEL, drive_without_player)
        os.environ["XDG_MUSIC_DIR"] = music
        code = code or driven_run("Main_deviceMusicTest", args, [], drive_found)
    return code


if __name__ == "__main__":
    sys.exit(main())
