#!/usr/bin/env -S --block-signal=INT,TERM,HUP python3
"""Writes families of MeasureTool files whose rows a reader may place in more than one layout, and tells, for
each build of import-report given, which files it reads as written, as another table of the family writes the
same bytes (a twin), wrong, or refuses.

Each file is written by one table of its family, and the tool keeps what that table wrote: every row's name and
its values. Whether another table of the same family writes the same bytes with other names or values is found
from the bytes alone, by taking them apart as each table of the family would have written them; no reader is
asked.

The family. A format line of I TABs names the columns: the sample number's (SampleID, or none), the name's
(SAMPLE_NAME, the sample number's too where it comes first), MeasureTool's own colorants RGB_R to CMYK_K, and the
spectrum, nm550 ... It is read two ways: its TABs its indentation, and, where I > 0 and no column is named
SampleID, its last TAB a nameless first column, the sample number's. A row of t TABs stands at k = t, t - 1 or
t - 2 TABs of indentation, the TABs after those empty first fields (an empty sample number, then an empty name);
the rows that begin with as many TABs stand at the same k, every block of the format line included. A table
holds a row where every spectral column holds a number (a field in quotes is text), no more than two numbers
follow the last (values beyond the last name, not read), and each colorant holds a number, nothing, or a
placeholder (n/a or na, #N/A, dashes, question marks, x, a number with %, a number or nothing in quotes, two hex
letters such as ff, in any letter case); a writer never writes a name that the same table holds in
a colorant. At each BEGIN_DATA a block holds up to the NUMBER_OF_SETS given before it.

A file has a twin where another table of the family writes it whole with other names or values, or writes its
rows up to one of them with other names or values there (a reader that takes the rows in turn may be in doubt
at that row). A file with a row cut short has a twin only where a table of the family writes it whole.

Expected: a file whose written reading takes a patch's name that another way reads as the row's name
(docs/measuretool.md, "No patch's name taken") is refused, or read as a twin; a file with no twin is read as written, except one with a row cut short,
which is refused; a file with a twin is read as written, as a twin, or refused. Anything else is read wrong.

The families: spreadsheet copies (8,640 tables, and the same 8,640 with every row one value beyond the format
line's names), rows cut short (1,440 cut off, 12 with an empty last cell), blocks (120), and files written by
hand beside them.

    measuretool-layout-tables.py OUT [--build LABEL=IMPORT_REPORT]... [--examples N] [--show FAMILY/FILE]...

writes the files into OUT/<family>/ and an index OUT/index.tsv (what each was written as, whether it has a twin),
runs each build's import-report over them (its output in OUT/report-<LABEL>-<family>.txt), and prints markdown
tables: per family and build, the files not read as expected by each of the generator's choices with a few of
them, and for every pair of builds each file's result in both. --show prints a file's reading as written and its
whole twins. The tool stops with status 1 where the family's tables do not take a whole file apart into what was
written, or do take a file with a row cut short apart whole (a fault of the generator).
"""

import signal

# INT, TERM and HUP are held back (blocked) until the tool's handlers stand, at the end of this file: by env
# from the first instant, as the first line starts Python, and from here where Python was started by hand.
# One that comes meanwhile then ends the tool as any other does, never as a KeyboardInterrupt amid an import.
HELD = (signal.SIGINT, signal.SIGTERM, signal.SIGHUP)
if __name__ == "__main__":
    signal.pthread_sigmask(signal.SIG_BLOCK, HELD)

import argparse
import itertools
import os
import re
import subprocess
import sys
from collections import Counter, defaultdict

# --- Fields -------------------------------------------------------------------------------------------------

NUMBER = re.compile(r"^[+-]?(\d+\.?\d*|\.\d+)([eE][+-]?\d+)?$")
PLACEHOLDER = re.compile(r'^(n/?a|#n/a|-+|\?+|x|[a-f]{2}|\d+(\.\d*)?%|"\d*(\.\d*)?")$', re.IGNORECASE)
COLORANTS = {"rgbr", "rgbg", "rgbb", "cmykc", "cmykm", "cmyky", "cmykk"}
SPECTRAL = re.compile(r"^nm(\d+)$", re.IGNORECASE)
MAX_BEYOND = 2


def is_number(field):
    return bool(NUMBER.match(field))


def colorant_ok(field):
    return field == "" or is_number(field) or bool(PLACEHOLDER.match(field))


def plain(name):
    return "".join(ch.lower() for ch in name if ch.isalnum())


def row_name(field):
    """A name as written: a field that begins with a quote is the pieces between its first and last quote,
    joined, a doubled quote standing for one; any other the field as it stands."""
    if not field.startswith('"'):
        return field
    last = field.rfind('"')
    if last == 0:
        return ""
    inner = field[1:last]
    return inner.replace('""', '\x00').replace('"', "").replace("\x00", '"')


def take_line(line):
    """Leading TABs counted; blanks at both ends and TABs at the end off; the fields after the TABs."""
    line = line.rstrip("\r\n \t").lstrip(" ")
    tabs = len(line) - len(line.lstrip("\t"))
    rest = line[tabs:]
    return tabs, (rest.split("\t") if rest else [])


# --- Taking a file apart -------------------------------------------------------------------------------------


class Reading:
    """One way of reading a format line: its indentation, its columns before the spectrum, the name's column,
    the colorants' columns and the spectrum's grid."""

    def __init__(self, indent, columns, nameless, grid):
        self.indent = indent
        self.columns = columns
        self.nameless = nameless
        self.before = len(columns)
        self.name_column = next((i for i, c in enumerate(columns) if plain(c) == "samplename"), 1)
        self.colorants = [i for i, c in enumerate(columns) if plain(c) in COLORANTS]
        self.grid = grid  # (start, step, count)


def readings_of(format_line):
    tabs, fields = take_line(format_line)
    n = len(fields)
    while n > 0 and SPECTRAL.match(fields[n - 1]):
        n -= 1
    names, spectral = fields[:n], [int(SPECTRAL.match(f).group(1)) for f in fields[n:]]
    if len(spectral) < 2:
        return []
    step = spectral[1] - spectral[0]
    if step <= 0 or any(w != spectral[0] + i * step for i, w in enumerate(spectral)):
        return []
    grid = (spectral[0], step, len(spectral))
    out = []
    for nameless in (False, True):
        if nameless and (tabs == 0 or any(plain(c) == "sampleid" for c in names)):
            continue
        columns = ([""] if nameless else []) + names
        r = Reading(tabs - (1 if nameless else 0), columns, nameless, grid)
        if r.before >= 2 and r.name_column < r.before:
            out.append(r)
    return out


def hold(row, k, r):
    """The row read at k TABs of indentation in reading r: (name, values, colorant texts, name as written), or
    None where no table of the family writes it so. Names and colorant texts are compared as written: a bare 100
    is a number, never the text "100"."""
    tabs, fields = row
    empties = tabs - k
    if empties < 0 or empties > r.name_column + 1:
        return None
    fields = [""] * empties + fields
    count = r.grid[2]
    if not (r.before + count <= len(fields) <= r.before + count + MAX_BEYOND):
        return None
    if not all(is_number(f) for f in fields[r.before:]):
        return None
    texts = set()
    for c in r.colorants:
        if not colorant_ok(fields[c]):
            return None
        if fields[c] and not is_number(fields[c]):
            texts.add(fields[c])
    values = tuple(float(f) for f in fields[r.before:r.before + count])
    return row_name(fields[r.name_column]), values, texts, fields[r.name_column]


def parse_sections(text):
    """The file's format lines, each with the rows read under it (at each BEGIN_DATA, up to the NUMBER_OF_SETS
    given before it)."""
    lines = text.split("\n")
    sections, sets, i = [], None, 0
    while i < len(lines):
        line = lines[i].rstrip("\r")
        key = take_line(line)[1][:1]
        key = key[0].upper() if key else ""
        if key == "NUMBER_OF_SETS":
            sets = int(take_line(line)[1][1])
        elif key == "BEGIN_DATA_FORMAT":
            sections.append({"format": lines[i + 1].rstrip("\r"), "rows": []})
            i += 1
        elif key == "BEGIN_DATA":
            i += 1
            taken = 0
            while i < len(lines) and line_key(lines[i]) != "END_DATA":
                if sets is None or taken < sets:
                    sections[-1]["rows"].append(take_line(lines[i]))
                taken += 1
                i += 1
        i += 1
    return sections


def line_key(line):
    fields = take_line(line)[1]
    return fields[0].strip().upper() if fields else ""


def section_tables(section, written):
    """For one format line: every whole reading of its rows by a table of the family (a list of rows, each
    (name, grid, values)), and whether a table writes its rows up to one of them with other names or values
    there."""
    rows = section["rows"]
    groups = sorted({t for t, _ in rows})
    whole, prefix = set(), False
    for r in readings_of(section["format"]):
        per_group = [[k for k in (t, t - 1, t - 2) if k >= 0] for t in groups]
        for choice in itertools.product(*per_group):
            k_of = dict(zip(groups, choice))
            names, texts, read, differs = set(), set(), [], False
            for i, row in enumerate(rows):
                h = hold(row, k_of[row[0]], r)
                if h is None:
                    break
                names.add(h[3])
                texts |= h[2]
                if names & texts:
                    break
                got = (h[0], r.grid[:2], h[1])
                read.append(got)
                differs = differs or i >= len(written) or got != written[i]
            # The rows held so far, up to the first this table does not write.
            if differs:
                prefix = True
            if len(read) == len(rows):
                whole.add(tuple(read))
    return whole, prefix


NO_NAME = re.compile(r"^(tbd|n\.a\.|none|n/a|#n/a|-|--|\?|x|ff|na)$", re.IGNORECASE)
UNSET = re.compile(r"^(tbd|n\.a\.|none)$", re.IGNORECASE)
WRITERS_NUMBER = re.compile(r'^("?)[A-Za-z]*\d+\1$')


def patch_name(f):
    """A field that names a patch: a text (no bare number, nothing) that is no TBD, N.A., none or placeholder word."""
    return bool(f) and not is_number(f) and not NO_NAME.match(f)


def patch_name_as_key(f):
    """A patch's name read as a sample number or key: of neither a writer's form (12, "12", A01) nor a key's (a
    digit, no quote, no number)."""
    key_form = '"' not in f and any(ch.isdigit() for ch in f)
    return patch_name(f) and not WRITERS_NUMBER.match(f) and not key_form


def name_moved(text, written_sections):
    """Whether the written reading takes, in some row, a patch's name in RGB_R to CMYK_K, or as the row's sample
    number or a key before its name (one of neither a writer's form nor a key's), while another way of taking the
    row's TABs reads the same field as the row's name and holds the row as a writer writes it: every spectral value
    a number, each of RGB_R to CMYK_K a number, nothing, a placeholder or TBD, N.A., none, and the sample number and
    keys nothing, of a writer's form or the row's name itself; a name taken for a sample number or key counts only
    where that other way's reading has a sample-number column. The one let-off: the same text in the same column
    of every other row of the written reading (docs/measuretool.md, "No patch's name taken"). The reader refuses such
    a file, or reads it as a twin."""
    for section, written in zip(parse_sections(text), written_sections):
        rows, readings = section["rows"], readings_of(section["format"])
        if len(rows) != len(written):
            continue

        def layouts(row):
            return [(r, k) for r in readings for k in (row[0], row[0] - 1, row[0] - 2) if k >= 0]

        def field(row, r, k, column):
            tabs, fields = row
            empties = tabs - k
            at = column - empties
            return fields[at] if 0 <= empties and 0 <= at < len(fields) else ""

        def writers_row(row, r, k):
            tabs, fields = row
            if tabs - k < 0 or len(fields) + tabs - k < r.before + r.grid[2]:
                return False
            if not all(is_number(field(row, r, k, c)) for c in range(r.before, r.before + r.grid[2])):
                return False
            if not all(colorant_ok(field(row, r, k, c)) or UNSET.match(field(row, r, k, c)) for c in r.colorants):
                return False
            name = field(row, r, k, r.name_column)
            for c in range(r.name_column):
                f = field(row, r, k, c)
                if c not in r.colorants and f and not WRITERS_NUMBER.match(f) and f != name:
                    return False
            return True

        # The written layout of each row: one that reads it as written.
        taken = []
        for row, want in zip(rows, written):
            for r, k in layouts(row):
                h = hold(row, k, r)
                if h is not None and (h[0], r.grid[:2], h[1]) == want:
                    taken.append((r, k))
                    break
            else:
                taken.append(None)

        def column_of_one_text(i, r, c, f):
            others = [j for j in range(len(rows)) if j != i]
            return bool(others) and all(taken[j] is not None and taken[j][0].columns[c:c + 1] == r.columns[c:c + 1] and
                                        field(rows[j], taken[j][0], taken[j][1], c) == f for j in others)

        for i, (row, t) in enumerate(zip(rows, taken)):
            if t is None:
                continue
            r, k = t
            for c in range(r.before):
                colorant = c in r.colorants
                if not colorant and c >= r.name_column:
                    continue
                f = field(row, r, k, c)
                if not (patch_name(f) if colorant else patch_name_as_key(f)) or column_of_one_text(i, r, c, f):
                    continue
                for r2, k2 in layouts(row):
                    if (r2, k2) == (r, k) or (not colorant and r2.name_column == 0):
                        continue
                    if c - (row[0] - k) == r2.name_column - (row[0] - k2) and writers_row(row, r2, k2):
                        return True
    return False


def twins_of(text, written_sections):
    """The whole readings of the file by other tables of the family, whether any table differs up to a row, and
    whether the family's tables take the file apart into what its writer wrote (the generator's check of itself:
    so for every whole file, for no file with a row cut short)."""
    sections = parse_sections(text)
    wholes, prefix = [], False
    for s, written in zip(sections, written_sections):
        w, p = section_tables(s, written)
        wholes.append(w)
        prefix = prefix or p
    written_all = tuple(r for s in written_sections for r in s)
    twins, own = set(), False
    for combo in itertools.product(*wholes):
        rows = tuple(r for s in combo for r in s)
        if rows != written_all:
            twins.add(rows)
        else:
            own = True
    return twins, prefix, own


# --- Writing the families ------------------------------------------------------------------------------------


def fmt(x):
    return "%.9g" % x


def shown(rows):
    """What import-report prints of the specimens: name, grid, the first four values and the last."""
    out = []
    for name, (start, step), values in rows:
        n = len(values)
        line = '"%s" %d-%d/%d n=%d' % (name, start, start + step * (n - 1), step, n)
        line += "".join(" " + fmt(v) for v in values[:4])
        if n > 4:
            line += " ... " + fmt(values[-1])
        out.append(line)
    return tuple(out)


class Chart:
    def __init__(self, family, label, what):
        self.family, self.label, self.what = family, label, what
        self.lines = ["LGOROWLENGTH\t1", 'CREATED\t"3/7/2024"']
        self.sections = []  # rows as written: (name, (start, step), values)
        self.colorant_texts = set()
        self.cut = False
        self.dims = {}  # what the generator chose, for the counts by choice

    def format(self, line, sets=None):
        if sets is not None:
            self.lines.append("NUMBER_OF_SETS\t%d" % sets)
        self.lines += ["BEGIN_DATA_FORMAT", line, "END_DATA_FORMAT"]
        self.sections.append([])

    def block(self, rows, sets=None, read=None):
        """rows: (line, name, grid, values, colorant fields); `read` of them are read (all by default)."""
        if sets is not None:
            self.lines.append("NUMBER_OF_SETS\t%d" % sets)
        self.lines.append("BEGIN_DATA")
        for n, (line, name, grid, values, colorants, count) in enumerate(rows):
            self.lines.append(line)
            if read is None or n < read:
                self.sections[-1].append((name, grid, tuple(values)))
                self.colorant_texts |= {c for c in colorants if c and not is_number(c)}
                self.cut = self.cut or len(values) < count
        self.lines.append("END_DATA")

    def text(self):
        return "\n".join(self.lines) + "\n"


def row(tabs, fields, name, grid, values, colorants, count, beyond=(), trailing=""):
    """A row line: tabs, the fields before the spectrum, the values as written and any beyond the last name."""
    parts = list(fields) + [v for v in values] + list(beyond)
    return ("\t" * tabs + "\t".join(parts) + trailing, name, grid, [float(v) for v in values], colorants, count)


CMYK = ["CMYK_C", "CMYK_M", "CMYK_Y", "CMYK_K"]
RGB = ["RGB_R", "RGB_G", "RGB_B"]


def wavelengths(start, end):
    return list(range(start, end + 1, 10))


def format_line(tabs, sample_id, colorants, names, nameless=False):
    cols = (["SampleID"] if sample_id else []) + ["SAMPLE_NAME"] + colorants + ["nm%d" % w for w in names]
    return "\t" * (tabs + (1 if nameless else 0)) + "\t".join(cols)


def spreadsheet_tables():
    """Spreadsheet copies: the format line behind 0-2 TABs, with and without SampleID; the rows behind 0-2 TABs,
    the paper row behind 0-3; n/a, - or 100% in no colorant of the paper row, the first, the second or all; the
    paper row whole, one value short or one beyond, first or last; CMYK and RGB; the rows holding the values the
    format line names, or one beyond (a format line naming one wavelength fewer than the rows hold)."""
    grid_names = wavelengths(550, 570)
    grid = (550, 10)
    texts = [("none", None)] + [(where, word) for word in ("n/a", "-", "100%") for where in ("first", "second", "all")]
    for rows_beyond, kind, ftabs, sid, rtabs, ptabs, (where, word), paper, first in itertools.product(
            (0, 1), ("CMYK", "RGB"), (0, 1, 2), (True, False), (0, 1, 2), (0, 1, 2, 3), texts,
            ("whole", "short", "beyond"), (True, False)):
        colorants = CMYK if kind == "CMYK" else RGB
        family = "spreadsheet-copies" if rows_beyond == 0 else "spreadsheet-copies-rows-one-beyond"
        label = "%s-f%d%s-r%d-p%d-%s%s-%s-%s" % (
            kind, ftabs, "sid" if sid else "", rtabs, ptabs, where,
            "" if word is None else "-" + {"n/a": "na", "-": "dash", "100%": "pct"}[word], paper,
            "first" if first else "last")
        what = ("%s, format line behind %d TABs%s, rows behind %d, paper row behind %d, %s, paper row %s, %s%s"
                % (kind, ftabs, " with SampleID" if sid else " without SampleID", rtabs, ptabs,
                   "no text" if word is None else "%s in %s colorant%s" % (word, where, "s" if where == "all" else ""),
                   paper, "first" if first else "last", ", every row one value beyond" if rows_beyond else ""))
        c = Chart(family, label, what)
        c.dims = {"kind": kind, "format TABs": ftabs, "SampleID": "with" if sid else "without", "rows' TABs": rtabs,
                  "paper row's TABs": ptabs, "text": where if word is None else "%s in %s" % (word, where),
                  "text where": where, "paper row": paper, "paper row at": "first" if first else "last"}
        c.format(format_line(ftabs, sid, colorants, grid_names), sets=4)
        lines = []
        for i in (2, 3, 4):
            col = [str(20 * (i - 1)), "0", "0", "0"] if kind == "CMYK" else [str(51 * (i - 1)), "25", "0"]
            vals = ["0.%d%d" % (i, k + 1) for k in range(3)]
            beyond = ["0.%d4" % i] if rows_beyond else []
            lead = ([str(i)] if sid else []) + ["A%d" % i]
            lines.append(row(rtabs, lead + col, "A%d" % i, grid, vals, col, 3, beyond))
        pcol = ["0"] * 4 if kind == "CMYK" else ["255"] * 3
        if where == "first":
            pcol[0] = word
        elif where == "second":
            pcol[1] = word
        elif where == "all":
            pcol = [word] * len(pcol)
        extra = rows_beyond + (1 if paper == "beyond" else 0) - (1 if paper == "short" else 0)
        pvals = ["0.91", "0.92", "0.93", "0.94", "0.95"]
        values, beyond = (pvals[:3], pvals[3:3 + extra]) if extra >= 0 else (pvals[:3 + extra], [])
        lead = (["1"] if sid else []) + ["Paper"]
        paper_row = row(ptabs, lead + pcol, "Paper", grid, values, pcol, 3, beyond)
        c.block([paper_row] + lines if first else lines + [paper_row])
        yield c


def spreadsheet_hand_cases():
    """Spreadsheet copies written by hand: a 36-value chart under nm380 to nm720, with text in
    every colorant of the paper row or of every row, the paper row last, the format line whole with a stray value,
    and a three-wavelength chart whose paper row stands a TAB deeper with a value beyond."""
    wl35, wl36 = wavelengths(380, 720), wavelengths(380, 730)
    cmyk_rows = [("C100", ["100", "0", "0", "0"], 0.06), ("M100", ["0", "100", "0", "0"], 0.07),
                 ("Y100", ["0", "0", "100", "0"], 0.08), ("K100", ["0", "0", "0", "100"], 0.05)]

    def series(base, n, step=0.02):
        return ["%.3f" % (base + step * k) for k in range(n)]

    def chart(label, what, names, colorants, rows_, paper_last=False, paper_extra=0, row_extra=1):
        c = Chart("spreadsheet-copies-by-hand", label, what)
        c.format(format_line(1, False, colorants, names), sets=len(rows_) + 1)
        count = len(names)
        grid = (names[0], 10)
        built = []
        for name, col, base in rows_:
            v = series(base, count + row_extra)
            built.append(row(1, [name] + col, name, grid, v[:count], col, count, v[count:]))
        pcol = ["n/a"] * len(colorants) if colorants == CMYK else ["ff"] * len(colorants)
        v = series(0.9, count + row_extra + paper_extra, 0.001)
        paper = row(1, ["Paper"] + pcol, "Paper", grid, v[:count], pcol, count, v[count:])
        c.block(built + [paper] if paper_last else [paper] + built)
        return c

    yield chart("spreadsheet-copy-36", "the whole table behind a TAB, no SampleID, nm380 to nm720 over 36 values, "
                "paper row first with n/a in every colorant", wl35, CMYK, cmyk_rows)
    yield chart("spreadsheet-copy-36-na-everywhere", "the same, n/a in every colorant of every row", wl35, CMYK,
                [(n, ["n/a"] * 4, b) for n, _, b in cmyk_rows])
    yield chart("spreadsheet-copy-36-rgb-ff", "RGB, ff in every colorant of every row", wl35, RGB,
                [(n, ["ff"] * 3, b) for n, b in (("Red", 0.06), ("Green", 0.07), ("Blue", 0.08), ("Black", 0.05))])
    yield chart("spreadsheet-copy-36-paper-last", "the first file with the paper row last", wl35, CMYK, cmyk_rows,
                paper_last=True)
    yield chart("spreadsheet-copy-36-whole-format-stray-value", "the format line whole (nm380 to nm730), one stray "
                "value after the paper row's last", wl36, CMYK, cmyk_rows, paper_extra=1, row_extra=0)
    c = Chart("spreadsheet-copies-by-hand", "smaller-case", "nm550 to nm570, rows <TAB>A2, the paper row first a "
              "TAB deeper with one value beyond and n/a in every colorant")
    c.format(format_line(1, False, CMYK, wavelengths(550, 570)), sets=3)
    g = (550, 10)
    c.block([row(2, ["Paper"] + ["n/a"] * 4, "Paper", g, ["0.91", "0.92", "0.93"], ["n/a"] * 4, 3, ["0.94"]),
             row(1, ["A2", "20", "0", "0", "0"], "A2", g, ["0.4", "0.5", "0.6"], [], 3),
             row(1, ["A3", "40", "0", "0", "0"], "A3", g, ["0.41", "0.51", "0.61"], [], 3)])
    yield c


CUT_WORDS = ["N/A", "#N/A", "-", "--", "100%", '"100"', "ff", "?"]
CUT_WORD_LABELS = {"N/A": "NA", "#N/A": "hashNA", "-": "dash", "--": "dashdash", "100%": "pct", '"100"': "q100",
                   "ff": "ff", "?": "qm"}
# The layouts of the cut rows' files: (label, format TABs, SampleID, a nameless column, the rows' TABs).
CUT_LAYOUTS = [("nameless", 0, False, True, 0), ("sid", 0, True, False, 0), ("sid-tab", 1, True, False, 1),
               ("sid-2tabs", 2, True, False, 2)]


def cut_rows_tables():
    """Rows cut short: a paper row missing its last value, cut off (a word in one colorant but the last) or as an
    empty last cell (n/a in CMYK_C), first, second or last among two rows, at the rows' TABs or one or two
    deeper, under four layouts of the format line."""
    grid_names, grid = wavelengths(550, 570), (550, 10)

    def chart(kind, word, at, layout, position, deeper, empty_cell):
        lname, ftabs, sid, nameless, rtabs = layout
        colorants = CMYK if kind == "CMYK" else RGB
        family = "cut-rows-empty-last-cell" if empty_cell else "cut-rows"
        label = "%s-%s-%s%d-%s-p%d-d%d" % (kind, lname, CUT_WORD_LABELS.get(word, "na"), at + 1,
                                           "empty" if empty_cell else "cut", position, deeper)
        what = ("%s, %s format line, %s in colorant %d, paper row %s, %d TABs deeper, its last value %s"
                % (kind, lname, word, at + 1, ("first", "second", "last")[position], deeper,
                   "an empty cell" if empty_cell else "cut off"))
        c = Chart(family, label, what)
        c.dims = {"kind": kind, "layout": lname, "word": word, "colorant": at + 1,
                  "paper row at": ("first", "second", "last")[position], "TABs deeper": deeper}
        c.format(format_line(ftabs, sid, colorants, grid_names, nameless), sets=3)
        rows_ = []
        for i in (2, 3):
            col = [str(20 * (i - 1)), "0", "0", "0"] if kind == "CMYK" else [str(51 * (i - 1)), "51", "25"]
            rows_.append(row(rtabs, [str(i), "A%d" % i] + col, "A%d" % i, grid,
                             ["0.%d%d" % (i, k + 4) for k in range(3)], col, 3))
        pcol = ["0"] * 4 if kind == "CMYK" else ["255"] * 3
        pcol[at] = word
        paper = row(rtabs + deeper, ["1", "Paper"] + pcol, "Paper", grid, ["0.91", "0.92"], pcol, 3,
                    trailing="\t" if empty_cell else "")
        rows_.insert(position, paper)
        c.block(rows_)
        return c

    for kind, layout, position, deeper in itertools.product(("CMYK", "RGB"), CUT_LAYOUTS, (0, 1, 2), (0, 1, 2)):
        for word in CUT_WORDS:
            for at in range(len(CMYK if kind == "CMYK" else RGB) - 1):
                yield chart(kind, word, at, layout, position, deeper, False)
    for layout, position in itertools.product(CUT_LAYOUTS, (0, 1, 2)):
        yield chart("CMYK", "n/a", 0, layout, position, 1, True)


def cut_rows_hand_cases():
    """Rows cut short written by hand: the README's Paper row with its last cell empty, the same in a 36-wavelength
    chart, an RGB row behind a TAB with N/A in RGB_R, and a row with an empty sample number and x in CMYK_M under
    a format line behind two TABs."""
    g = (550, 10)
    c = Chart("cut-rows-by-hand", "readme-paper-empty-cell",
              "the README's Paper row a TAB deeper with its last cell empty")
    c.format("\tSAMPLE_NAME\t" + "\t".join(CMYK) + "\tnm550\tnm560\tnm570", sets=3)
    c.block([row(0, ["2", "A2", "20", "0", "0", "0"], "A2", g, ["0.4", "0.5", "0.6"], [], 3),
             row(1, ["1", "Paper", "n/a", "0", "0", "0"], "Paper", g, ["0.91", "0.92"], ["n/a"], 3, trailing="\t"),
             row(0, ["3", "A3", "40", "0", "0", "0"], "A3", g, ["0.41", "0.51", "0.61"], [], 3)])
    yield c
    names = wavelengths(380, 730)
    c = Chart("cut-rows-by-hand", "paper-730-empty", "a 36-wavelength chart whose paper row's 730 nm cell is empty")
    c.format("\tSAMPLE_NAME\t" + "\t".join(CMYK) + "\t" + "\t".join("nm%d" % w for w in names), sets=3)
    g36 = (380, 10)
    vals = lambda b: ["%.3f" % (b + 0.01 * k) for k in range(36)]
    c.block([row(1, ["1", "Paper", "n/a", "0", "0", "0"], "Paper", g36, vals(0.5)[:35], ["n/a"], 36, trailing="\t"),
             row(0, ["2", "A2", "20", "0", "0", "0"], "A2", g36, vals(0.1), [], 36),
             row(0, ["3", "A3", "40", "0", "0", "0"], "A3", g36, vals(0.2), [], 36)])
    yield c
    c = Chart("cut-rows-by-hand", "rgb-b-na",
              "<TAB>2<TAB>B<TAB>N/A<TAB>51<TAB>25<TAB>0.4<TAB>0.5 under SampleID ... RGB")
    c.format("SampleID\tSAMPLE_NAME\t" + "\t".join(RGB) + "\tnm550\tnm560\tnm570", sets=2)
    c.block([row(0, ["1", "A", "0", "51", "25"], "A", g, ["0.1", "0.2", "0.3"], [], 3),
             row(1, ["2", "B", "N/A", "51", "25"], "B", g, ["0.4", "0.5"], ["N/A"], 3)])
    yield c
    c = Chart("cut-rows-by-hand", "tile-x", "<TAB x3>Tile<TAB>43<TAB>x<TAB>59<TAB>38.2<TAB>0.2<TAB>0.3 under a "
              "CMYK format line behind two TABs with SampleID")
    c.format("\t\tSampleID\tSAMPLE_NAME\t" + "\t".join(CMYK) + "\tnm550\tnm560\tnm570", sets=2)
    c.block([row(2, ["1", "A1", "10", "0", "0", "0"], "A1", g, ["0.1", "0.2", "0.3"], [], 3),
             row(3, ["Tile", "43", "x", "59", "38.2"], "Tile", g, ["0.2", "0.3"], ["x"], 3)])
    yield c


def block_files():
    """Blocks: two or three blocks of two rows under NUMBER_OF_SETS 2 given once or before each block, a second
    format line with its own NUMBER_OF_SETS, five rows under 3, and a chart split into blocks under one
    NUMBER_OF_SETS of the whole."""
    layouts = [("plain", 0, True, False, 0), ("nameless", 0, False, True, 0), ("sid-tab", 1, True, False, 1)]
    shapes = ["2x2-once", "2x2-each", "3x2-once", "3x2-each", "second-format", "5-under-3", "split-2x2-under-4",
              "split-3x2-under-6"]
    for kind, layout, shape, paper in itertools.product(("spectral", "RGB", "CMYK"), layouts, shapes, (False, True)):
        if paper and kind == "spectral":
            continue
        lname, ftabs, sid, nameless, rtabs = layout
        colorants = {"spectral": [], "RGB": RGB, "CMYK": CMYK}[kind]
        label = "%s-%s-%s%s" % (kind, lname, shape, "-paper-na" if paper else "")
        c = Chart("blocks", label, "%s, %s layout, %s%s" % (
            kind, lname, shape, ", first row a paper patch with n/a" if paper else ""))
        c.dims = {"kind": kind, "layout": lname, "shape": shape, "paper row": "n/a" if paper else "none"}
        counter = itertools.count(1)

        def rows_(n, start, first_block=False):
            out = []
            for _ in range(n):
                i = next(counter)
                col = ([str(i * 5 % 101), "0", "0", "0"] if kind == "CMYK" else
                       [str(i * 20 % 256), "0", "0"] if kind == "RGB" else [])
                if paper and first_block and not out:
                    col = ["n/a"] * len(col)
                name = "Paper" if paper and first_block and not out else "S%d" % i
                vals = ["%d.%03d" % (i, k) for k in range(3)]
                out.append(row(rtabs, [str(i), name] + col, name, (start, 10), vals, col, 3))
            return out

        fline = lambda start: format_line(ftabs, sid, colorants, wavelengths(start, start + 20), nameless)
        if shape in ("2x2-once", "3x2-once", "2x2-each", "3x2-each"):
            blocks = 2 if shape.startswith("2") else 3
            each = shape.endswith("each")
            c.format(fline(550), sets=None if each else 2)
            for b in range(blocks):
                c.block(rows_(2, 550, b == 0), sets=2 if each else None)
        elif shape == "second-format":
            c.format(fline(550), sets=2)
            c.block(rows_(2, 550, True))
            c.format(fline(400), sets=2)
            c.block(rows_(2, 400))
        elif shape == "5-under-3":
            c.format(fline(550), sets=3)
            c.block(rows_(5, 550, True), read=3)
        else:
            blocks = 2 if "2x2" in shape else 3
            c.format(fline(550), sets=2 * blocks)
            for b in range(blocks):
                c.block(rows_(2, 550, b == 0))
        yield c


FAMILIES = [spreadsheet_tables, spreadsheet_hand_cases, cut_rows_tables, cut_rows_hand_cases, block_files]

# --- Running the builds --------------------------------------------------------------------------------------


def report_signals_at_default():
    """In import-report's process, between its fork and its exec: the signals that the tool handles at their
    defaults, then let through (they were held back as it was started). One that the caller ignores stays
    ignored."""
    for s in HELD:
        if signal.getsignal(s) != signal.SIG_IGN:
            signal.signal(s, signal.SIG_DFL)
    signal.pthread_sigmask(signal.SIG_UNBLOCK, HELD)


def run_report(command, **options):
    """Runs import-report to its end, as subprocess.run(check=True) does. INT, TERM and HUP are held back while
    it is started, until the process is known here: one that raised out of Popen() once it had forked would
    leave the report running on, unknown, after the tool. Let through once it is known, one ends it with
    the tool."""
    signal.pthread_sigmask(signal.SIG_BLOCK, HELD)
    try:
        process = subprocess.Popen(command, preexec_fn=report_signals_at_default, **options)
    except BaseException:
        signal.pthread_sigmask(signal.SIG_UNBLOCK, HELD)
        raise
    try:
        signal.pthread_sigmask(signal.SIG_UNBLOCK, HELD)
        status = process.wait()
    except BaseException:
        process.kill()
        process.wait()
        raise
    if status != 0:
        raise subprocess.CalledProcessError(status, command)


def run_build(binary, folder, files, report):
    """import-report over the files; each file's outcome: ("refused", message), ("rows", shown lines) or
    ("other", what it printed)."""
    with open(report, "w") as out:
        for at in range(0, len(files), 400):
            run_report([binary] + files[at:at + 400], cwd=folder, stdout=out, stderr=subprocess.DEVNULL,
                       env=dict(os.environ, QT_QPA_PLATFORM="offscreen"))
    outcomes, current, body = {}, None, []

    def close():
        if current is None:
            return
        specimens = [b for b in body if b.startswith('  "')]
        refused = [b for b in body if b.startswith("  refused: ")]
        if refused:
            outcomes[current] = ("refused", refused[0][len("  refused: "):])
        elif body and body[0] == "  as MeasureTool" and len(body) >= 2 and body[1].endswith(" specimens"):
            outcomes[current] = ("rows", tuple(s[2:] for s in specimens))
        else:
            outcomes[current] = ("other", " / ".join(b.strip() for b in body))

    with open(report) as f:
        for line in f.read().split("\n"):
            if line and not line.startswith(" "):
                close()
                current, body = line, []
            elif line:
                body.append(line)
    close()
    return outcomes


def classify(entry, outcome):
    kind, what = outcome
    if kind == "refused":
        return "refused"
    if kind == "rows":
        if what == entry["written"]:
            return "as written"
        if what in entry["twins"]:
            return "as a twin"
    return "wrong"


def expected(entry, result):
    if entry["moved"]:
        return result in ("refused", "as a twin")
    if entry["twin"]:
        return result != "wrong"
    return result == ("refused" if entry["cut"] else "as written")


def summary(outcome, limit=3):
    kind, what = outcome
    if kind != "rows":
        return "%s: %s" % (kind, what)
    more = " ..." if len(what) > limit else ""
    return "%d specimens: %s%s" % (len(what), "; ".join(what[:limit]), more)


RESULTS = ["as written", "as a twin", "wrong", "refused"]


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("out")
    parser.add_argument("--build", action="append", default=[], metavar="LABEL=IMPORT_REPORT")
    parser.add_argument("--examples", type=int, default=3)
    parser.add_argument("--show", action="append", default=[], metavar="FAMILY/FILE",
                        help="print what a file was written as and every whole twin of it")
    args = parser.parse_args()

    entries, by_family, faults = [], defaultdict(list), []
    for make in FAMILIES:
        for c in make():
            folder = os.path.join(args.out, c.family)
            os.makedirs(folder, exist_ok=True)
            name = c.label + ".txt"
            text = c.text()
            with open(os.path.join(folder, name), "w", newline="") as f:
                f.write(text)
            twins, prefix, own = twins_of(text, c.sections)
            if own == c.cut:
                faults.append("%s/%s: the family's tables %s what was written" % (
                    c.family, name, "take apart" if own else "do not take apart"))
            written = shown([r for s in c.sections for r in s])
            twin_shown = {shown(t) for t in twins} - {written}
            entry = {"family": c.family, "file": name, "what": c.what, "cut": c.cut, "written": written,
                     "twins": twin_shown, "twin": bool(twin_shown) if c.cut else bool(twin_shown) or prefix,
                     "whole twin": bool(twin_shown), "colorant texts": c.colorant_texts, "dims": c.dims,
                     "moved": name_moved(text, c.sections),
                     "state": "whole" if twin_shown else "up to a row" if prefix and not c.cut else "none"}
            entries.append(entry)
            by_family[c.family].append(entry)
    with open(os.path.join(args.out, "index.tsv"), "w") as f:
        f.write("family\tfile\tcut\ttwin\twhole twin\twritten\twhat\n")
        for e in entries:
            f.write("%s\t%s\t%s\t%s\t%s\t%s\t%s\n" % (e["family"], e["file"], int(e["cut"]), int(e["twin"]),
                                                     int(e["whole twin"]), " | ".join(e["written"]), e["what"]))

    if faults:
        print("Generator faults: %d\n" % len(faults))
        for f in faults[:10]:
            print("- " + f)
        return 1
    for want in args.show:
        for e in entries:
            if "%s/%s" % (e["family"], e["file"]) == want:
                print("%s (%s): twin %s\n  written: %s" % (want, e["what"], e["state"], "; ".join(e["written"])))
                for t in sorted(e["twins"]):
                    print("  twin:    " + "; ".join(t))
    if args.show:
        return 0
    print("## Families\n")
    print("| Family | Files | a row cut short | with a twin | of them a whole twin |")
    print("|---|---|---|---|---|")
    for family, es in by_family.items():
        print("| %s | %d | %d | %d | %d |" % (family, len(es), sum(e["cut"] for e in es), sum(e["twin"] for e in es),
                                              sum(e["whole twin"] for e in es)))

    builds = []
    for spec in args.build:
        label, binary = spec.split("=", 1)
        outcomes = {}
        for family, es in by_family.items():
            folder = os.path.join(args.out, family)
            got = run_build(os.path.abspath(binary), folder, [e["file"] for e in es],
                            os.path.join(args.out, "report-%s-%s.txt" % (label, family)))
            for e in es:
                outcomes[(family, e["file"])] = got.get(e["file"], ("other", "not reported"))
        builds.append((label, outcomes))

    for label, outcomes in builds:
        print("\n## %s\n" % label)
        for family, es in by_family.items():
            print("### %s: %s\n" % (label, family))
            print("| Files | " + " | ".join(RESULTS) + " | not as expected |")
            print("|---|" + "---|" * (len(RESULTS) + 1))
            for state, cut in itertools.product(("none", "up to a row", "whole"), (False, True)):
                group = [e for e in es if e["state"] == state and e["cut"] == cut]
                if not group:
                    continue
                twin = state != "none"
                counts = Counter(classify(e, outcomes[(family, e["file"])]) for e in group)
                bad = sum(not expected(e, classify(e, outcomes[(family, e["file"])])) for e in group)
                print("| %s, %s (%d) | " % ({"none": "no twin", "up to a row": "a twin up to a row",
                                             "whole": "a whole twin"}[state], "a row cut short" if cut else "whole",
                                            len(group)) + " | ".join(str(counts[r]) for r in RESULTS) + " | %d |" % bad)
            named = [e for e in es if classify(e, outcomes[(family, e["file"])]) == "as a twin" and any(
                s.split('"')[1] in e["colorant texts"] for s in outcomes[(family, e["file"])][1])]
            if named:
                print("\nRead as a twin with a name the written table holds in a colorant: %d" % len(named))
            wrong = [e for e in es if not expected(e, classify(e, outcomes[(family, e["file"])]))]
            # Where the files not read as expected lie among the generator's choices.
            for dim in (es[0]["dims"] if wrong else {}):
                total = Counter(str(e["dims"][dim]) for e in es)
                bad = Counter(str(e["dims"][dim]) for e in wrong)
                print("\nNot as expected by %s: %s" % (dim, ", ".join(
                    "%s %d of %d" % (v, bad[v], total[v]) for v in total)))
            for e in wrong[:args.examples]:
                print("\n- `%s` (%s): written %s; read %s" % (e["file"], e["what"], "; ".join(e["written"][:3]),
                                                            summary(outcomes[(family, e["file"])])))
            print()

    # Every pair of builds: each file's result in both, with and without a twin, and the files whose reading
    # differs between them.
    for (base_label, base), (label, outcomes) in itertools.combinations(builds, 2):
        print("\n## %s against %s\n" % (label, base_label))
        for family, es in by_family.items():
            cells, moved = Counter(), defaultdict(list)
            for e in es:
                key = (family, e["file"])
                cell = (e["state"], e["cut"], classify(e, outcomes[key]), classify(e, base[key]))
                cells[cell] += 1
                if outcomes[key] != base[key]:
                    moved[cell].append(e)
            print("### %s: %s against %s\n" % (family, label, base_label))
            print("| Twin | Row cut short | %s | %s | Files | of them read otherwise |" % (label, base_label))
            print("|---|---|---|---|---|---|")
            order = {"none": 0, "up to a row": 1, "whole": 2}
            for cell in sorted(cells, key=lambda c: (order[c[0]], c[1], RESULTS.index(c[2]), RESULTS.index(c[3]))):
                print("| %s | %s | %s | %s | %d | %d |" % (cell[0], "yes" if cell[1] else "no", cell[2], cell[3],
                                                         cells[cell], len(moved[cell])))
            for cell in sorted(moved, key=lambda c: (order[c[0]], c[1], RESULTS.index(c[2]), RESULTS.index(c[3]))):
                for e in moved[cell][:args.examples]:
                    key = (family, e["file"])
                    print("\n- `%s` (%s): %s reads %s; %s reads %s" % (
                        e["file"], e["what"], base_label, summary(base[key]), label, summary(outcomes[key])))
            print()
    return 0


class EndedBy(BaseException):
    """A signal that ends the tool: raised where the tool stands, so that an import-report that runs is ended
    with it (run_report kills it at any exception), then the tool ends by that signal itself."""


ending = None


def end_by(number, frame):
    # The first signal ends the tool; another, while it ends, changes nothing (two that come together are
    # both handled, the second amid the first one's end).
    global ending
    if ending is None:
        ending = number
        raise EndedBy(number)


if __name__ == "__main__":
    # INT (Ctrl+C), TERM and HUP end the tool by that signal, saying nothing more (no traceback); what the
    # tool has printed so far goes out first. One the caller ignores (nohup's HUP) stays ignored. Held back
    # since the start, they are let through once the handlers stand, and one that came meanwhile is handled
    # then. Once main() has returned they are held again and take their defaults before they are let through:
    # one that comes as the tool ends, or came just before, ends it by its default, and none finds a
    # handler that Python would run amid its own end.
    caught = [s for s in HELD if signal.getsignal(s) != signal.SIG_IGN]
    for s in caught:
        signal.signal(s, end_by)
    status = 0
    try:
        signal.pthread_sigmask(signal.SIG_UNBLOCK, HELD)
        try:
            status = main()
        except SystemExit as done:
            status = done.code
        signal.pthread_sigmask(signal.SIG_BLOCK, HELD)
    except EndedBy:
        pass
    if ending is not None:
        # A second one of the same signal, while what was printed goes out, ends the tool at once.
        signal.signal(ending, signal.SIG_DFL)
        signal.pthread_sigmask(signal.SIG_UNBLOCK, HELD)
        try:
            sys.stdout.flush()
        except OSError:
            pass
        os.kill(os.getpid(), ending)
    for s in caught:
        signal.signal(s, signal.SIG_DFL)
    signal.pthread_sigmask(signal.SIG_UNBLOCK, HELD)
    sys.exit(status)
