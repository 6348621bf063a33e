"""The reviewed errata table, data/errata.tsv: where the corpus departs from the received text of
an anthology poem, the correction a teacher would make, with its reason.

One row per correction, tab-separated, UTF-8; lines starting with "#" and blank lines are
comments. Columns:

    bank  poem  author  title  kind  corpus  received  reason

  bank      tang300, songci300, qianjiashi or xiaoxue-chuzhong (the school list)
  poem      the poem's number in the anthology (its place in the corpus's file, from 1) or
            in the school list
  author, title
            the poem as the corpus names it (Simplified), so that a row can never land on
            another poem when the corpus changes
  kind      误字 (a misprint, a dropped or extra character, a conversion slip),
            断句 (a sentence split in the wrong place), 异文 (a variant reading good editions
            print; the row takes the one school texts use): corpus is a stretch of the poem's
            text, punctuation included, found exactly once (paragraph breaks are not part of
            it), and received replaces it; 衍文 (text that is not part of the poem, such as
            the next poem of a series run into it): received is "（删去）";
            作者: corpus is the corpus's author name, received the whole name;
            题目 (the title the anthology prints) and 序号 (a poem of a series numbered as in
            its source): corpus is the corpus's title, received the title to show;
            重出 (the poem again, under another author): the copy to leave out, corpus its
            author, received the author the anthology's standard editions give, whose copy
            stays; 异本 (the corpus holds another version of the whole poem than the one the
            anthology prints): the poem is left out, corpus and received give one stretch
            where the two versions differ, corpus as found in the poem's text.
  reason    why, in a few words of Chinese

A row that no longer matches the corpus (another poem at that number, a stretch of text not
found, or found twice) stops the generator with the row's line number, so that a new corpus
version cannot silently undo a correction.
"""

import collections
import sys

import tsv_table

BANKS = {"tang300": "t300", "songci300": "sc300", "qianjiashi": "qjs",
         "xiaoxue-chuzhong": "school"}
TEXT_KINDS = ("误字", "断句", "异文", "衍文")
DELETED = "（删去）"  # the received reading of 衍文: the stretch is not part of the poem
KINDS = TEXT_KINDS + ("作者", "题目", "序号", "重出", "异本")
COLUMNS = ("bank", "poem", "author", "title", "kind", "corpus", "received", "reason")

Row = collections.namedtuple("Row", COLUMNS + ("line",))


def read_errata(path):
    """The rows of the table, each checked for shape; stops at the first malformed line."""
    rows = []
    for row, where in tsv_table.read_rows(path, Row):
        if row.bank not in BANKS:
            sys.exit(f"{where}: unknown bank {row.bank!r}")
        if not row.poem.isdigit() or int(row.poem) < 1:
            sys.exit(f"{where}: poem number {row.poem!r}")
        if row.kind not in KINDS:
            sys.exit(f"{where}: unknown kind {row.kind!r}")
        if not (row.corpus and row.received and row.reason) or row.corpus == row.received:
            sys.exit(f"{where}: a row needs both readings, different, and a reason")
        rows.append(row._replace(poem=int(row.poem)))
    return rows


def replace_once(paragraphs, old, new, where):
    """The paragraphs with the one occurrence of `old` replaced by `new`. `old` may run across a
    paragraph break; the paragraphs it touches then become one."""
    joined = "".join(paragraphs)
    start = joined.find(old)
    if start < 0:
        sys.exit(f"{where}: {old!r} is not in the poem's text")
    if joined.find(old, start + 1) >= 0:
        sys.exit(f"{where}: {old!r} occurs more than once in the poem's text")
    end = start + len(old)
    offset, first, last = 0, None, None
    for index, paragraph in enumerate(paragraphs):
        if first is None and start < offset + len(paragraph):
            first, first_offset = index, offset
        if end <= offset + len(paragraph):
            last = index
            break
        offset += len(paragraph)
    merged = "".join(paragraphs[first:last + 1])
    local = start - first_offset
    merged = merged[:local] + new + merged[local + len(old):]
    return paragraphs[:first] + [merged] + paragraphs[last + 1:]


class Applied:
    """What the table did to the anthologies: the poems it leaves out (with the row's reason),
    and how many rows of each kind it applied."""

    def __init__(self):
        self.left_out = {}  # id(poem) -> reason
        self.other_versions = set()  # id(poem) of the poems left out as another version (异本)
        self.kinds = collections.Counter()

    def add(self, other):
        self.left_out.update(other.left_out)
        self.other_versions |= other.other_versions
        self.kinds.update(other.kinds)


def apply_errata(rows, poems_by_bank, path):
    """Applies the rows to the anthology poems, given per bank in the anthology's order. Each
    poem's author and title are compared as the corpus gives them, before any row changes them."""
    applied = Applied()
    identity = {id(p): (p.author, p.title) for poems in poems_by_bank.values() for p in poems}
    for row in rows:
        where = f"{path}:{row.line}"
        poems = poems_by_bank[BANKS[row.bank]]
        if row.poem > len(poems):
            sys.exit(f"{where}: {row.bank} has no poem {row.poem}")
        poem = poems[row.poem - 1]
        if identity[id(poem)] != (row.author, row.title):
            author, title = identity[id(poem)]
            sys.exit(f"{where}: poem {row.poem} of {row.bank} is {author}《{title}》 in the "
                     f"corpus, not {row.author}《{row.title}》")
        if row.kind in TEXT_KINDS:
            before = {line.text for line in poem.lines}
            received = "" if row.kind == "衍文" else row.received
            if (row.received == DELETED) != (row.kind == "衍文"):
                sys.exit(f"{where}: only a row of kind 衍文 deletes, and it reads {DELETED}")
            poem.set_paragraphs(replace_once(poem.paragraph_texts, row.corpus, received, where))
            poem.reviewed_lines |= {line.text for line in poem.lines} - before
        elif row.kind == "作者":
            if poem.author != row.corpus:
                sys.exit(f"{where}: the poem's author is {poem.author}, not {row.corpus}")
            poem.author = row.received
        elif row.kind in ("题目", "序号"):
            if poem.title != row.corpus:
                sys.exit(f"{where}: the poem's title is {poem.title}, not {row.corpus}")
            poem.title = row.received
        elif row.kind == "重出":
            if poem.author != row.corpus:
                sys.exit(f"{where}: the poem's author is {poem.author}, not {row.corpus}")
            applied.left_out[id(poem)] = row.reason
            poem.author = row.received
        else:  # 异本
            replace_once(poem.paragraph_texts, row.corpus, row.received, where)
            applied.left_out[id(poem)] = row.reason
            applied.other_versions.add(id(poem))
        applied.kinds[row.kind] += 1
    return applied
