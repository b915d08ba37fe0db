"""The ActionScript 3 block writer: number encodings, the assembler and its errors, pool counts
and the overrides that make damaged blocks."""

import pathlib
import struct
import sys
import unittest

ROOT = pathlib.Path(__file__).resolve().parents[2]
sys.path.insert(0, str(ROOT / "tools"))

import swf_abc  # noqa: E402
from swf_records import SwfError  # noqa: E402


class Vu30Test(unittest.TestCase):
    def test_numbers_take_seven_bits_a_byte_lowest_first(self):
        cases = [(0, "00"), (0x7F, "7f"), (0x80, "8001"), (300, "ac02"),
                 (0xFFFFFFFF, "ffffffff0f"), (-1, "ffffffff0f")]
        for value, encoded in cases:
            self.assertEqual(swf_abc.vu30(value).hex(), encoded, value)


class AssembleTest(unittest.TestCase):
    def test_instructions_and_operands(self):
        code = swf_abc.assemble(["getlocal_0", "pushbyte -1", "pushstring 300",
                                 "callpropvoid 2 1", "raw 10 00 00", "returnvoid"])
        self.assertEqual(code.hex(" "), "d0 24 ff 2c ac 02 4f 02 01 10 00 00 47")

    def test_unknown_instructions_and_wrong_operand_counts_are_refused(self):
        for line in (["jump 3"], ["pushstring"], ["getlocal_0 1"]):
            with self.assertRaises(SwfError):
                swf_abc.assemble(line)


class BlockTest(unittest.TestCase):
    def test_pools_count_their_implicit_first_entry(self):
        block = swf_abc.abc_block({"ints": [5], "strings": ["a"]})
        self.assertEqual(struct.unpack_from("<HH", block), (16, 46))
        # ints (2, 5), no uints or doubles, strings (2, "a"), then eight empty counts.
        self.assertEqual(block[4:].hex(" "), "02 05 00 00 02 01 61" + " 00" * 8)

    def test_counts_can_be_overridden_for_damaged_blocks(self):
        block = swf_abc.abc_block({"strings": ["a"], "counts": {"strings": 100}})
        self.assertEqual(block[7:9].hex(" "), "64 01")

    def test_a_method_body_carries_its_code_and_declared_length(self):
        block = swf_abc.abc_block({"methods": [{}], "bodies": [
            {"method": 0, "locals": 1, "code": ["returnvoid"], "code_length": 9}]})
        self.assertEqual(block[-9:].hex(" "), "00 00 01 00 00 09 47 00 00")


if __name__ == "__main__":
    unittest.main()
