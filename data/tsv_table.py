"""The reviewed tables in data/ (errata.tsv, school_list.tsv): tab-separated UTF-8 lines, with
"#" lines and blank lines as comments."""

import sys


def read_rows(path, row_type):
    """Each line of the table as a `row_type` (a namedtuple of the table's columns and `line`,
    the line's number), with where it stands for messages; stops at a line of the wrong width."""
    columns = len(row_type._fields) - 1
    with open(path, encoding="utf-8") as f:
        for number, text in enumerate(f, start=1):
            text = text.rstrip("\n")
            if not text.strip() or text.startswith("#"):
                continue
            fields = text.split("\t")
            where = f"{path}:{number}"
            if len(fields) != columns:
                sys.exit(f"{where}: {len(fields)} columns, {columns} wanted")
            yield row_type(*fields, line=number), where
