"""Shared helpers of the data generator: reading the designer sources, writing game tables."""
import os

from . import schema


class SourceError(Exception):
    """A designer source file is malformed; the message names the file and the line."""


def read_rows(path):
    """Reads a designer CSV (UTF-8, '#' comments, first non-comment line = column names).

    Returns a list of dicts (column name -> text), each with '_line' for error messages.
    """
    rows, header = [], None
    with open(path, encoding="utf-8") as f:
        for n, raw in enumerate(f, 1):
            line = raw.rstrip("\r\n")
            if not line.strip() or line.lstrip().startswith("#"):
                continue
            cells = [c.strip() for c in line.split(",")]
            if header is None:
                header = cells
                continue
            if len(cells) != len(header):
                raise SourceError(f"{path}:{n}: {len(cells)} cells, expected {len(header)} "
                                  f"({','.join(header)}); text must not hold an ASCII comma")
            row = dict(zip(header, cells))
            row["_line"] = f"{os.path.basename(path)}:{n}"
            rows.append(row)
    return rows


def to_int(row, key):
    text = row[key]
    try:
        return int(text)
    except ValueError:
        raise SourceError(f"{row['_line']}: column {key} is not a whole number: {text!r}") from None


REWARD_KINDS = {"gem": 1, "life": 2, "bomb": 3, "help": 4, "energy": 5}


def reward_kind(text, where, allow_nothing=False):
    if allow_nothing and text in ("nothing", ""):
        return 6 if text == "nothing" else 0
    if text == "":
        return 0
    if text not in REWARD_KINDS:
        raise SourceError(f"{where}: unknown reward kind {text!r} (gem, life, bomb, help, energy)")
    return REWARD_KINDS[text]


def parse_reward(text, where):
    """'gem:800+bomb:1' -> ((1, 800), (3, 1), (0, 0))."""
    parts = [p for p in text.split("+") if p]
    if not 1 <= len(parts) <= 3:
        raise SourceError(f"{where}: a reward has one to three parts: {text!r}")
    out = []
    for p in parts:
        kind, _, amount = p.partition(":")
        try:
            n = int(amount)
        except ValueError:
            raise SourceError(f"{where}: bad reward part {p!r}") from None
        out.append((reward_kind(kind, where), n))
    while len(out) < 3:
        out.append((0, 0))
    return tuple(out)


def encode_cell(value, where):
    text = str(value)
    if any(c in text for c in ",\r\n"):
        raise SourceError(f"{where}: text {text!r} holds a comma or a line break")
    try:
        return text.encode("gbk")
    except UnicodeEncodeError:
        raise SourceError(f"{where}: text {text!r} has characters outside GBK") from None


def write_table(out_dir, name, rows):
    """Writes Config/<name>.csv: the type row, the column-name row, then the data rows (GBK)."""
    cols = schema.TABLES[name]
    lines = [",".join(k for _, k in cols).encode("ascii"), ",".join(c for c, _ in cols).encode("ascii")]
    for i, row in enumerate(rows):
        if len(row) != len(cols):
            raise SourceError(f"{name}: row {i + 1} has {len(row)} cells, the table has {len(cols)}")
        lines.append(b",".join(encode_cell(v, f"{name} row {i + 1}") for v in row))
    path = os.path.join(out_dir, "Config", name + ".csv")
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "wb") as f:
        f.write(b"\n".join(lines) + b"\n")
