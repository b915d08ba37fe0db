#!/usr/bin/env python3
"""A stand-in for the socket lobby server, for tests on loopback only.

Speaks the lobby's framing: a 16-bit big-endian length of what follows, the bytes 1 and 2, a
32-bit big-endian message type, then the type's fields (integers big-endian, a float as its
IEEE-754 bytes least significant first, short-length strings and blobs behind a 16-bit length).

Requests and their replies: establish 1 -> 2, finish 3 -> 4, login 5 -> 6 (user "refused" gets
code 7), keep-alive 9 -> 10, create 11 -> 12 (room id), join 15 -> 16 (members) with push 17 to
the others, leave 19 -> 20 with push 21, kick 24 -> 25 with push 32, game parameter 33 -> 34,
user parameter 36 -> 37 with push 38, status 39 -> 40, launch 42 -> 43 with push 44 to the others
and push 50 (game-server host, port, port2, int) to every member, room for name 52 -> 53, room
list 96 -> 97 (count, then id, name, extra, four bytes, two ints, parameter blob per room; the
blob is the one the room was created with or last given by request 33). Rooms are shared by
every client of the server.

--fault picks a misbehaviour: split (every message in three segments with pauses), nocode (the
login reply ends after its type), silence:N (only the first N requests are answered), length:N (after the establish
reply, a message announcing N bytes of body), flood:N (N pushes at once after the establish
reply), unknown:N (N messages of a type the client does not know before the create reply),
hostile:HEX (after the login reply, the given bytes as they stand), answer:HEX (the given
bytes in place of the answer to the first request after the login), launched:HEX (the given
bytes in place of the launch's push 50).

--game-server HOST:TCP:UDP names a game server for push 50 (default 127.0.0.1:27015:27016); given
more than once, the game servers the lobby hands out. A game server plays one room at a time: a
launched room is given the first one no other launched room plays on (a launch while all are
taken is refused), and is no longer listed or joinable (a join is refused with code 0x400f;
with --launched-joins it is joined, its members told by push 18, as by a member rejoining its
game). A member whose connection ends leaves its room (the others are told by push 21 unless its
game was launched), and a room left empty is gone.

--record FILE appends every received message, hex, one per line. --encode prints the reference
encodings of the packet tests, "name hex" per line, and exits.

Binds 127.0.0.1 only, on the port given (0: any free port), and prints "port N" once listening.
"""

import argparse
import socketserver
import struct
import sys
import threading
import time

MAX_BODY = 4096
# Reply codes: a join into a room whose game has started (the client's "join failed"), and a
# launch while every game server plays another room.
JOIN_REFUSED = 0x400F
NO_GAME_SERVER = 11
GAME_SERVER = ("127.0.0.1", 27015, 27016, 7)
SPLIT_PAUSE_SECONDS = 0.02


def message(msg_type, *fields):
    """One framed message from already encoded fields."""
    body = b"\x01\x02" + struct.pack(">i", msg_type) + b"".join(fields)
    return struct.pack(">H", len(body)) + body


def i32(value):
    return struct.pack(">i", value)


def i16(value):
    return struct.pack(">h", value)


def byte(value):
    return struct.pack(">B", value)


def f32(value):
    return struct.pack("<f", value)


def sls(text):
    data = text.encode() if isinstance(text, str) else text
    return struct.pack(">H", len(data)) + data if data else b""


def blob(data):
    return struct.pack(">h", len(data)) + data


def reference_encodings():
    """The packets the C++ packet tests build, encoded independently."""
    cases = {
        "type9": message(9),
        "float1": message(0, f32(1.0)),
        "int1": message(0, i32(1)),
        "floatmix": message(7, f32(-2.5), i32(-2), i16(-3), byte(255)),
        "strings": message(11, sls("room"), sls(""), blob(b""), blob(b"ab")),
        "login": message(5, i32(42), sls("alice"), byte(1)),
        "list": message(96, i32(3), byte(1), i32(0), byte(0), byte(2)),
        "create": message(11, sls("r"), byte(1), byte(2), i16(3), blob(b"at"), blob(b""), byte(0)),
        "create_emptyset": message(11, sls("r"), byte(1), byte(2), i16(3), blob(b"at"), blob(b"")),
        "create_params": message(11, sls("r"), byte(1), byte(2), i16(3), blob(b"at"), blob(b""),
                                 bytes([1, 1, 7, 0, 2, 0x61, 0x62])),
        "join": message(15, i32(77), byte(4), blob(b"pp")),
        "room_for_name": message(52, i32(0), byte(0), i32(0), blob(b"hall")),
    }
    return cases


class Lobby:
    """Rooms shared by all clients."""

    def __init__(self):
        self.lock = threading.Lock()
        self.rooms = {}
        self.next_room = 100

    def free_game_server(self, game_servers):
        """The first game server no launched room plays on (a game server plays one room at a
        time), None when all are taken. Called with the lock held."""
        taken = [room.get("game_server") for room in self.rooms.values() if room["launched"]]
        return next((server for server in game_servers if server not in taken), None)


class Handler(socketserver.BaseRequestHandler):
    def setup(self):
        self.answered = False
        self.user = ""
        # The user parameter the member sent with its create or join request.
        self.param = b""
        self.room = None
        self.requests = 0

    def send(self, data):
        if self.server.fault == "split" and len(data) > 2:
            for part in (data[:1], data[1:4], data[4:]):
                self.request.sendall(part)
                time.sleep(SPLIT_PAUSE_SECONDS)
        else:
            self.request.sendall(data)

    def push_room(self, room, data, skip=None):
        for member in list(room["members"]):
            if member is not skip:
                try:
                    member.send(data)
                except OSError:
                    pass

    def finish(self):
        # A member whose connection ends has left its room, as if it had asked to; the members
        # of a launched room, who play on its game server, are not told.
        self.leave_room(tell=self.room is not None and not self.room["launched"])

    def leave_room(self, tell=True):
        """Takes this member out of its room, telling the others who is master now when tell is
        set; a room left empty is gone."""
        room = self.room
        self.room = None
        if room is None:
            return
        with self.server.lobby.lock:
            if self in room["members"]:
                room["members"].remove(self)
            if not room["members"]:
                self.server.lobby.rooms.pop(room["id"], None)
        master = room["members"][0].user if room["members"] else ""
        if tell:
            self.push_room(room, message(21, sls(master), sls(self.user)))

    def read_exact(self, count):
        data = b""
        while len(data) < count:
            try:
                part = self.request.recv(count - len(data))
            except OSError:
                return None
            if not part:
                return None
            data += part
        return data

    def handle(self):
        while True:
            prefix = self.read_exact(2)
            if prefix is None:
                return
            (length,) = struct.unpack(">H", prefix)
            if length > MAX_BODY or length < 6:
                return
            body = self.read_exact(length)
            if body is None:
                return
            if self.server.record:
                with open(self.server.record, "a", encoding="ascii") as out:
                    out.write((prefix + body).hex() + "\n")
            (msg_type,) = struct.unpack(">i", body[2:6])
            self.requests += 1
            fault = self.server.fault
            if fault.startswith("silence:") and self.requests > int(fault.split(":")[1]):
                continue
            self.answer(msg_type, Reader(body[6:]))

    def member_fields(self, member):
        # A member is listed with the user parameter it sent (its class and level), as the
        # lobby keeps it; one that sent none with a parameter naming it.
        param = member.param.split(b"\0", 1)[0].decode("utf-8", "replace")
        return sls(member.user) + sls("x") + byte(0) + sls(param or "param-" + member.user)

    def answer(self, msg_type, reader):
        fault = self.server.fault
        lobby = self.server.lobby
        if fault.startswith("answer:") and self.user and msg_type not in (1, 5, 9) \
                and not self.answered:
            self.answered = True
            self.request.sendall(bytes.fromhex(fault.split(":")[1]))
            return
        if msg_type == 1:
            self.send(message(2))
            if fault.startswith("length:"):
                count = int(fault.split(":")[1])
                self.request.sendall(struct.pack(">H", count) + b"\x01\x02" + i32(17) +
                                     b"\0" * (count - 6))
            elif fault.startswith("flood:"):
                self.request.sendall(message(17, sls("f")) * int(fault.split(":")[1]))
        elif msg_type == 3:
            self.send(message(4))
        elif msg_type == 5:
            reader.i32()
            self.user = reader.sls()
            if fault == "nocode":
                self.send(message(6))
                return
            self.send(message(6, i32(7 if self.user == "refused" else 0)))
            if fault.startswith("hostile:"):
                self.request.sendall(bytes.fromhex(fault.split(":")[1]))
        elif msg_type == 9:
            self.send(message(10, i32(0)))
        elif msg_type == 11:
            name = reader.sls()
            reader.byte(), reader.byte(), reader.i16()
            params = reader.blob()
            self.param = reader.blob()
            reader.rest()
            with lobby.lock:
                room_id = lobby.next_room
                lobby.next_room += 1
                self.room = {"id": room_id, "name": name, "members": [self], "params": params,
                             "launched": False}
                lobby.rooms[room_id] = self.room
            if fault.startswith("unknown:"):
                self.request.sendall(message(99, i32(0)) * int(fault.split(":")[1]))
            self.send(message(12, i32(0), i32(room_id)))
        elif msg_type == 15:
            room_id = reader.i32()
            reader.byte()
            self.param = reader.blob()
            with lobby.lock:
                room = lobby.rooms.get(room_id)
                open_room = room is not None and (self.server.launched_joins or
                                                  not room["launched"])
                if open_room:
                    room["members"].append(self)
            if room is None:
                self.send(message(16, i32(9)))
                return
            if not open_room:
                # Its game has started on its game server, which takes no one else.
                self.send(message(16, i32(JOIN_REFUSED)))
                return
            self.room = room
            members = b"".join(self.member_fields(m) for m in room["members"])
            self.send(message(16, i32(0), i32(len(room["members"])), members))
            self.push_room(room, message(18 if room["launched"] else 17, self.member_fields(self)),
                           skip=self)
        elif msg_type == 19:
            self.leave_room()
            self.send(message(20, i32(0)))
        elif msg_type == 24:
            name = reader.sls()
            self.send(message(25, i32(0)))
            if self.room is not None:
                self.push_room(self.room, message(32, sls(self.user), sls(name)))
        elif msg_type == 33:
            if self.room is not None:
                self.room["params"] = reader.blob()
            self.send(message(34, i32(0)))
        elif msg_type == 36:
            data = reader.blob()
            self.send(message(37, i32(0)))
            if self.room is not None:
                self.push_room(self.room, message(38, sls(self.user), sls("x"), blob(data)),
                               skip=self)
        elif msg_type == 39:
            self.send(message(40, i32(0)))
        elif msg_type == 42:
            room = self.room
            if room is None:
                self.send(message(43, i32(11)))
                return
            with lobby.lock:
                game_server = lobby.free_game_server(self.server.game_servers)
                if game_server is not None:
                    room["launched"] = True
                    room["game_server"] = game_server
            if game_server is None:
                self.send(message(43, i32(NO_GAME_SERVER)))
                return
            self.send(message(43, i32(0)))
            self.push_room(room, message(44), skip=self)
            if fault.startswith("launched:"):
                self.request.sendall(bytes.fromhex(fault.split(":")[1]))
                return
            host, port, port2, tail = game_server
            self.push_room(room, message(50, sls(host), struct.pack(">HH", port, port2), i32(tail)))
        elif msg_type == 52:
            reader.i32(), reader.byte(), reader.i32()
            name = reader.blob().decode(errors="replace")
            with lobby.lock:
                rooms = [r for r in lobby.rooms.values() if r["name"] == name and not r["launched"]]
            self.send(message(53, i32(0), i32(len(rooms)), b"".join(self.room_fields(r) for r in rooms)))
        elif msg_type == 96:
            reader.i32()
            count = reader.byte()
            start = reader.i32()
            with lobby.lock:
                rooms = sorted((r for r in lobby.rooms.values() if not r["launched"]),
                               key=lambda r: r["id"])[start:start + count]
            self.send(message(97, i32(0), i32(len(rooms)),
                              b"".join(self.room_fields(r) for r in rooms)))

    @staticmethod
    def room_fields(room):
        # The first number is the room's member count, which the room list shows.
        return (i32(room["id"]) + sls(room["name"]) + sls("x") + bytes([len(room["members"]), 4, 0, 0])
                + i32(len(room["members"])) + i32(4) + blob(room["params"]))


class Reader:
    """Reads request fields; a short request reads zeros."""

    def __init__(self, data):
        self.data = data
        self.at = 0

    def take(self, count):
        part = self.data[self.at:self.at + count]
        self.at += count
        return part.ljust(count, b"\0")

    def i32(self):
        return struct.unpack(">i", self.take(4))[0]

    def i16(self):
        return struct.unpack(">h", self.take(2))[0]

    def byte(self):
        return self.take(1)[0]

    def sls(self):
        return self.take(struct.unpack(">H", self.take(2))[0]).decode(errors="replace")

    def blob(self):
        return self.take(max(0, struct.unpack(">h", self.take(2))[0]))

    def rest(self):
        part = self.data[self.at:]
        self.at = len(self.data)
        return part


class Server(socketserver.ThreadingTCPServer):
    daemon_threads = True
    allow_reuse_address = True


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--port", type=int, default=0)
    parser.add_argument("--fault", default="none")
    parser.add_argument("--record", default="")
    parser.add_argument("--encode", action="store_true")
    parser.add_argument("--game-server", action="append")
    parser.add_argument("--launched-joins", action="store_true")
    args = parser.parse_args()
    if args.encode:
        for name, data in reference_encodings().items():
            print(name, data.hex())
        return 0
    server = Server(("127.0.0.1", args.port), Handler)
    server.fault = args.fault
    server.record = args.record
    server.lobby = Lobby()
    server.launched_joins = args.launched_joins
    server.game_servers = []
    for address in args.game_server or ["%s:%d:%d" % GAME_SERVER[:3]]:
        host, port, port2 = address.split(":")
        server.game_servers.append((host, int(port), int(port2), GAME_SERVER[3]))
    print("port %d" % server.server_address[1], flush=True)
    server.serve_forever()
    return 0


if __name__ == "__main__":
    sys.exit(main())
