"""The school list, data/school_list.tsv: the poems of the recommended recitation list in the
appendix of the national curriculum standard for Chinese, in the list's order, and where the
corpus holds each one's text.

Tab-separated, UTF-8; lines starting with "#" and blank lines are comments. Columns:

    band  number  author  title  first  kind  collection  found  last

  band        1-6 or 7-9, the grades of the list's part
  number      the poem's place in the whole list, from 1
  author, title, first
              as the list prints them (its first line in brackets after the title)
  kind        诗, 词 or 曲: what its questions call it
  collection  where its text comes from: tang300, qianjiashi, songci300 (the anthology's
              reviewed text), tang or song (the full Tang or Song poetry), ci (the full Song ci),
              shijing, caocao, nantang, yuanqu; or 无 when the corpus does not hold it
  found       the line that finds it there, as the corpus reads it ("=" for the first line as
              listed); the poem is the one of that author holding the line
  last        the poem's last line as the corpus reads it, where the corpus's poem goes on past
              it ("-" otherwise); "line*2" for its second occurrence after the found line

A poem is searched for by its text, not its title: the corpus often titles it otherwise
(李绅's 悯农 is 古风二首·其二 there). The text taken runs from the found line to the last
line; where the school text differs from the corpus's, the errata table corrects it (bank
xiaoxue-chuzhong).
"""

import collections
import sys

import tsv_table

COLUMNS = ("band", "number", "author", "title", "first", "kind", "collection", "found", "last")
BANDS = ("1-6", "7-9")
ANTHOLOGY_KEYS = {"tang300": "t300", "qianjiashi": "qjs", "songci300": "sc300"}
FULL_KEYS = ("tang", "song", "ci", "shijing", "caocao", "nantang", "yuanqu")
MISSING = "无"

Listed = collections.namedtuple("Listed", COLUMNS + ("line",))


def read_school_list(path):
    rows = []
    for row, where in tsv_table.read_rows(path, Listed):
        if row.band not in BANDS or row.kind not in ("诗", "词", "曲"):
            sys.exit(f"{where}: band {row.band!r} or kind {row.kind!r}")
        if row.collection not in (*ANTHOLOGY_KEYS, *FULL_KEYS, MISSING):
            sys.exit(f"{where}: unknown collection {row.collection!r}")
        if not row.number.isdigit() or int(row.number) != len(rows) + 1:
            sys.exit(f"{where}: poem {row.number!r}, {len(rows) + 1} expected")
        rows.append(row._replace(number=int(row.number)))
    return rows


def shown_title(row, rows):
    """The title as shown: with its first line in brackets when the list holds another poem of
    the same author under the same title (李绅's two 悯农)."""
    twins = [r for r in rows if (r.author, r.title) == (row.author, row.title)]
    return f"{row.title}（{row.first}）" if len(twins) > 1 else row.title


def same_author(listed, corpus):
    return listed.strip("《》") == corpus.strip("《》")


def find_text(row, anthology_poems, full_poems, where):
    """The corpus poem holding the listed poem, and the stretch of its lines the list means:
    (poem, first index, last index)."""
    wanted = row.first if row.found == "=" else row.found
    if row.collection in ANTHOLOGY_KEYS:
        pool = anthology_poems[ANTHOLOGY_KEYS[row.collection]]
    else:
        pool = full_poems[row.collection]
    hits = []
    for poem in pool:
        if not same_author(row.author, poem.corpus_author):
            continue
        texts = [line.text for line in poem.lines]
        if wanted in texts:
            hits.append((-(poem.hits or 0), len(hits), poem, texts.index(wanted)))
    if not hits:
        sys.exit(f"{where}: no poem of {row.author} in {row.collection} has the line {wanted}")
    _, _, poem, start = min(hits)  # the best known of several copies
    texts = [line.text for line in poem.lines]
    end = len(texts) - 1
    if row.last != "-":
        last, _, nth = row.last.partition("*")
        places = [i for i in range(start, len(texts)) if texts[i] == last]
        if len(places) < int(nth or 1):
            sys.exit(f"{where}: {row.last} does not follow {wanted} in {poem.title}")
        end = places[int(nth or 1) - 1]
    return poem, start, end


def stretch_paragraphs(poem, start, end):
    """The text of lines start..end of a poem, with their marks, in its paragraphs."""
    paragraphs, index = [], 0
    for paragraph in poem.paragraphs:
        kept = ""
        for line in paragraph:
            if start <= index <= end:
                kept += line.text + (line.mark or "。")
            index += 1
        if kept:
            paragraphs.append(kept)
    return paragraphs
