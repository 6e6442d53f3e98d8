"""The training data (docs/training-data.md): 32-byte records of a position, the search's score
and the game's result. A plain reader (no numpy) and a vectorised decoder into the network's
feature indices for the trainer."""

import os
import struct

RECORD_SIZE = 32
PIECE_CODES = "PNBRQKpnbrqk"
# The padding index of a feature list: a row of zeros in the trainer's first layer.
NO_FEATURE = 768
MAX_PIECES = 32
_RECORD = struct.Struct("<Q16shbBBBH")


class TrainingDataError(ValueError):
    pass


def decode(record: bytes):
    """One record as a dict: pieces [(code, square)], side (0 white, 1 black), score, result,
    fifty, fullmove. Raises TrainingDataError on the faults the engine's reader refuses."""
    occupied, packed, score, result, side, fifty, reserved, fullmove = _RECORD.unpack(record)
    squares = [s for s in range(64) if occupied >> s & 1]
    if len(squares) > MAX_PIECES:
        raise TrainingDataError("more than 32 occupied squares")
    nibbles = [packed[i // 2] >> (4 * (i % 2)) & 0xF for i in range(MAX_PIECES)]
    if any(n >= 12 for n in nibbles[:len(squares)]):
        raise TrainingDataError("a piece code above 11")
    if any(nibbles[len(squares):]):
        raise TrainingDataError("piece codes beyond the occupied squares")
    pieces = list(zip(nibbles, squares))
    codes = [code for code, _ in pieces]
    if codes.count(5) != 1 or codes.count(11) != 1:
        raise TrainingDataError("not one king a side")
    if side > 1 or result not in (-1, 0, 1) or reserved:
        raise TrainingDataError("a side, result or reserved byte out of range")
    return dict(pieces=pieces, side=side, score=score, result=result, fifty=fifty,
                fullmove=fullmove)


def iter_records(path):
    size = os.path.getsize(path)
    if size % RECORD_SIZE:
        raise TrainingDataError(f"{path}: {size % RECORD_SIZE} bytes after the last record")
    with open(path, "rb") as f:
        while True:
            record = f.read(RECORD_SIZE)
            if not record:
                return
            yield decode(record)


def fen(position) -> str:
    board = ["."] * 64
    for code, square in position["pieces"]:
        board[square] = PIECE_CODES[code]
    rows = []
    for rank in range(7, -1, -1):
        row, empty = "", 0
        for file in range(8):
            ch = board[rank * 8 + file]
            if ch == ".":
                empty += 1
                continue
            if empty:
                row += str(empty)
            row += ch
            empty = 0
        rows.append(row + (str(empty) if empty else ""))
    side = "b" if position["side"] else "w"
    return f"{'/'.join(rows)} {side} - - {position['fifty']} {position['fullmove']}"


# The vectorised path for the trainer.
def numpy_dtype():
    import numpy as np
    return np.dtype([("occupied", "<u8"), ("pieces", "u1", 16), ("score", "<i2"),
                     ("result", "i1"), ("side", "u1"), ("fifty", "u1"), ("reserved", "u1"),
                     ("fullmove", "<u2")])


def load(paths):
    """The records of the files as one numpy structured array (each file checked whole)."""
    import numpy as np
    arrays = []
    for path in paths:
        size = os.path.getsize(path)
        if size % RECORD_SIZE:
            raise TrainingDataError(f"{path}: {size % RECORD_SIZE} bytes after the last record")
        arrays.append(np.fromfile(path, dtype=numpy_dtype()))
    return np.concatenate(arrays) if arrays else np.zeros(0, dtype=numpy_dtype())


def features(records):
    """Feature indices of both points of view, [N, 32] each, padded with NO_FEATURE:
    (white, black). The index is (relative colour * 6 + type) * 64 + square, the square turned
    over (^ 56) for Black, as the engine computes it."""
    import numpy as np
    n = len(records)
    shifts = np.arange(64, dtype=np.uint64)
    occupied = ((records["occupied"][:, None] >> shifts) & np.uint64(1)).astype(bool)
    packed = records["pieces"]
    nibbles = np.empty((n, MAX_PIECES), dtype=np.int64)
    nibbles[:, 0::2] = packed & 0xF
    nibbles[:, 1::2] = packed >> 4
    rows, squares = np.nonzero(occupied)
    order = np.cumsum(occupied, axis=1)[rows, squares] - 1
    codes = nibbles[rows, order]
    colour, kind = codes // 6, codes % 6
    white = np.full((n, MAX_PIECES), NO_FEATURE, dtype=np.int64)
    black = np.full((n, MAX_PIECES), NO_FEATURE, dtype=np.int64)
    white[rows, order] = (colour * 6 + kind) * 64 + squares
    black[rows, order] = ((1 - colour) * 6 + kind) * 64 + (squares ^ 56)
    return white, black


def mirrored(features, flips):
    """The feature lists with the rows marked in flips turned over left to right: each
    square's file from a to h and back (square ^ 7), the padding left as it is."""
    out = features.copy()
    rows = flips[:, None] & (features != NO_FEATURE)
    out[rows] ^= 7
    return out
