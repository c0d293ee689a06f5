#!/usr/bin/python3
"""Writes a copy of a hunspell dictionary (SOURCE.aff and SOURCE.dic) that the web engine's
converter reads as hunspell itself reads the original:

  prepare_dictionary.py SOURCE WORK_STEM     writes WORK_STEM.aff and WORK_STEM.dic

The converter only knows a command by the keyword and one space ("SET UTF-8", "PFX A Y 1"), where
hunspell takes any blanks. Debian's Arabic file separates them with tabs: the converter then reads
the words as Latin-1 (SET unseen) and files each affix class's header line apart from its
entries, and nothing of the dictionary matches. Every line's blanks become single spaces here.

IGNORE (characters hunspell drops from a word before it looks it up, in Arabic the short vowel
marks and the tatweel) stops the converter, because the dictionary's own words would have to be
stored without them. They are taken out of the words and the affixes here, so the engine's
hunspell, which keeps the command from the converted file and drops the characters from the
words it checks, finds a fully vowelled word as it finds the plain one. The command is written
with a tab after its keyword, the one form the converter passes on without reading it.
"""
import sys


def read_lines(path):
    with open(path, encoding="utf-8", newline="") as f:
        return f.read().splitlines()


def without(text, ignored):
    return "".join(c for c in text if c not in ignored)


def affix_line(fields, ignored):
    # PFX/SFX flag strip add[/classes] condition [morphology...]: the header line has a Y/N in
    # the third place and is left as it is.
    if len(fields) < 5 or fields[2] in ("Y", "N"):
        return fields
    strip, add, condition = fields[2], fields[3], fields[4]
    strip = without(strip, ignored) or "0"
    word, slash, classes = add.partition("/")
    word = without(word, ignored) or "0"
    condition = without(condition, ignored)
    if condition in ("", "[]", "[^]"):
        condition = "."
    return fields[:2] + [strip, word + slash + classes, condition] + fields[5:]


def prepare_affixes(lines):
    ignored = ""
    out = []
    for line in lines:
        fields = line.split()
        if not fields or fields[0].startswith("#"):
            out.append(line)
            continue
        if fields[0] == "IGNORE" and len(fields) > 1:
            ignored = fields[1]
            continue
        out.append(fields)
    result = []
    for item in out:
        if isinstance(item, str):
            result.append(item)
            continue
        if item[0] in ("PFX", "SFX"):
            item = affix_line(item, ignored)
        result.append(" ".join(item))
    if ignored:
        result.append("IGNORE\t" + ignored)
    return result, ignored


def prepare_words(lines, ignored):
    if not ignored:
        return lines
    out = lines[:1]
    for line in lines[1:]:
        # word[/flags][<tab>morphology]: only the word itself loses the characters.
        end = len(line)
        for mark in ("/", "\t"):
            at = line.find(mark, 1)
            if at != -1:
                end = min(end, at)
        word = without(line[:end], ignored)
        out.append(word + line[end:] if word else line)
    return out


def main():
    source, stem = sys.argv[1], sys.argv[2]
    affixes, ignored = prepare_affixes(read_lines(source + ".aff"))
    words = prepare_words(read_lines(source + ".dic"), ignored)
    for suffix, lines in ((".aff", affixes), (".dic", words)):
        with open(stem + suffix, "w", encoding="utf-8", newline="\n") as f:
            f.write("\n".join(lines) + "\n")


main()
