"""Reading the runner's PNG screenshots and WAV files in the end-to-end scripts (no libraries
beyond Python's own)."""
import struct
import wave
import zlib


def read_png(path):
    """(width, height, rows): rows of bytearrays of RGB, as the runner writes them."""
    data = open(path, "rb").read()
    pos, idat, w, h = 8, b"", 0, 0
    while pos < len(data):
        n, kind = struct.unpack(">I4s", data[pos:pos + 8])
        body = data[pos + 8:pos + 8 + n]
        if kind == b"IHDR":
            w, h, depth, ctype = struct.unpack(">IIBB", body[:10])
            assert depth == 8 and ctype == 2, "expected 8-bit RGB"
        elif kind == b"IDAT":
            idat += body
        pos += 12 + n
    raw, stride, rows, prev = zlib.decompress(idat), w * 3, [], bytearray(w * 3)
    for y in range(h):
        f, line = raw[y * (stride + 1)], bytearray(raw[y * (stride + 1) + 1:(y + 1) * (stride + 1)])
        for i in range(stride):
            a = line[i - 3] if i >= 3 else 0
            b = prev[i]
            c = prev[i - 3] if i >= 3 else 0
            if f == 1:
                line[i] = (line[i] + a) & 255
            elif f == 2:
                line[i] = (line[i] + b) & 255
            elif f == 3:
                line[i] = (line[i] + (a + b) // 2) & 255
            elif f == 4:
                p = a + b - c
                pa, pb, pc = abs(p - a), abs(p - b), abs(p - c)
                line[i] = (line[i] + (a if pa <= pb and pa <= pc else b if pb <= pc else c)) & 255
        rows.append(line)
        prev = line
    return w, h, rows


def drawn_columns(path):
    """(width, height, the columns where anything but the top-left pixel's colour is drawn)."""
    w, h, rows = read_png(path)
    background = bytes(rows[0][0:3])
    columns = [x for x in range(w) if any(bytes(rows[y][3 * x:3 * x + 3]) != background for y in range(h))]
    return w, h, columns


def has_colour(path, rgb, tolerance=6):
    """Whether some pixel is within `tolerance` of `rgb` in every channel."""
    w, h, rows = read_png(path)
    for row in rows:
        for x in range(0, 3 * w, 3):
            if all(abs(row[x + k] - rgb[k]) <= tolerance for k in range(3)):
                return True
    return False


def wav_peaks(path):
    """(rate, per-frame peak of |sample| over the channels) of a 16-bit WAV."""
    with wave.open(str(path)) as f:
        n, ch, rate = f.getnframes(), f.getnchannels(), f.getframerate()
        data = struct.unpack("<%dh" % (n * ch), f.readframes(n))
    return rate, [max(abs(v) for v in data[i * ch:(i + 1) * ch]) for i in range(n)]
