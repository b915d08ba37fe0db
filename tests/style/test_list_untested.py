"""scripts/list_untested.py over a small tree of its own: which sources count as tested at their
mirrored path, the per-folder summary, and a tree it cannot read."""

import pathlib
import subprocess
import sys
import tempfile
import unittest

TOOL = pathlib.Path(__file__).resolve().parents[2] / "scripts" / "list_untested.py"

# (source, tests beside it, listed as untested)
CASES = [
    ("sources/Core/Alpha.cpp", ["tests/sources/Core/AlphaTest.cpp"], False),
    ("sources/Core/Beta.cpp", ["tests/sources/Core/Beta_hubTest.cpp"], False),
    ("sources/Core/Beta_topic.cpp", ["tests/sources/Core/Beta_topicTest.cpp"], False),
    # A longer name is another file's test, not this one's.
    ("sources/Core/Level.cpp", ["tests/sources/Core/LevelConfigTest.cpp"], True),
    ("sources/Core/LevelConfig.cpp", [], False),
    ("sources/Game/Gamma.cpp", ["tests/sources/Core/GammaTest.cpp"], True),
    ("sources/Game/Delta.cpp", ["tests/sources/Game/Delta_runTest.py"], False),
    ("sources/Game/Epsilon.cpp", ["tests/sources/Game/EpsilonBench.cpp"], True),
    ("sources/Game/Zeta.cpp", ["tests/sources/Game/Zeta.py"], True),
    ("lib/Lib/src/part/Eta.cpp", ["tests/lib/Lib/part/EtaTest.cpp"], False),
    ("lib/Lib/src/Theta.cpp", ["tests/lib/Lib/src/ThetaTest.cpp"], False),
    ("lib/Lib/src/Iota.cpp", ["tests/lib/Lib/other/IotaTest.cpp"], True),
    ("platform/src/Kappa.cpp", ["tests/platform/KappaTest.cpp"], False),
    ("tools/fxdbg/Lambda.cpp", [], True),
]


def run(*args):
    return subprocess.run([sys.executable, str(TOOL), *args], capture_output=True, text=True,
                          check=False)


class ListUntestedTest(unittest.TestCase):
    def setUp(self):
        self.folder = tempfile.TemporaryDirectory()
        self.root = pathlib.Path(self.folder.name)
        for source, tests, _ in CASES:
            for path in [source, *tests]:
                (self.root / path).parent.mkdir(parents=True, exist_ok=True)
                (self.root / path).write_text("")
        # A header is not a unit to test.
        (self.root / "sources/Core/Header.h").write_text("")

    def tearDown(self):
        self.folder.cleanup()

    def test_lists_each_source_without_a_test_at_its_mirrored_path(self):
        result = run("--root", str(self.root))
        self.assertEqual(result.returncode, 0, result.stderr)
        expected = sorted(source for source, _, untested in CASES if untested)
        self.assertEqual(sorted(result.stdout.split()), expected)
        tested = len(CASES) - len(expected)
        self.assertEqual(result.stderr,
                         "%d of %d source files have a test at their mirrored path\n" %
                         (tested, len(CASES)))

    def test_the_summary_counts_the_untested_sources_per_top_folder(self):
        result = run("--root", str(self.root), "--summary")
        self.assertEqual(result.returncode, 0, result.stderr)
        counts = {}
        for source, _, untested in CASES:
            if untested:
                key = "/".join(source.split("/")[:2])
                counts[key] = counts.get(key, 0) + 1
        self.assertEqual(result.stdout.splitlines(),
                         ["%5d  %s" % (counts[key], key) for key in sorted(counts)])

    def test_a_tree_without_tests_is_refused_in_one_line(self):
        result = run("--root", str(self.root / "sources"))
        self.assertEqual(result.returncode, 1)
        self.assertEqual(result.stdout, "")
        self.assertEqual(len(result.stderr.splitlines()), 1)
        self.assertIn("has no tests folder", result.stderr)


if __name__ == "__main__":
    unittest.main()
