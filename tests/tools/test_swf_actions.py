"""The SWF writer's action assembler: exact encodings, a disassembler round trip over every
opcode, errors, and the records as Debian's yaswfp (python3-yaswfp) reads them."""

import pathlib
import struct
import sys
import tempfile
import unittest

ROOT = pathlib.Path(__file__).resolve().parents[2]
sys.path.insert(0, str(ROOT / "tools"))

import swf_actions  # noqa: E402
import write_swf  # noqa: E402

try:
    from yaswfp import swfparser  # noqa: E402
except ImportError:
    # The Debian package installs for the system's interpreter only.
    sys.path.append("/usr/lib/python3/dist-packages")
    from yaswfp import swfparser  # noqa: E402

EVERY_FORM = """
constants "x", "why"
start:
push "a;b", 1, -7, 2.5, 1.5f, true, false, null, undefined, r:1, c:0, c:300 ; a comment
if start
jump done
with done
gotoframe 3
gotoframe2 1
storeregister 2
settarget "clip"
gotolabel "label"
waitforframe 1, 2
waitforframe2 4
geturl "page.html", "_blank"
geturl2 0
raw 0x8f "0102"
function2 f(r:1 a, b) regs=3 flags=0x2a {
  push r:1
  return
}
function g(p, q) {
  push "body"
}
done:
"""


class AssemblerTest(unittest.TestCase):
    def test_known_encodings(self):
        cases = [
            ('push "hi"', b"\x96\x04\x00\x00hi\x00"),
            ("push 1, true, r:2, c:1, c:256, null, undefined",
             b"\x96\x10\x00" + b"\x07\x01\x00\x00\x00" + b"\x05\x01" + b"\x04\x02" +
             b"\x08\x01" + b"\x09\x00\x01" + b"\x02" + b"\x03"),
            # Doubles are stored high word first.
            ("push 1.0", b"\x96\x09\x00\x06" + struct.pack("<d", 1.0)[4:] +
             struct.pack("<d", 1.0)[:4]),
            ('constants "a", "bc"', b"\x88\x07\x00\x02\x00a\x00bc\x00"),
            ("l:\nstop\njump l", b"\x07\x99\x02\x00\xfa\xff"),
            ('fscommand "Quit", "now"', b"\x83\x13\x00FSCommand:Quit\x00now\x00"),
            ('call native(1, "two")', b"\x96\x17\x00\x00two\x00\x07\x01\x00\x00\x00"
             b"\x07\x02\x00\x00\x00\x00native\x00\x3d"),
            ("callmethod", b"\x52"),
            ("function2 f(r:1 a) regs=2 flags=0x4 {\nreturn\n}",
             b"\x8e\x0c\x00f\x00\x01\x00\x02\x04\x00\x01a\x00\x01\x00\x3e"),
        ]
        for text, expected in cases:
            with self.subTest(text=text):
                self.assertEqual(swf_actions.assemble(text), expected)

    def test_disassembly_round_trips_every_opcode_and_form(self):
        names = "\n".join(name for name in swf_actions.OPCODES)
        for text in (EVERY_FORM, names):
            records = swf_actions.assemble(text)
            again = swf_actions.disassemble(records)
            self.assertEqual(swf_actions.assemble(again), records, again)
        opcodes = {record[0] for record in [swf_actions.assemble(n) for n in
                                            swf_actions.OPCODES]}
        self.assertEqual(opcodes, set(swf_actions.OPCODES.values()))

    def test_errors(self):
        for text in ("bogus", "jump nowhere", "function f() {\nstop", "}", "stop 3",
                     "push \"open"):
            with self.subTest(text=text), self.assertRaises((swf_actions.AsmError, ValueError)):
                swf_actions.assemble(text)

    def test_actions_file_and_text_reach_the_movie(self):
        with tempfile.TemporaryDirectory() as folder:
            (pathlib.Path(folder) / "frame.as").write_text('push "x"\ntrace\n')
            description = {"version": 8, "tags": [
                {"tag": "DoAction", "actions_file": "frame.as"},
                {"tag": "DoAction", "actions": 'push "x"\ntrace'}, {"tag": "ShowFrame"}]}
            data = write_swf.write_movie(description, pathlib.Path(folder))
            block = b"\x96\x03\x00\x00x\x00\x26\x00"
            self.assertEqual(data.count(block), 2)


class YaswfpCrossCheckTest(unittest.TestCase):
    def test_records_read_by_yaswfp(self):
        text = ('constants "k"\npush "s", 5, true, r:3, c:0\nif 2\nstop\nstop\n'
                'fscommand "Go", "arg"\nfunction2 f(r:1 a, b) regs=4 flags=0x5 {\nreturn\n}')
        with tempfile.TemporaryDirectory() as folder:
            path = pathlib.Path(folder) / "movie.swf"
            path.write_bytes(write_swf.write_movie(
                {"version": 8, "tags": [{"tag": "DoAction", "actions": text},
                                        {"tag": "ShowFrame"}, {"tag": "End"}]},
                pathlib.Path(".")))
            parsed = swfparser.parsefile(str(path))
        actions = [t for t in parsed.tags if t.name == "DoAction"][0].Actions
        names = [a.name for a in actions]
        self.assertEqual(names, ["ActionConstantPool"] + ["ActionPush"] * 5 + [
            "ActionIf", "ActionStop", "ActionStop", "ActionGetURL", "ActionDefineFunction2",
            "ActionReturn"])
        self.assertEqual(actions[0].ConstantPool, ["k"])
        pushes = actions[1:6]
        self.assertEqual([p.Type for p in pushes], [0, 7, 5, 4, 8])
        self.assertEqual((pushes[0].String, pushes[1].Integer, pushes[2].Boolean,
                          pushes[3].RegisterNumber, pushes[4].Constant8), ("s", 5, 1, 3, 0))
        self.assertEqual(actions[6].BranchOffset, 2)
        self.assertEqual((actions[9].UrlString, actions[9].TargetString), ("FSCommand:Go", "arg"))
        function = actions[10]
        self.assertEqual((function.FunctionName, function.RegisterCount, function.CodeSize),
                         ("f", 4, 1))
        self.assertEqual((function.PreloadThisFlag, function.PreloadArgumentsFlag), (1, 1))
        self.assertEqual([(p.Register, p.ParamName) for p in function.Parameters],
                         [(1, "a"), (0, "b")])


if __name__ == "__main__":
    unittest.main()
