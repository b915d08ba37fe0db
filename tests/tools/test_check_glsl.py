"""Tests of check_glsl.py against glslangValidator."""

import pathlib
import sys
import unittest

sys.path.insert(0, str(pathlib.Path(__file__).resolve().parents[2] / "tools"))

import check_glsl  # noqa: E402
from tool_case import ToolCase  # noqa: E402

FRAGMENT = "varying vec4 vColor;\nvoid main()\n{\n    gl_FragColor = vColor;\n}\n"


class CheckGlslTest(ToolCase):
    def run_tool(self, *args):
        return self.run_main(check_glsl.main, *args)

    def test_the_precision_may_come_from_the_config_or_the_defines(self):
        code = self.root / "ColorFS.glsl"
        code.write_text(FRAGMENT)
        config = self.root / "glsl.config"
        config.write_text("precision mediump float;^")
        cases = [
            ([], 1),
            (["--config", config], 0),
            (["--defines", "precision mediump float;"], 0),
        ]
        for options, expected in cases:
            status, errors = self.run_tool(*options, code)
            self.assertEqual(status, expected, (options, errors))
            if expected:
                self.assertIn("ColorFS.glsl", errors)
                self.assertIn("precision", errors)

    def test_files_that_are_no_stage_or_missing_are_named(self):
        unnamed = self.root / "Color.glsl"
        unnamed.write_text(FRAGMENT)
        missing = self.root / "MissingVS.glsl"
        status, errors = self.run_tool("--defines", "precision mediump float;", unnamed, missing)
        self.assertEqual(status, 1)
        self.assertIn("Color.glsl: the name ends in neither", errors)
        self.assertIn("MissingVS.glsl: cannot be read", errors)

    def test_the_version_line_comes_from_the_tool(self):
        code = self.root / "VersionVS.glsl"
        code.write_text("#version 100\nattribute vec4 Vertex;\nvoid main() { gl_Position = Vertex; }\n")
        status, errors = self.run_tool(code)
        self.assertEqual(status, 1, "a file with its own #version line is refused")
        self.assertIn("VersionVS.glsl", errors)


if __name__ == "__main__":
    unittest.main()
