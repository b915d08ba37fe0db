"""The game with its remote debugger on, seen through the fxdbg client.

Runs itself again inside a new user and network namespace (unshare), where loopback carries
the discovery group, starts a headless game with --debugger and checks that fxdbg discovers it,
reads its device text and clock, captures its frames (with the game's own nested scopes) as a
Chrome trace and stops it at its first scope and at a swap; that a stop at a draw saves the draw's
mesh as OBJ and its render states, and that the buffer, scene, scene-file and material-renderer
lists and a renderer's attributes come back; that the textures come with thumbnails, a mip level is saved
and replacing them by the 1x1 texture flattens the next frame (in a second run, on its first
menu);
that it lists, reads and sets the video driver's tweakables, reports a fresh memory monitor, and
pushes and removes files in its synchronisation folder while refusing paths outside it and links
planted in it; that a malformed request is refused with a log line while the game keeps running;
that a client which stops reading is dropped while frames go on; that the stopped start-up screen
is saved as a PNG file; and that the game then ends cleanly. A second run reads a texture pushed
into the synchronisation folder in place of the bundle's, and a third is refused an address that
is not the machine's. Exit 77 when namespaces cannot be made on this machine.
"""

import argparse
import json
import os
import pathlib
import re
import shutil
import socket
import struct
import subprocess
import sys
import tempfile
import threading
import time
import zlib

sys.path.insert(0, str(pathlib.Path(__file__).resolve().parents[2] / "online"))

from own_network import in_own_network  # noqa: E402


def fail(message):
    print("FAIL: " + message, file=sys.stderr)
    return 1


def fxdbg(args, *command, timeout_ms=3000):
    result = subprocess.run([args.fxdbg, "--timeout", str(timeout_ms), *command],
                            capture_output=True, text=True, timeout=30)
    print("fxdbg %s -> %d\n%s%s" % (" ".join(command), result.returncode, result.stdout,
                                   result.stderr))
    return result


def wait_for(path, pattern, game, seconds):
    deadline = time.monotonic() + seconds
    while time.monotonic() < deadline and game.poll() is None:
        with open(path, encoding="utf-8", errors="replace") as log:
            if re.search(pattern, log.read()):
                return True
        time.sleep(0.1)
    return False


def check_tools(args, work):
    """The tweak, mem and sync commands against the running game; an error text or None."""
    listing = fxdbg(args, "tweak")
    if listing.returncode != 0 or "VideoDriver (id " not in listing.stdout:
        return "tweak does not list the video driver"
    current = fxdbg(args, "tweak", "get", "VideoDriver")
    found = re.search(r"bool DynamicBatching = (true|false)  # Enable dynamic batching",
                      current.stdout)
    if current.returncode != 0 or not found:
        return "tweak get does not show DynamicBatching"
    flipped = "false" if found.group(1) == "true" else "true"
    for value in (flipped, found.group(1)):
        changed = fxdbg(args, "tweak", "set", "VideoDriver", "DynamicBatching", value)
        if changed.returncode != 0 or "DynamicBatching = %s " % value not in changed.stdout:
            return "tweak set does not change DynamicBatching to " + value
    memory = fxdbg(args, "mem")
    if memory.returncode != 0 or memory.stdout != "allocator SYSTEM: 0 context names, 0 contexts\n":
        return "mem does not report a fresh monitor"
    local = os.path.join(work, "pushed.txt")
    with open(local, "w") as out:
        out.write("synchronised\n")
    sync_dir = os.path.join(work, "sync")
    if (fxdbg(args, "sync", "mkdir", "maps").returncode != 0
            or fxdbg(args, "sync", "push", local, "maps/pushed.txt").returncode != 0):
        return "sync does not push a file"
    with open(os.path.join(sync_dir, "maps", "pushed.txt")) as pushed:
        if pushed.read() != "synchronised\n":
            return "the pushed file differs"
    listed = fxdbg(args, "sync", "list")
    if listed.returncode != 0 or "maps/pushed.txt 13 " not in listed.stdout:
        return "sync list does not show the pushed file"
    refused = fxdbg(args, "sync", "push", local, "../outside.txt")
    if refused.returncode != 1 or os.path.exists(os.path.join(work, "outside.txt")):
        return "a path outside the folder is not refused"
    if (fxdbg(args, "sync", "rm", "maps/pushed.txt").returncode != 0
            or os.path.exists(os.path.join(sync_dir, "maps", "pushed.txt"))):
        return "sync rm does not remove the file"
    for nothing in ("..", "maps/pushed.txt", "maps/never.txt"):
        result = fxdbg(args, "sync", "rm", nothing)
        if result.returncode != 1 or "done" in result.stdout:
            return "sync rm %s says it removed something" % nothing
    return None


def check_links(args, work):
    """Links planted in the synchronisation folder lead nowhere outside; an error text or None."""
    sync_dir = os.path.join(work, "sync")
    outside = os.path.join(work, "outside")
    os.makedirs(outside, exist_ok=True)
    with open(os.path.join(outside, "victim.txt"), "w") as out:
        out.write("victim\n")
    os.makedirs(os.path.join(sync_dir, "deep"), exist_ok=True)
    os.symlink(outside, os.path.join(sync_dir, "linkdir"))
    os.symlink(os.path.join(outside, "victim.txt"), os.path.join(sync_dir, "linkfile"))
    os.symlink(outside, os.path.join(sync_dir, "deep", "link"))
    local = os.path.join(work, "pushed.txt")
    for command in (("push", local, "linkdir/new.txt"), ("mkdir", "linkdir/made"),
                    ("push", local, "linkfile"), ("push", local, "deep/link/new.txt"),
                    ("rm", "linkdir/victim.txt"), ("rm", "deep/link/victim.txt")):
        result = fxdbg(args, "sync", *command)
        if result.returncode != 1:
            return "sync %s is not refused" % " ".join(command)
    if sorted(os.listdir(outside)) != ["victim.txt"]:
        return "something was made or removed outside the folder"
    with open(os.path.join(outside, "victim.txt")) as victim:
        if victim.read() != "victim\n":
            return "a file outside the folder was overwritten"
    return None


def check_dropped_reader(args, err_path, game):
    """A client that asks and never reads is dropped while frames go on; an error or None."""
    reader = socket.socket(socket.AF_INET, socket.SOCK_STREAM)
    reader.setsockopt(socket.SOL_SOCKET, socket.SO_RCVBUF, 4096)
    reader.connect(("127.0.0.1", 7940))
    requests = struct.pack("<II", 0, 33) * 512
    stop = threading.Event()

    def ask():
        while not stop.is_set():
            try:
                reader.sendall(requests)
            except OSError:
                return

    asker = threading.Thread(target=ask)
    asker.start()
    try:
        # The game serves the flood for a few milliseconds a frame only, so its queue for the
        # client takes a while to reach the bound.
        if not wait_for(err_path, r"the client is not reading and is dropped", game, 90):
            return "a client that stops reading is not dropped"
    finally:
        stop.set()
        reader.close()
        asker.join()
    # Counters come once per 30 frames: several within the time-out show the frames going on.
    counters = fxdbg(args, "raw", "10", "01000000", timeout_ms=8000)
    fxdbg(args, "raw", "10", "00000000")
    if sum(line.startswith("141 ") for line in counters.stdout.splitlines()) < 2:
        return "frames do not go on after the drop"
    return None


# The start-up screen's corner marks, whichever way the screen is turned.
SPLASH_CORNERS = {(220, 40, 40), (40, 200, 80), (40, 90, 230), (240, 210, 40)}


def read_png_rgba(path):
    """(width, height, rows of RGBA bytes) of an 8-bit RGBA PNG file without interlacing."""
    with open(path, "rb") as image:
        data = image.read()
    width, height, depth, colour = struct.unpack(">IIBB", data[16:26])
    if data[:8] != b"\x89PNG\r\n\x1a\n" or depth != 8 or colour != 6:
        return width, height, []
    packed = b""
    at = 8
    while at < len(data):
        length, kind = struct.unpack(">I4s", data[at:at + 8])
        if kind == b"IDAT":
            packed += data[at + 8:at + 8 + length]
        at += 12 + length
    raw = zlib.decompress(packed)
    stride = width * 4
    rows = []
    previous = bytearray(stride)
    for y in range(height):
        line = raw[y * (stride + 1):(y + 1) * (stride + 1)]
        kind, row = line[0], bytearray(line[1:])
        for x in range(stride):
            left = row[x - 4] if x >= 4 else 0
            up = previous[x]
            corner = previous[x - 4] if x >= 4 else 0
            if kind == 1:
                row[x] = (row[x] + left) & 255
            elif kind == 2:
                row[x] = (row[x] + up) & 255
            elif kind == 3:
                row[x] = (row[x] + (left + up) // 2) & 255
            elif kind == 4:
                guess = left + up - corner
                near = min((abs(guess - left), 0), (abs(guess - up), 1),
                           (abs(guess - corner), 2))[1]
                row[x] = (row[x] + (left, up, corner)[near]) & 255
        rows.append(row)
        previous = row
    return width, height, rows


def shows_splash(path):
    """Whether the saved picture's corners carry the start-up screen's marks (three of the
    four: the loading spinner may cover one)."""
    width, height, rows = read_png_rgba(path)
    if not rows:
        return False
    found = set()
    for x, y in ((10, 10), (width - 11, 10), (10, height - 11), (width - 11, height - 11)):
        pixel = tuple(rows[y][4 * x:4 * x + 3])
        found |= {mark for mark in SPLASH_CORNERS
                  if all(abs(a - b) <= 8 for a, b in zip(pixel, mark))}
    return len(found) >= 3


def check_saved_frame(args, work):
    """fxdbg saves the stopped frame as a PNG file of the screen's size, and a frame stopped
    while the start-up screen shows holds its pixels. The very first frames come before the
    splash image is loaded and are black, so the first swaps are saved one after the other and
    looked at afterwards. An error text or None."""
    saved = []
    for attempt in range(10):
        png = os.path.join(work, "stopped%d.png" % attempt)
        stopped = fxdbg(args, "break", "3", png, timeout_ms=15000)
        found = re.search(r"frame (\d+)x(\d+) saved to ", stopped.stdout)
        if (stopped.returncode != 0 or not found
                or "depth %sx%s" % found.groups() not in stopped.stdout):
            return "break does not save the stopped frame and receive its depth"
        with open(png, "rb") as image:
            data = image.read()
        width, height = struct.unpack(">II", data[16:24])
        if data[:8] != b"\x89PNG\r\n\x1a\n" or (width, height) != tuple(map(int, found.groups())):
            return "the saved frame is not a PNG file of the screen's size"
        saved.append(png)
    showing = [png for png in saved if shows_splash(png)]
    if not showing:
        return "no saved frame shows the start-up screen"
    print("%d of %d stopped frames show the start-up screen" % (len(showing), len(saved)))
    if os.environ.get("FXDBG_KEEP_FRAME"):
        shutil.copy(showing[0], os.environ["FXDBG_KEEP_FRAME"])
    return None


def tga_rows(path):
    """Width, height and RGB rows, top row first, of an uncompressed 24- or 32-bit TGA."""
    with open(path, "rb") as image:
        data = image.read()
    id_length, image_type = data[0], data[2]
    width, height, bits, descriptor = struct.unpack("<HHBB", data[12:18])
    if image_type != 2 or bits not in (24, 32):
        return 0, 0, []
    step = bits // 8
    start = 18 + id_length
    rows = []
    for y in range(height):
        row = data[start + y * width * step:start + (y + 1) * width * step]
        rows.append(bytes(v for i in range(0, len(row), step)
                          for v in (row[i + 2], row[i + 1], row[i])))
    return width, height, rows if descriptor & 0x20 else rows[::-1]


def share_alike(png_path, tga_path):
    """The share of the pixels of a saved PNG frame and a TGA screenshot that are alike (each
    channel within 24), sampled every other pixel. Both are upright as the player saw them (the
    game's landscape view): a frame of another size or turned shares nothing."""
    width, height, png = read_png_rgba(png_path)
    tga_width, tga_height, tga = tga_rows(tga_path)
    if not png or not tga:
        return 0.0
    if (width, height) != (tga_width, tga_height):
        print("the frame is %dx%d, the screenshot %dx%d" % (width, height, tga_width, tga_height))
        return 0.0
    samples = [(x, y) for y in range(0, height, 2) for x in range(0, width, 2)]
    alike = sum(all(abs(png[y][4 * x + k] - tga[y][3 * x + k]) <= 24 for k in range(3))
                for x, y in samples)
    return alike / len(samples)


def check_stop_records(args, work):
    """A stop at the first draw of a frame leaves the draw's mesh as OBJ and its render states
    as documents, and the buffer list names the game's buffers; an error text or None."""
    # A folder that is not there yet: the client makes it.
    folder = os.path.join(work, "stop", "records")
    stopped = fxdbg(args, "break", "4", os.path.join(work, "draw.png"), folder,
                    timeout_ms=15000)
    if stopped.returncode != 0 or not re.search(r"mesh of event \d+: \d+ vertices", stopped.stdout):
        return "break at a draw does not save its mesh"
    timing = re.search(r"colour and depth images received in ([0-9.]+) ms", stopped.stdout)
    if timing:
        print("stopped frame's images: %s ms" % timing.group(1))
    with open(os.path.join(folder, "mesh.obj")) as obj:
        lines = obj.read().splitlines()
    if not any(line.startswith("v ") for line in lines) or not any(
            line.startswith(("f ", "l ", "p ")) for line in lines):
        return "the mesh OBJ holds no vertices or elements"
    for name, key in (("driver.xml", 'name="RedMask"'), ("lights.xml", "<attributes")):
        with open(os.path.join(folder, name), encoding="utf-8") as state:
            if key not in state.read():
                return "the state document %s lacks %s" % (name, key)
    listed = fxdbg(args, "buffers")
    found = re.match(r"(\d+) buffers\n", listed.stdout)
    if listed.returncode != 0 or not found or int(found.group(1)) == 0:
        return "buffers lists no buffer"
    if len(listed.stdout.splitlines()) != int(found.group(1)) + 1:
        return "buffers does not print one line per buffer"
    tree = fxdbg(args, "scene")
    if tree.returncode != 0 or not tree.stdout.strip():
        return "scene prints no tree"
    files = fxdbg(args, "files")
    counted = re.match(r"(\d+) scene files\n", files.stdout)
    listed_files = re.findall(r"^\S+ (?:not )?loaded (\d+) bytes, (\d+) resident "
                              r"\(\d+ references\)$", files.stdout, re.M)
    if files.returncode != 0 or not counted or int(counted.group(1)) != len(listed_files):
        return "files does not list the cached scene files"
    if any(int(resident) > int(size) for size, resident in listed_files):
        return "a scene file is more resident than its size"
    renderers = fxdbg(args, "renderers")
    first = re.match(r"(\d+) ", renderers.stdout)
    if renderers.returncode != 0 or not first:
        return "renderers lists no renderer"
    document = os.path.join(work, "renderer.xml")
    if fxdbg(args, "renderers", first.group(1), document).returncode != 0:
        return "the first renderer's attributes are not saved"
    with open(document, encoding="utf-8") as saved:
        if 'name="Techniques"' not in saved.read():
            return "the renderer document lacks its techniques"
    if fxdbg(args, "renderers", "65534", document).returncode != 1:
        return "a renderer id naming nothing is answered"
    references = fxdbg(args, "raw", "31", "")
    if "160 8 0000000000000000" not in references.stdout.splitlines():
        return "the reference table is not two empty lists"
    return None


def distinct_colours(path):
    """The number of distinct RGB colours of a saved frame."""
    width, height, rows = read_png_rgba(path)
    return len({bytes(row[4 * x:4 * x + 3]) for row in rows for x in range(width)})


def wait_for_menu(args, path):
    """Stops frames until one shows the first menu (textured, not the start-up screen), saved
    at path; whether it came within 90 s."""
    deadline = time.monotonic() + 90
    while time.monotonic() < deadline:
        if fxdbg(args, "break", "3", path, timeout_ms=15000).returncode != 0:
            return False
        if distinct_colours(path) > 16 and not shows_splash(path):
            return True
    return False


def check_override_flattens(args, work):
    """On the first menu, which stays, replacing every texture by the 1x1 texture flattens the
    frame, and giving the textures back restores it; an error text or None."""
    frames = [os.path.join(work, name + ".png") for name in ("before", "after", "restored")]
    if fxdbg(args, "break", "3", frames[0], timeout_ms=15000).returncode != 0:
        return "no frame before the override"
    ids = re.findall(r"^(\d+) ", fxdbg(args, "textures", timeout_ms=15000).stdout, re.M)
    for texture_id in ids:
        if fxdbg(args, "override", texture_id, "2").returncode != 0:
            return "override is refused"
    stopped = fxdbg(args, "break", "3", frames[1], timeout_ms=15000)
    for texture_id in ids:
        fxdbg(args, "override", texture_id, "0")
    if stopped.returncode != 0:
        return "no frame after the override"
    if fxdbg(args, "break", "3", frames[2], timeout_ms=15000).returncode != 0:
        return "no frame after the textures are given back"
    colours = [distinct_colours(frame) for frame in frames]
    print("distinct colours before, with and after the override: %d, %d, %d" % tuple(colours))
    if colours[1] * 2 > min(colours[0], colours[2]):
        return "the 1x1 texture does not flatten the frame, or it stays flat"
    return None


def check_textures(args, work):
    """The texture list comes with a thumbnail per texture, one mip level comes back as a PNG
    file, and the mip-level override makes a texture from the level templates; an error text
    or None."""
    folder = os.path.join(work, "thumbnails")
    os.makedirs(folder, exist_ok=True)
    listed = fxdbg(args, "textures", folder, timeout_ms=15000)
    ids = re.findall(r"^(\d+) (\S+) (\d+)x(\d+) ", listed.stdout, re.M)
    if listed.returncode != 0 or not ids:
        return "textures lists nothing"
    for texture_id, _, _, _ in ids:
        width, height, rows = read_png_rgba(os.path.join(folder, texture_id + ".png"))
        if (width, height) != (128, 128) or not rows:
            return "texture %s has no 128x128 thumbnail" % texture_id
    texture_id, _, width, _ = max(ids, key=lambda found: int(found[2]) * int(found[3]))
    level = os.path.join(work, "level0.png")
    if fxdbg(args, "mipmap", texture_id, "0", level, timeout_ms=15000).returncode != 0:
        return "mipmap does not save level 0 of texture " + texture_id
    if read_png_rgba(level)[0] != int(width):
        return "the saved level does not have the texture's width"
    # Mode 1 makes a texture of the same size from the bundle's level templates.
    if fxdbg(args, "override", texture_id, "1").returncode != 0:
        return "the mip-level override is refused"
    relisted = fxdbg(args, "textures", timeout_ms=15000)
    fxdbg(args, "override", texture_id, "0")
    if not re.search(r"lod_tex_(\d+)x(\d+) (\d+)x(\d+) ", relisted.stdout):
        return "the mip-level override makes no texture from the level templates"
    return None


def solid_tga(path, like, rgb):
    """Writes an uncompressed 24-bit TGA of the size of the TGA at like, filled with rgb."""
    with open(like, "rb") as original:
        width, height = struct.unpack("<HH", original.read(18)[12:16])
    with open(path, "wb") as out:
        out.write(struct.pack("<BBBHHBHHHHBB", 0, 0, 2, 0, 0, 0, 0, 0, width, height, 24, 0x20))
        out.write(bytes((rgb[2], rgb[1], rgb[0])) * (width * height))


def share_of_colour(path, rgb):
    """The share of the pixels of an uncompressed TGA that are close to rgb."""
    with open(path, "rb") as image:
        data = image.read()
    id_length, image_type = data[0], data[2]
    width, height, bits = struct.unpack("<HHB", data[12:17])
    if image_type != 2 or bits not in (24, 32):
        return 0.0
    step = bits // 8
    pixels = data[18 + id_length:18 + id_length + width * height * step]
    close = sum(1 for i in range(0, len(pixels), step)
                if all(abs(pixels[i + k] - rgb[2 - k]) < 40 for k in range(3)))
    return close / max(1, width * height)


def check_frame_against_screenshot(args, work):
    """Frames the debugger stops at swaps while the start-up screen shows, against the
    screenshot the shell writes of the start-up screen's last frame: one of them matches it.
    The start-up screen shows two pictures one after the other, so frames are stopped until
    the screenshot is written, each stop asked for as soon as the last one ends: a stop asked
    for while the data loads (no frame is shown then) meets the first frame after it, which
    a pause between stops would let go by on a loaded machine. An error text or None."""
    shot = os.path.join(work, "startup_screen.tga")
    out_path = os.path.join(work, "shot_out.txt")
    with open(out_path, "w") as out, open(os.path.join(work, "shot_err.txt"), "w") as err:
        game = subprocess.Popen([args.program, "--headless", "--frames", "100000", "--data",
                                 args.data, "--save-dir", os.path.join(work, "saves"),
                                 "--debugger", "--startup-screenshot", shot],
                                stdout=out, stderr=err)
    try:
        if not wait_for(out_path, r"debugger listening: .*:7940 ", game, 120):
            return "the screenshot game does not announce its debugger"
        stopped = []
        deadline = time.monotonic() + 180
        while not os.path.exists(shot) and time.monotonic() < deadline:
            png = os.path.join(work, "startup%d.png" % len(stopped))
            if fxdbg(args, "break", "3", png, timeout_ms=15000).returncode == 0:
                stopped.append(png)
        game.terminate()
        game.wait(timeout=60)
    finally:
        if game.poll() is None:
            game.kill()
            game.wait()
    if not os.path.exists(shot) or not stopped:
        return "no start-up screenshot or no stopped frame"
    if os.environ.get("FXDBG_KEEP_FRAME"):
        shutil.copy(shot, os.environ["FXDBG_KEEP_FRAME"] + ".tga")
    alike = max(share_alike(png, shot) for png in stopped)
    print("best of %d stopped frames and the start-up screenshot alike: %.1f%%"
          % (len(stopped), 100 * alike))
    if alike < 0.9:
        return "no stopped frame matches the start-up screenshot"
    return None


def check_pushed_texture(args, work):
    """A later run reads the splash texture pushed into the synchronisation folder in place of the
    bundle's: its start-up screen shows the pushed colour. An error text or None."""
    shot = os.path.join(work, "startup.tga")
    magenta = (255, 0, 255)
    result = subprocess.run([args.program, "--headless", "--frames", "400", "--data", args.data,
                             "--save-dir", os.path.join(work, "saves"), "--debugger",
                             "--sync-dir", os.path.join(work, "sync"), "--startup-screenshot",
                             shot], capture_output=True, text=True, timeout=300)
    if result.returncode != 0 or not os.path.exists(shot):
        return "the run with the pushed texture failed:\n" + result.stderr[-2000:]
    share = share_of_colour(shot, magenta)
    print("pushed colour covers %.0f%% of the start-up screen" % (100 * share))
    if share < 0.2:
        return "the start-up screen does not show the pushed texture"
    return None


def check_foreign_address(args, work):
    """An address that is not one of the machine's unicast addresses (the any address listens
    on every interface) is refused at start-up; an error text or None."""
    for address in ("10.9.9.9", "localhost:1", "0.0.0.0", "234.5.6.7", "255.255.255.255"):
        result = subprocess.run([args.program, "--headless", "--frames", "1", "--data", args.data,
                                 "--save-dir", os.path.join(work, "saves"), "--debugger",
                                 "--debugger-address", address], capture_output=True, text=True,
                                timeout=60)
        if result.returncode != 2 or "--debugger-address needs" not in result.stderr:
            return "--debugger-address %s is not refused with exit 2" % address
    return None


def menu_scope_captured(args):
    """Whether, once the game shows its first menu (a few seconds after the start-up screen),
    a capture holds the menus' own scope inside the state machine's."""
    for attempt in range(20):
        capture = fxdbg(args, "capture", "--duration", "500")
        events = json.loads(capture.stdout)["traceEvents"] if capture.returncode == 0 else []
        machines = [event for event in events if event["name"] == "StateMachine"]
        if any(event["name"] == "MenuManager::Update"
               and any(outer["ts"] <= event["ts"] and outer["args"]["depth"] <
                       event["args"]["depth"] for outer in machines) for event in events):
            return True
        time.sleep(1)
    return False


def examine_menu(args, work):
    """A fresh game's first menu, which stays while it is examined (the start-up screen before
    it shows for a few frames only): draws, textures and the texture override. An error text
    or None."""
    out_path = os.path.join(work, "startup_out.txt")
    with open(out_path, "w") as out, open(os.path.join(work, "startup_err.txt"), "w") as err:
        game = subprocess.Popen([args.program, "--headless", "--frames", "100000", "--data",
                                 args.data, "--save-dir", os.path.join(work, "saves"),
                                 "--debugger"], stdout=out, stderr=err)
    try:
        if not wait_for(out_path, r"debugger listening: .*:7940 ", game, 120):
            return "the second game does not announce its debugger"
        if not wait_for_menu(args, os.path.join(work, "menu.png")):
            return "the second game does not show its first menu"
        failure = (check_stop_records(args, work) or check_textures(args, work)
                   or check_override_flattens(args, work))
        game.terminate()
        if failure is None and game.wait(timeout=60) != 0:
            return "the second game did not end cleanly (status %d)" % game.returncode
        return failure
    finally:
        if game.poll() is None:
            game.kill()
            game.wait()


def level_capture_shows_its_work(args):
    """Whether, once the level runs, a capture holds the skinning of its characters inside the
    frame's draw and the game's heavy steps inside its update."""
    steps = ("ObjectManager::Update", "Character::Update", "CharacterAI::Update",
             "ScriptManager::ExecuteAllScripts", "PhysicalWorld::update")

    def inside(event, outers):
        return any(outer["ts"] <= event["ts"] and event["ts"] + event["dur"] <=
                   outer["ts"] + outer["dur"] and outer["args"]["depth"] <
                   event["args"]["depth"] for outer in outers)

    for attempt in range(60):
        capture = fxdbg(args, "capture", "--duration", "500")
        events = json.loads(capture.stdout)["traceEvents"] if capture.returncode == 0 else []
        draws = [event for event in events if event["name"] == "Draw"]
        updates = [event for event in events if event["name"] == "Update"]
        skins = [event for event in events if event["name"] == "skin"]
        if (skins and all(inside(event, draws) for event in skins)
                and all(any(event["name"] == step and inside(event, updates) for event in events)
                        for step in steps)):
            return True
        time.sleep(1)
    return False


def check_level_profile(args, work):
    """A game started in a level shows through the debugger where its frames go. An error text
    or None."""
    out_path = os.path.join(work, "level_out.txt")
    with open(out_path, "w") as out, open(os.path.join(work, "level_err.txt"), "w") as err:
        game = subprocess.Popen([args.program, "--headless", "--frames", "100000", "--data",
                                 args.data, "--save-dir", os.path.join(work, "level_saves"),
                                 "--level", "data/scene/dungeon_crypt.mlx", "--debugger"],
                                stdout=out, stderr=err)
    try:
        if not wait_for(out_path, r"debugger listening: .*:7940 ", game, 120):
            return "the level's game does not announce its debugger"
        if not level_capture_shows_its_work(args):
            return "a capture of the level lacks the skinning or the game's heavy steps"
        game.terminate()
        if game.wait(timeout=60) != 0:
            return "the level's game did not end cleanly (status %d)" % game.returncode
        return None
    finally:
        if game.poll() is None:
            game.kill()
            game.wait()


def run_game(args):
    for command in ("ip link set lo up", "ip link set lo multicast on",
                    "ip route add 224.0.0.0/4 dev lo"):
        if subprocess.run(command.split()).returncode != 0:
            return fail(command)
    work = tempfile.mkdtemp(prefix="fxdbg_game_")
    out_path = os.path.join(work, "out.txt")
    err_path = os.path.join(work, "err.txt")
    with open(out_path, "w") as out, open(err_path, "w") as err:
        game = subprocess.Popen([args.program, "--headless", "--frames", "100000", "--data",
                                 args.data, "--save-dir", os.path.join(work, "saves"),
                                 "--debugger", "--sync-dir", os.path.join(work, "sync")],
                                stdout=out, stderr=err)
    try:
        if not wait_for(out_path, r"debugger listening: .*:7940 \(127\.0\.0\.1\)", game, 120):
            return fail("the game does not announce its debugger")
        failure = check_saved_frame(args, work)
        if failure:
            return fail(failure)
        found = fxdbg(args, "discover")
        if found.returncode != 0 or "game at 127.0.0.1" not in found.stdout:
            return fail("discover finds no game")
        if not re.search(r"host=.*:7940\nversion=0\.1\.0\.2\ndriver=.+\nos=.*\nidentifier=TR IPHONE\n",
                         found.stdout):
            return fail("the device text is not as expected")
        info = fxdbg(args, "info")
        if info.returncode != 0 or found.stdout.split("\n", 1)[1] != info.stdout:
            return fail("info differs from the discovered device text")
        clock = fxdbg(args, "time")
        if clock.returncode != 0 or abs(int(clock.stdout) - time.time()) > 5:
            return fail("time is not the game's clock")
        raw = fxdbg(args, "raw", "41", "0102")
        replies = raw.stdout.splitlines()
        if raw.returncode != 0 or any(not line.startswith("145 ") for line in replies):
            return fail("an unknown request is answered")
        # The refusal itself reaches the client as a log line (text in hex).
        if not any("unknown request type 41".encode().hex() in line for line in replies):
            return fail("the refusal does not reach the client's log")
        raw = fxdbg(args, "raw", "34", "")
        if raw.returncode != 0 or not raw.stdout.startswith("162 8 "):
            return fail("raw does not print the answer")
        capture = fxdbg(args, "capture", "--duration", "500")
        if capture.returncode != 0:
            return fail("capture failed")
        events = json.loads(capture.stdout)["traceEvents"]
        frames = {event["args"]["frame"] for event in events}
        if len(frames) < 2 or not any(event["name"] == "run" for event in events):
            return fail("the capture holds no frames of the game")
        if not all(event["dur"] >= 0 and event["args"]["depth"] >= 0 for event in events):
            return fail("the capture's events are malformed")
        updates = [event for event in events if event["name"] == "Update"]
        nested = [event for event in events if event["name"] == "StateMachine"
                  and any(outer["ts"] <= event["ts"] and event["ts"] + event["dur"] <=
                          outer["ts"] + outer["dur"] and outer["args"]["depth"] <
                          event["args"]["depth"] for outer in updates)]
        if not updates or not nested or not any(event["name"] == "Draw" for event in events):
            return fail("the game's own scopes are not in the capture, nested")
        if not menu_scope_captured(args):
            return fail("the menus' scope is not in a capture of the main menu")
        # A frame's first scope is the multiplayer session's update.
        scope = fxdbg(args, "break", "0")
        if scope.returncode != 0 or not re.match(r'stopped at event \d+ "OnlineUpdate"',
                                                 scope.stdout):
            return fail("break does not stop the game at its first scope")
        stop = fxdbg(args, "break", "3")
        if stop.returncode != 0 or not stop.stdout.startswith("stopped at event"):
            return fail("break does not stop the game at a swap")
        if fxdbg(args, "time").returncode != 0:
            return fail("the game does not run on after the break")
        failure = (check_tools(args, work) or check_links(args, work)
                   or check_dropped_reader(args, err_path, game))
        if failure:
            return fail(failure)
        # The replacement splash screen for the next run, pushed like any other file.
        splash = os.path.join(work, "splash.tga")
        solid_tga(splash, os.path.join(args.data, "data", "3d", "textures", "splash_final.tga"),
                  (255, 0, 255))
        for command in (("mkdir", "data"), ("mkdir", "data/3d"), ("mkdir", "data/3d/textures"),
                        ("push", splash, "data/3d/textures/splash_final.tga")):
            if fxdbg(args, "sync", *command).returncode != 0:
                return fail("the replacement splash screen is not pushed")
        if not wait_for(err_path, r"unknown request type 41", game, 10):
            return fail("the unknown request is not logged")
        if game.poll() is not None:
            return fail("the game stopped")
        game.terminate()
        if game.wait(timeout=60) != 0:
            return fail("the game did not end cleanly")
        failure = (examine_menu(args, work) or check_frame_against_screenshot(args, work)
                   or check_pushed_texture(args, work)
                   or check_foreign_address(args, work) or check_level_profile(args, work))
        if failure:
            return fail(failure)
        return 0
    finally:
        if game.poll() is None:
            game.kill()
            game.wait()
        with open(err_path, encoding="utf-8", errors="replace") as err:
            sys.stderr.write(err.read()[-4000:])
        shutil.rmtree(work, ignore_errors=True)


def main():
    parser = argparse.ArgumentParser(description=__doc__)
    parser.add_argument("--program", required=True, help="the game binary")
    parser.add_argument("--fxdbg", required=True, help="the fxdbg binary")
    parser.add_argument("--data", required=True, help="the data bundle")
    args = parser.parse_args()
    return in_own_network(lambda: run_game(args))


if __name__ == "__main__":
    sys.exit(main())
