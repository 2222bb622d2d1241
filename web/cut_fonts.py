#!/usr/bin/python3
"""Cuts the page's fonts to the characters the game can draw.

The characters are those of the shipped resources (tables, the UI package,
texts) and of the string literals in the code. Every one of them must be in
the text face or the emoji face: a character neither has would draw as a blank
box, so it stops the build instead.

usage: cut_fonts.py SOURCE_DIR OUT_DIR TEXT_FONT[:INDEX] EMOJI_FONT
"""
import re
import sys
from pathlib import Path

from fontTools import subset
from fontTools.ttLib import TTCollection, TTFont

LITERAL = re.compile(r'"((?:[^"\\\n]|\\.)*)"')


def characters(root: Path) -> set[str]:
    chars = {chr(c) for c in range(0x20, 0x7F)}
    for path in sorted((root / "resources").rglob("*")):
        if path.is_file() and path.suffix in {".json", ".txt", ".csv"}:
            chars.update(path.read_text(encoding="utf-8"))
    for folder in ("game", "app", "platform"):
        for path in sorted((root / folder).rglob("*")):
            if path.is_file() and path.suffix in {".cpp", ".h"}:
                for literal in LITERAL.findall(path.read_text(encoding="utf-8")):
                    chars.update(literal)
    # Layout characters are never drawn.
    return {c for c in chars if ord(c) >= 0x20 and c not in "\u200d\ufe0f\ufe0e"}


def open_face(face: str) -> tuple[str, int]:
    file, _, index = face.partition(":")
    return file, int(index or 0)


def load(file: str, index: int) -> TTFont:
    if file.endswith((".ttc", ".otc")):
        return TTCollection(file).fonts[index]
    return TTFont(file)


def cut(file: str, index: int, keep: set[str], out: Path) -> None:
    options = subset.Options()
    options.font_number = index
    options.layout_features = ["*"]
    options.name_IDs = ["*"]
    options.notdef_outline = True
    font = subset.load_font(file, options)
    subsetter = subset.Subsetter(options)
    subsetter.populate(unicodes=[ord(c) for c in keep])
    subsetter.subset(font)
    subset.save_font(font, str(out), options)


def main() -> int:
    root, out_dir = Path(sys.argv[1]), Path(sys.argv[2])
    text_file, text_index = open_face(sys.argv[3])
    emoji_file = sys.argv[4]
    wanted = characters(root)
    text_cmap = load(text_file, text_index).getBestCmap()
    emoji_cmap = load(emoji_file, 0).getBestCmap()
    in_text = {c for c in wanted if ord(c) in text_cmap}
    in_emoji = {c for c in wanted - in_text if ord(c) in emoji_cmap}
    # Emoji sequences draw from the emoji face even where the text face has the base.
    in_emoji |= {c for c in wanted if ord(c) >= 0x2190 and ord(c) in emoji_cmap}
    missing = sorted(wanted - in_text - in_emoji)
    if missing:
        listed = ", ".join(f"U+{ord(c):04X} {c}" for c in missing)
        print(f"cut_fonts: no font has {len(missing)} character(s) the game draws: {listed}", file=sys.stderr)
        return 1
    out_dir.mkdir(parents=True, exist_ok=True)
    cut(text_file, text_index, in_text, out_dir / "text.ttf")
    cut(emoji_file, 0, in_emoji, out_dir / "emoji.ttf")
    print(f"cut_fonts: {len(in_text)} characters in the text face, {len(in_emoji)} in the emoji face")
    return 0


if __name__ == "__main__":
    sys.exit(main())
