"""Checks the relative links of the guides: each names a file or folder of the tree, and a link
with a fragment names a heading of the guide it leads to (as the renderer writes its anchor)."""

import pathlib
import re
import subprocess
import unittest

ROOT = pathlib.Path(__file__).resolve().parents[2]
LINK = re.compile(r"\]\(([^)\s]+)\)")
HEADING = re.compile(r"^#+\s+(.*?)\s*$", re.MULTILINE)
CODE_SPAN = re.compile(r"`[^`]*`")


def guides():
    """The Markdown files the repository holds."""
    listed = subprocess.run(["git", "ls-files", "*.md"], cwd=ROOT, capture_output=True,
                            text=True, check=False).stdout.split()
    return [ROOT / name for name in listed] or sorted(ROOT.glob("*.md")) + sorted(
        (ROOT / "docs").glob("*.md"))


def anchor(heading):
    """The anchor a heading gets: lower case, punctuation dropped, spaces as hyphens."""
    text = heading.strip().lower().replace("`", "")
    text = re.sub(r"[^\w\- ]", "", text)
    return text.replace(" ", "-")


def broken_links(guide, text):
    """The relative links of text, the guide at path guide, that lead nowhere, with the reason."""
    text = CODE_SPAN.sub("", text)
    broken = []
    for target in LINK.findall(text):
        if re.match(r"[a-z]+:", target):
            continue
        path, _, fragment = target.partition("#")
        destination = (guide.parent / path).resolve() if path else guide
        if not destination.exists():
            broken.append("%s: no file %s" % (target, destination.relative_to(ROOT)
                                               if destination.is_relative_to(ROOT)
                                               else destination))
            continue
        if fragment and destination.suffix == ".md":
            headings = {anchor(h) for h in HEADING.findall(
                destination.read_text(encoding="utf-8"))}
            if fragment not in headings:
                broken.append("%s: no heading #%s" % (target, fragment))
    return broken


class LinksTest(unittest.TestCase):
    def test_every_relative_link_leads_somewhere(self):
        for guide in guides():
            with self.subTest(guide=guide.relative_to(ROOT).as_posix()):
                self.assertEqual(broken_links(guide, guide.read_text(encoding="utf-8")), [])

    def test_a_link_past_its_folder_or_to_no_heading_is_broken(self):
        probe = ROOT / "docs" / "probe.md"
        cases = (("[a](docs/playing.md)", 1), ("[a](playing.md)", 0),
                 ("[a](playing.md#no-such-heading)", 1), ("[a](../README.md)", 0),
                 ("[a](https://example.invalid/x)", 0), ("`[a](nowhere.md)`", 0))
        for link, expected in cases:
            with self.subTest(link=link):
                self.assertEqual(len(broken_links(probe, link)), expected)


if __name__ == "__main__":
    unittest.main()
