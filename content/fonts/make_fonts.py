#!/usr/bin/python3
"""Cuts the game's fonts down from Debian's Noto packages.

Two steps, so that editing a source file that adds no new character does not redo the fonts:

  make_fonts.py charset --out CHARSET SOURCE...
      Collects every non-ASCII character of the text sources (localization tables, game
      sources, the sample sentences) into CHARSET, one code point per line with the languages
      whose texts use it: a phrase table's text and a sample sentence are in a known language,
      anything else (texts in the game's sources) counts for every language ("*"). The file is
      rewritten only when it changes, so the build (Ninja restats custom commands) skips the
      font step when nothing new appeared.

  make_fonts.py fonts --charset CHARSET --out-dir DIR
      Writes the subset fonts and LICENSES.txt into DIR.

Latin/Cyrillic and Arabic keep whole Unicode blocks (they are small); each CJK face keeps only
the CJK characters of its own language's texts and of the texts of no known language, plus
ASCII, CJK punctuation and the full-width forms, because a full CJK face is about 16 MB. The
renderer sets a text's Han characters in the face of the text's language, so the Japanese face
never draws a character only the Chinese texts use. Layout features are kept (Arabic joining, kerning,
CJK punctuation widths); hinting is dropped, since the glyphs are rendered antialiased.

Run it with /usr/bin/python3: fontTools comes from Debian's python3-fonttools.
"""

import argparse
import concurrent.futures
import json
import os
import sys
import unicodedata

NOTO_DIR = "/usr/share/fonts/truetype/noto"
CJK_DIR = "/usr/share/fonts/opentype/noto"
CORE_COPYRIGHT = "/usr/share/doc/fonts-noto-core/copyright"
CJK_COPYRIGHT = "/usr/share/doc/fonts-noto-cjk/copyright"


def cps(*ranges):
    out = set()
    for first, last in ranges:
        out.update(range(first, last + 1))
    return out


ASCII = cps((0x20, 0x7E))
LATIN_BLOCKS = cps(
    (0x20, 0x7E),  # Basic Latin
    (0xA0, 0xFF),  # Latin-1 Supplement
    (0x100, 0x17F),  # Latin Extended-A
    (0x300, 0x36F),  # combining accents: decomposed é and the like
    (0x400, 0x4FF),  # Cyrillic
    (0x2000, 0x206F),  # General Punctuation
    (0x20A0, 0x20CF),  # currency signs, for store prices
    (0xFFFD, 0xFFFD),  # what the renderer shows for broken UTF-8
)
ARABIC_BLOCKS = cps(
    (0x20, 0x40),  # space, digits and the common punctuation between Arabic words
    (0xA0, 0xA0),
    (0x600, 0x6FF),  # Arabic
    (0x750, 0x77F),  # Arabic Supplement
    (0x200C, 0x200F),  # ZWNJ, ZWJ, LRM, RLM
    (0xFB50, 0xFDFF),  # Presentation Forms-A
    (0xFE70, 0xFEFF),  # Presentation Forms-B
)
CJK_BLOCKS = cps(
    (0x20, 0x7E),  # ASCII: digits and punctuation inside CJK text take the CJK face
    (0x3000, 0x303F),  # CJK Symbols and Punctuation
    (0xFF00, 0xFFEF),  # Halfwidth and Fullwidth Forms
)

# Noto Sans CJK collection: face index of each region, as read from the name table.
CJK_FACES = {"jp": 0, "kr": 1, "sc": 2, "tc": 3}
# The game's language each CJK face is the face of.
CJK_LANGUAGE = {"jp": "Japanese", "kr": "Korean", "sc": "ChineseSimplified",
                "tc": "ChineseTraditional"}
# A character of a text of no known language.
ANY_LANGUAGE = "*"


CJK_RANGES = (
    (0x1100, 0x11FF),  # Hangul Jamo
    (0x2E80, 0x2FDF),  # radicals
    (0x3000, 0x9FFF),  # CJK punctuation, kana, Bopomofo, Hangul compatibility jamo, Han
    (0xA960, 0xA97F),
    (0xAC00, 0xD7FF),  # Hangul syllables
    (0xF900, 0xFAFF),  # compatibility ideographs
    (0xFE30, 0xFE4F),  # compatibility forms
    (0xFF00, 0xFFEF),  # half- and full-width forms
    (0x20000, 0x3FFFF),  # supplementary ideographs
)


def is_cjk_script(cp):
    """Characters the renderer always sets in a CJK face (it mirrors fontFor in
    host/text/TextRenderer.cpp)."""
    return any(first <= cp <= last for first, last in CJK_RANGES)


def is_arabic_script(cp):
    return 0x600 <= cp <= 0x8FF or 0xFB50 <= cp <= 0xFDFF or 0xFE70 <= cp <= 0xFEFF


def is_neutral(cp):
    """Digits, punctuation, symbols and spaces: the renderer sets them in the font of the text
    around them, which may be a CJK face."""
    return unicodedata.category(chr(cp))[0] in "PSNZ"


def font_jobs():
    """(output file name, source file, face index in the source, kind of subset)."""
    jobs = []
    for weight in ("Regular", "Bold"):
        jobs.append((f"NotoSans-{weight}.ttf", f"{NOTO_DIR}/NotoSans-{weight}.ttf", 0, "latin"))
        jobs.append((f"NotoSansArabic-{weight}.ttf", f"{NOTO_DIR}/NotoSansArabic-{weight}.ttf", 0,
                     "arabic"))
        for region, index in CJK_FACES.items():
            jobs.append((f"NotoSansCJK{region}-{weight}.otf", f"{CJK_DIR}/NotoSansCJK-{weight}.ttc",
                         index, "cjk:" + CJK_LANGUAGE[region]))
    return jobs


def output_names():
    return [name for name, _, _, _ in font_jobs()] + ["LICENSES.txt"]


def read_charset(path):
    """Code point -> the set of languages whose texts use it (ANY_LANGUAGE: a text of none)."""
    out = {}
    with open(path, encoding="utf-8") as f:
        for line in f:
            line = line.rstrip("\n")
            if not line.strip() or line.startswith("#"):
                continue
            fields = line.split("\t")
            cp = int(fields[0].split()[0].removeprefix("U+"), 16)
            languages = fields[1].split(",") if len(fields) > 1 and fields[1] else [ANY_LANGUAGE]
            out.setdefault(cp, set()).update(languages)
    return out


def unicodes_for(kind, text_chars, font_cmap):
    if kind == "latin":
        # The blocks, and any other character of the texts this font can show (™, →, ½),
        # except the ones that always go to the Arabic or CJK fonts.
        return LATIN_BLOCKS | {cp for cp in text_chars if cp in font_cmap and not is_cjk_script(cp)
                               and not is_arabic_script(cp)}
    if kind == "arabic":
        return ARABIC_BLOCKS | {cp for cp in text_chars if is_arabic_script(cp) or is_neutral(cp)}
    language = kind.split(":", 1)[1]
    return CJK_BLOCKS | {cp for cp, used in text_chars.items()
                         if (is_cjk_script(cp) and (ANY_LANGUAGE in used or language in used))
                         or (is_neutral(cp) and not is_cjk_script(cp))}


def subset_one(job, text_chars, out_dir):
    from fontTools import subset
    from fontTools.ttLib import TTFont

    name, source, index, kind = job
    font = TTFont(source, fontNumber=index, lazy=True)
    cmap = font.getBestCmap()
    wanted = sorted(cp for cp in unicodes_for(kind, text_chars, cmap) if cp in cmap)
    options = subset.Options()
    options.layout_features = ["*"]
    options.hinting = False
    options.name_IDs = [0, 1, 2, 3, 4, 5, 6, 13, 14]  # keep the copyright and licence fields
    options.notdef_outline = True
    # The renderer never lays text out vertically.
    options.drop_tables += ["vhea", "vmtx", "VORG", "DSIG"]
    subsetter = subset.Subsetter(options)
    subsetter.populate(unicodes=wanted)
    subsetter.subset(font)
    path = os.path.join(out_dir, name)
    tmp = path + ".tmp"
    font.save(tmp)
    os.replace(tmp, path)
    return name, source, index, len(wanted), os.path.getsize(path)


def licence_section(title, copyright_path, files_glob="*"):
    """The copyright lines and licence text of one Debian copyright file."""
    with open(copyright_path, encoding="utf-8") as f:
        paragraphs = f.read().split("\n\n")
    copyright_lines, licence_name, licence_text = [], None, None
    for para in paragraphs:
        fields = parse_paragraph(para)
        if fields.get("Files", "").strip() == files_glob:
            copyright_lines = [l.strip() for l in fields.get("Copyright", "").splitlines() if l.strip()]
            licence_name = fields.get("License", "").split("\n")[0].strip()
    for para in paragraphs:
        fields = parse_paragraph(para)
        if "Files" not in fields and fields.get("License", "").split("\n")[0].strip() == licence_name:
            licence_text = fields["License"].split("\n", 1)[1]
    if not copyright_lines or licence_text is None:
        raise SystemExit(f"make_fonts.py: cannot read the licence of {title} from {copyright_path}")
    body = "\n".join("" if l.strip() == "." else l.strip() for l in licence_text.splitlines())
    return (f"{title}\n{'=' * len(title)}\n\nCopyright:\n" +
            "".join(f"  {l}\n" for l in copyright_lines) +
            f"\nLicence: SIL Open Font License, Version 1.1 ({licence_name})\n\n{body.strip()}\n")


def parse_paragraph(para):
    fields, key = {}, None
    for line in para.splitlines():
        if line.startswith((" ", "\t")) and key:
            fields[key] += "\n" + line
        elif ":" in line:
            key, value = line.split(":", 1)
            fields[key] = value.strip()
    return fields


def write_if_changed(path, text):
    try:
        with open(path, encoding="utf-8") as f:
            if f.read() == text:
                return False
    except FileNotFoundError:
        pass
    os.makedirs(os.path.dirname(os.path.abspath(path)), exist_ok=True)
    tmp = path + ".tmp"
    with open(tmp, "w", encoding="utf-8") as f:
        f.write(text)
    os.replace(tmp, path)
    return True


def phrase_table_texts(data):
    """(language, text) of a phrase table ({"phrases": {name: {language: text}}}), or None when
    the document is not one."""
    phrases = data.get("phrases") if isinstance(data, dict) else None
    if not isinstance(phrases, dict):
        return None
    out = []
    for texts in phrases.values():
        if not isinstance(texts, dict):
            return None
        for language, text in texts.items():
            if not isinstance(text, str):
                return None
            out.append((language, text))
    return out


def sample_texts(text):
    """(language, text) of the sample sentences: a language name, a tab, the text."""
    out = []
    for line in text.splitlines():
        if line.startswith("#") or "\t" not in line:
            continue
        language, sentence = line.split("\t", 1)
        out.append((language.strip(), sentence))
    return out


def json_strings(text):
    try:
        data = json.loads(text)
    except ValueError:
        return ""  # a table being edited: its raw characters are still counted
    out = []

    def walk(value):
        if isinstance(value, str):
            out.append(value)
        elif isinstance(value, list):
            for v in value:
                walk(v)
        elif isinstance(value, dict):
            for k, v in value.items():
                out.append(k)
                walk(v)

    walk(data)
    return "\n".join(out)


def texts_of(source, text):
    """(language, text) pairs of one source; ANY_LANGUAGE where the language is not known."""
    if source.endswith(".json"):
        try:
            tagged = phrase_table_texts(json.loads(text))
        except ValueError:
            tagged = None
        if tagged is not None:
            return tagged
        # Any other table, or one being edited: its raw characters and its strings (\uXXXX
        # escapes are characters too) count for every language.
        return [(ANY_LANGUAGE, text + json_strings(text))]
    if os.path.basename(source) == "sample_texts.txt":
        return sample_texts(text)
    return [(ANY_LANGUAGE, text)]


def command_charset(args):
    chars = {}
    for source in args.sources:
        if not os.path.isfile(source):
            continue  # a folder of texts that does not exist yet
        with open(source, encoding="utf-8", errors="replace") as f:
            text = f.read()
        for language, part in texts_of(source, text):
            for c in part:
                if ord(c) > 0x7E and unicodedata.category(c) != "Cc":
                    chars.setdefault(ord(c), set()).add(language)

    def line(cp):
        shown = f" {chr(cp)}" if unicodedata.category(chr(cp))[0] not in "CZ" else ""
        used = chars[cp]
        languages = ANY_LANGUAGE if ANY_LANGUAGE in used else ",".join(sorted(used))
        return f"U+{cp:04X}{shown}\t{languages}"

    lines = [line(cp) for cp in sorted(chars)]
    text = ("# Characters of the game's texts, made by content/fonts/make_fonts.py charset.\n" +
            "".join(l + "\n" for l in lines))
    write_if_changed(args.out, text)


def command_fonts(args):
    text_chars = read_charset(args.charset)
    os.makedirs(args.out_dir, exist_ok=True)
    jobs = font_jobs()
    workers = min(len(jobs), len(os.sched_getaffinity(0)))  # the cores this process may use
    with concurrent.futures.ProcessPoolExecutor(max_workers=workers) as pool:
        results = list(pool.map(subset_one, jobs, [text_chars] * len(jobs), [args.out_dir] * len(jobs)))
    licences = (
        "Fonts shipped with Velmora\n\n"
        "These fonts are subsets of the Noto fonts as packaged by Debian (fonts-noto-core and\n"
        "fonts-noto-cjk), cut down to the characters the game uses. They are Modified Versions\n"
        "under the SIL Open Font License 1.1; the Noto fonts declare no Reserved Font Name.\n\n"
        "Files:\n" +
        "".join(f"  {name:28} from {os.path.basename(src)} face {index}\n"
                for name, src, index, _, _ in results) + "\n\n" +
        licence_section("Noto Sans, Noto Sans Arabic (fonts-noto-core)", CORE_COPYRIGHT) + "\n\n" +
        licence_section("Noto Sans CJK (fonts-noto-cjk)", CJK_COPYRIGHT))
    write_if_changed(os.path.join(args.out_dir, "LICENSES.txt"), licences)
    total = 0
    for name, src, index, count, size in results:
        total += size
        if args.verbose:
            print(f"{name:28} {count:5} chars {size / 1024:8.1f} KiB  "
                  f"({os.path.basename(src)} face {index})")
    print(f"make_fonts.py: {len(results)} fonts, {total / 1024:.0f} KiB in {args.out_dir}")


def main(argv):
    parser = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    sub = parser.add_subparsers(dest="command", required=True)
    p = sub.add_parser("charset", help="collect the characters of the text sources")
    p.add_argument("--out", required=True)
    p.add_argument("sources", nargs="*")
    p = sub.add_parser("fonts", help="write the subset fonts and their licences")
    p.add_argument("--charset", required=True)
    p.add_argument("--out-dir", required=True)
    p.add_argument("--verbose", action="store_true")
    p = sub.add_parser("outputs", help="print the names of the files the fonts step writes")
    args = parser.parse_args(argv)
    if args.command == "charset":
        command_charset(args)
    elif args.command == "fonts":
        command_fonts(args)
    else:
        print(";".join(output_names()))


if __name__ == "__main__":
    main(sys.argv[1:])
