/*
 * Packs a level form into a short text code and unpacks it, with one set of rules for both
 * directions. Encode checks the form, writes it as a stream of bits without gaps, adds a checksum
 * and spells the bytes in base64url. Decode undoes these steps in reverse order and checks the
 * resulting form again before handing it over. The stream holds no field names, so writer and
 * reader must take the same fields in the same order and widths. The board checks go from single
 * pieces to links to overlaps, and the last relies on the earlier ones having passed.
 */
#include "Editor/ShareCode.h"

#include <array>
#include <cstdint>
#include <vector>

namespace {

// Writer and reader share these widths. Changing one shifts all the bits after that field, so
// codes already given out would no longer read under the same VERSION.
constexpr int COLOR_BITS = 2, TURN_BITS = 2, KIND_BITS = 4, HALF_BITS = 5, LINK_BITS = 6;
constexpr int CHAPTER_BITS = 4, SIDE_BITS = 4, WALL_BITS = 7, COUNT_BITS = 6, LENGTH_BITS = 4;
constexpr int EVENTS_BITS = 7, TIME_BITS = 16, PLACE_BITS = 9, DURATION_BITS = 8;
// Solve places are tenths of a unit from this many tenths left of (below) the board.
constexpr int PLACE_OFFSET = 100;
constexpr size_t CHECKSUM_BYTES = 4;

constexpr char ALPHABET[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-_";

// The table of the common reflected CRC-32, one entry for each value of a byte, worked out at
// compile time.
constexpr std::array<uint32_t, 256> CrcTable() {
    std::array<uint32_t, 256> t{};
    for (uint32_t i = 0; i < 256; ++i) {
        uint32_t c = i;
        for (int k = 0; k < 8; ++k) c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
        t[i] = c;
    }
    return t;
}

// Standard CRC-32: the text "123456789" gives 0xCBF43926, which is a quick test after a change
// here.
uint32_t Crc32(const uint8_t* data, size_t size) {
    static constexpr std::array<uint32_t, 256> TABLE = CrcTable();
    uint32_t c = 0xFFFFFFFFu;
    for (size_t i = 0; i < size; ++i) c = TABLE[(c ^ data[i]) & 0xFF] ^ (c >> 8);
    return c ^ 0xFFFFFFFFu;
}

// Appends values bit by bit, highest bit first, starting a new byte when the last is full. Unused
// bits of the last byte stay zero, which OnlyPaddingLeft counts on.
class BitWriter {
public:
    // Only the low `bits` bits of `value` are kept, so it must fit. Put(5, 3) and then Put(1, 1)
    // write 1011, leaving one byte 0xB0 and `_used` at 4.
    void Put(uint32_t value, int bits) {
        for (int i = bits - 1; i >= 0; --i) {
            if (_used == 0) bytes.push_back(0);
            if ((value >> i) & 1) bytes.back() |= static_cast<uint8_t>(0x80 >> _used);
            _used = (_used + 1) % 8;
        }
    }
    std::vector<uint8_t> bytes;

private:
    int _used = 0;
};

// Reads what BitWriter wrote. It only points at the bytes, so they must outlive it and stay
// unchanged.
class BitReader {
public:
    BitReader(const uint8_t* data, size_t size) : _data(data), _bits(size * 8) {}
    // False once a read ran past the end; later reads give 0.
    bool ok() const { return _ok; }
    uint32_t Get(int bits) {
        uint32_t v = 0;
        for (int i = 0; i < bits; ++i) {
            // `_at` stops at the end and never passes it, so the subtraction in OnlyPaddingLeft
            // cannot wrap round.
            if (_at >= _bits) {
                _ok = false;
                return 0;
            }
            // Bit 10, for example, is in byte 1 and is shifted down by 5.
            v = (v << 1) | ((_data[_at / 8] >> (7 - _at % 8)) & 1);
            ++_at;
        }
        return v;
    }
    // The bits left after the last read, all zero: the padding of the last byte.
    bool OnlyPaddingLeft() const {
        // The writer pads with 7 bits at most; a whole byte left over means there is data that no
        // field has claimed.
        if (_bits - _at >= 8) return false;
        for (size_t i = _at; i < _bits; ++i)
            if ((_data[i / 8] >> (7 - i % 8)) & 1) return false;
        return true;
    }

private:
    const uint8_t* _data;
    size_t _bits, _at = 0;
    bool _ok = true;
};

// Takes 8 bits in and gives 6 out, without '=' at the end. The single byte 0x01 becomes "AQ": its
// top six bits are 0, and the last two, 01, are moved up to 010000, which is 16. Old bits running
// off the top of `acc` do no harm, as only the lowest few are still to be written.
std::string Base64Url(const std::vector<uint8_t>& bytes) {
    std::string out;
    uint32_t acc = 0;
    int bits = 0;
    for (uint8_t b : bytes) {
        acc = (acc << 8) | b;
        bits += 8;
        while (bits >= 6) {
            bits -= 6;
            out += ALPHABET[(acc >> bits) & 63];
        }
    }
    if (bits > 0) out += ALPHABET[(acc << (6 - bits)) & 63];
    return out;
}

// The inverse of ALPHABET; the two must change together. -1 marks any other character, including a
// space or a line break.
int SextetOf(char c) {
    if (c >= 'A' && c <= 'Z') return c - 'A';
    if (c >= 'a' && c <= 'z') return c - 'a' + 26;
    if (c >= '0' && c <= '9') return c - '0' + 52;
    if (c == '-') return 62;
    if (c == '_') return 63;
    return -1;
}

// False with the reason for text that is not base64url without padding.
bool FromBase64Url(std::string_view text, std::vector<uint8_t>& bytes, std::string& error) {
    // One character left over from the groups of four brings 6 bits, too few for a byte, so no
    // encoder ends that way.
    if (text.size() % 4 == 1) {
        error = "the code has a character too many or too few";
        return false;
    }
    uint32_t acc = 0;
    int bits = 0;
    for (char c : text) {
        int v = SextetOf(c);
        if (v < 0) {
            error = "the code holds a character that no share code has";
            return false;
        }
        acc = (acc << 6) | static_cast<uint32_t>(v);
        bits += 6;
        if (bits >= 8) {
            bits -= 8;
            bytes.push_back(static_cast<uint8_t>(acc >> bits));
        }
    }
    // The bits left over must be zero, as the encoder makes them. "AQ" and "AR" would otherwise
    // both give the byte 0x01; here "AR" leaves a 1 and is refused, so each run of bytes has one
    // spelling.
    if ((acc & ((1u << bits) - 1)) != 0) {
        error = "the code's last character is wrong";
        return false;
    }
    return true;
}

// HasColor and HasTurn decide which fields are in the stream for both WritePiece and ReadPiece, so
// a change to either changes the code's format.
bool HasColor(PieceKind k) {
    return k == PieceKind::Emitter || k == PieceKind::Goal || k == PieceKind::Separator ||
           k == PieceKind::Character;
}
bool HasTurn(PieceKind k) {
    return k == PieceKind::Quarter || k == PieceKind::Half || k == PieceKind::Portal ||
           k == PieceKind::Emitter;
}

// Writes only the fields that the kind uses. An emitter takes 4 + 5 + 5 + 2 + 2 + 1 = 19 bits, a
// portal 22. Links must have been checked before, since -1 has no place in 6 bits.
void WritePiece(BitWriter& w, const LevelPiece& p) {
    w.Put(static_cast<uint32_t>(p.kind), KIND_BITS);
    w.Put(static_cast<uint32_t>(p.x2), HALF_BITS);
    w.Put(static_cast<uint32_t>(p.y2), HALF_BITS);
    if (HasColor(p.kind)) w.Put(static_cast<uint32_t>(p.color), COLOR_BITS);
    if (HasTurn(p.kind)) w.Put(static_cast<uint32_t>(p.turn), TURN_BITS);
    switch (p.kind) {
        case PieceKind::Emitter:
            w.Put(p.flag, 1);
            break;
        case PieceKind::Portal:
            w.Put(static_cast<uint32_t>(p.link), LINK_BITS);
            break;
        case PieceKind::Rail:
            w.Put(p.horizontal, 1);
            w.Put(static_cast<uint32_t>(p.length), LENGTH_BITS);
            break;
        case PieceKind::Slider:
            w.Put(static_cast<uint32_t>(p.link), LINK_BITS);
            w.Put(p.flag, 1);
            break;
        default:
            break;
    }
}

// Mirrors WritePiece field by field. Fields that are not in the stream keep LevelPiece's defaults.
// If the kind's bits give a number from COUNT up, only kind and place are read, and CheckPlace
// refuses the piece later.
LevelPiece ReadPiece(BitReader& r) {
    LevelPiece p;
    p.kind = static_cast<PieceKind>(r.Get(KIND_BITS));
    p.x2 = static_cast<int>(r.Get(HALF_BITS));
    p.y2 = static_cast<int>(r.Get(HALF_BITS));
    if (HasColor(p.kind)) p.color = static_cast<int>(r.Get(COLOR_BITS));
    if (HasTurn(p.kind)) p.turn = static_cast<int>(r.Get(TURN_BITS));
    switch (p.kind) {
        case PieceKind::Emitter:
            p.flag = r.Get(1) != 0;
            break;
        case PieceKind::Portal:
            p.link = static_cast<int>(r.Get(LINK_BITS));
            break;
        case PieceKind::Rail:
            p.horizontal = r.Get(1) != 0;
            p.length = static_cast<int>(r.Get(LENGTH_BITS));
            break;
        case PieceKind::Slider:
            p.link = static_cast<int>(r.Get(LINK_BITS));
            p.flag = r.Get(1) != 0;
            break;
        default:
            break;
    }
    return p;
}

// Whether `value`, once `offset` is added, can be written in `bits` bits. With 9 bits and an
// offset of 100, 411 becomes 511 and fits, while 412 becomes 512 and does not.
bool Fits(int value, int bits, int offset = 0) {
    return value + offset >= 0 && value + offset < (1 << bits);
}

std::string CheckSolve(const std::vector<SolveEvent>& solve) {
    if (solve.size() > static_cast<size_t>(ShareCode::MAX_SOLVE_EVENTS))
        return "the solve has " + std::to_string(solve.size()) + " presses; a code keeps " +
               std::to_string(ShareCode::MAX_SOLVE_EVENTS) + " at most";
    for (const SolveEvent& e : solve) {
        // The end place and the duration count only for a drag, as Encode writes them for no other
        // press.
        bool places = Fits(e.x, PLACE_BITS, PLACE_OFFSET) && Fits(e.y, PLACE_BITS, PLACE_OFFSET) &&
                      (!e.drag || (Fits(e.toX, PLACE_BITS, PLACE_OFFSET) &&
                                   Fits(e.toY, PLACE_BITS, PLACE_OFFSET)));
        if (!Fits(e.time, TIME_BITS) || (e.drag && !Fits(e.duration, DURATION_BITS)) || !places)
            return "a press of the solve is out of the range a code keeps";
    }
    return "";
}

// Which piece stands at each half-unit point, for the overlap check.
class Occupancy {
public:
    // A grid 5 cells wide has the points 0 to 10 across, so a row takes 11 slots. `_width` must
    // stay declared before `_at`, whose size is computed from it.
    Occupancy(int width, int height)
        : _width(2 * width + 1), _at(static_cast<size_t>(_width * (2 * height + 1)), -1) {}
    // Does no range check: CheckPlace must have accepted the place, and for a rail its far end
    // too.
    int& At(int x2, int y2) { return _at[static_cast<size_t>(y2 * _width + x2)]; }

private:
    int _width;
    std::vector<int> _at;
};

// Names a piece for a message, in whole units: x2 of 3 is shown as 1.5.
std::string Where(const LevelPiece& p) {
    auto half = [](int v) { return std::to_string(v / 2) + (v % 2 ? ".5" : ""); };
    return std::string("the ") + ShareCode::KindName(p.kind) + " at (" + half(p.x2) + ", " +
           half(p.y2) + ")";
}

std::string CheckPlace(const LevelForm& f, const LevelPiece& p) {
    if (p.kind >= PieceKind::COUNT) return "a piece of an unknown kind";
    if (p.x2 < 0 || p.y2 < 0 || p.x2 > 2 * f.width || p.y2 > 2 * f.height)
        return Where(p) + " is off the grid";
    // In half units a cell's centre has two odd numbers and the middle of an edge has one. The
    // first cell is at (1, 1) and its right edge at (2, 1); a corner such as (2, 2) is neither and
    // suits no piece.
    bool cell = p.x2 % 2 == 1 && p.y2 % 2 == 1, edge = (p.x2 % 2) != (p.y2 % 2);
    if (ShareCode::OnCell(p.kind) ? !cell : !edge)
        return Where(p) + (ShareCode::OnCell(p.kind) ? " is not on a cell" : " is not on an edge");
    if (p.kind == PieceKind::Rail) {
        // A rail's place is its first cell, and each further cell is two half units on. On a grid
        // 5 wide, a horizontal rail from x2 = 5 with length 3 ends at 9 and fits; length 4 ends at
        // 11, past 10.
        int endX = p.x2 + (p.horizontal ? 2 * (p.length - 1) : 0);
        int endY = p.y2 + (p.horizontal ? 0 : 2 * (p.length - 1));
        if (p.length < 2) return Where(p) + " needs two cells at least";
        if (endX > 2 * f.width || endY > 2 * f.height) return Where(p) + " runs off the grid";
    }
    // Color 0 is white, which only a character may have among the kinds with a color.
    if (HasColor(p.kind) && p.kind != PieceKind::Character && p.color == 0)
        return Where(p) + " cannot be white";
    return "";
}

// The strict form for a finished level: portals come in pairs, and each rail carries one or two
// sliders. `sliders` counts them by the rail's index in the piece list.
std::string CheckLinks(const LevelForm& f) {
    const auto& pieces = f.pieces;
    std::vector<int> sliders(pieces.size(), 0);
    for (size_t i = 0; i < pieces.size(); ++i) {
        const LevelPiece& p = pieces[i];
        if (p.kind != PieceKind::Portal && p.kind != PieceKind::Slider) continue;
        PieceKind wanted = p.kind == PieceKind::Portal ? PieceKind::Portal : PieceKind::Rail;
        // The range tests must stay ahead of the lookup, which would otherwise read outside the
        // list.
        if (p.link < 0 || static_cast<size_t>(p.link) >= pieces.size() ||
            static_cast<size_t>(p.link) == i || pieces[static_cast<size_t>(p.link)].kind != wanted)
            return Where(p) +
                   (wanted == PieceKind::Portal ? " has no other portal" : " is on no rail");
        // If piece 2 leads to 5, piece 5 must lead to 2. This also refuses a third portal that
        // leads to 5.
        if (p.kind == PieceKind::Portal &&
            pieces[static_cast<size_t>(p.link)].link != static_cast<int>(i))
            return Where(p) + " and its partner do not lead to each other";
        if (p.kind == PieceKind::Slider) ++sliders[static_cast<size_t>(p.link)];
    }
    for (size_t i = 0; i < pieces.size(); ++i)
        if (pieces[i].kind == PieceKind::Rail && (sliders[i] < 1 || sliders[i] > 2))
            return Where(pieces[i]) + " takes one or two sliders, not " +
                   std::to_string(sliders[i]);
    return "";
}

// A link that is set leads to a piece of the right kind; an unpaired portal and a rail without
// sliders are a board still being made.
std::string CheckLooseLinks(const LevelForm& f) {
    const auto& pieces = f.pieces;
    for (size_t i = 0; i < pieces.size(); ++i) {
        const LevelPiece& p = pieces[i];
        if (p.kind != PieceKind::Portal && p.kind != PieceKind::Slider) continue;
        // Only a portal may go without a link; a slider with -1 falls through to the refusal
        // below.
        if (p.kind == PieceKind::Portal && p.link == -1) continue;
        PieceKind wanted = p.kind == PieceKind::Portal ? PieceKind::Portal : PieceKind::Rail;
        if (p.link < 0 || static_cast<size_t>(p.link) >= pieces.size() ||
            static_cast<size_t>(p.link) == i || pieces[static_cast<size_t>(p.link)].kind != wanted)
            return Where(p) +
                   (wanted == PieceKind::Portal ? " has no other portal" : " is on no rail");
    }
    return "";
}

// Rails claim their cells, then every other piece its point; a slider must stand on its own
// rail and nothing else may stand on a rail.
std::string CheckOverlaps(const LevelForm& f) {
    // Holds rail indexes only, apart from the other pieces, because a slider and its rail share a
    // point.
    Occupancy at(f.width, f.height);
    for (size_t i = 0; i < f.pieces.size(); ++i) {
        const LevelPiece& p = f.pieces[i];
        if (p.kind != PieceKind::Rail) continue;
        // Claims cell centres only. A rail over (1, 1) and (3, 1) leaves the edge at (2, 1) free
        // for a separator or another edge piece.
        for (int k = 0; k < p.length; ++k) {
            int& slot = at.At(p.x2 + (p.horizontal ? 2 * k : 0), p.y2 + (p.horizontal ? 0 : 2 * k));
            if (slot >= 0) return Where(p) + " crosses another rail";
            slot = static_cast<int>(i);
        }
    }
    Occupancy pieces(f.width, f.height);
    for (size_t i = 0; i < f.pieces.size(); ++i) {
        const LevelPiece& p = f.pieces[i];
        if (p.kind == PieceKind::Rail) continue;
        int rail = at.At(p.x2, p.y2);
        // A slider over no rail finds -1, which differs from its link because the link checks have
        // already refused a negative one.
        if (p.kind == PieceKind::Slider ? rail != p.link : rail >= 0)
            return Where(p) +
                   (p.kind == PieceKind::Slider ? " is not on its rail" : " stands on a rail");
        int& slot = pieces.At(p.x2, p.y2);
        if (slot >= 0) return Where(p) + " stands where another piece stands";
        slot = static_cast<int>(i);
    }
    return "";
}

}  // namespace

// Kinds not listed here count as cell pieces, so a new edge kind has to be added.
bool ShareCode::OnCell(PieceKind kind) {
    return kind != PieceKind::Emitter && kind != PieceKind::Goal && kind != PieceKind::Separator;
}

// The names stand in the order of PieceKind, which indexes them. They are also the "kind" values
// in made level files, so renaming one makes files with the old name unreadable.
const char* ShareCode::KindName(PieceKind kind) {
    static const char* NAMES[] = {"block",     "quarter", "half",   "portal",    "emitter", "goal",
                                  "separator", "rail",    "slider", "character", "spot"};
    return kind < PieceKind::COUNT ? NAMES[static_cast<int>(kind)] : "piece";
}

namespace {
// The board's rules; `whole`: also those a board being made may break for now.
std::string CheckForm(const LevelForm& f, bool whole) {
    // The order matters: the grid's size is settled before anything is measured against it, and
    // places and links before CheckOverlaps, which uses them as indexes and does not test them
    // again.
    if (f.chapter < 1 || f.chapter > ShareCode::MAX_CHAPTER)
        return "the level uses the sounds of no chapter";
    if (f.width < 1 || f.height < 1 || f.width > ShareCode::MAX_SIDE ||
        f.height > ShareCode::MAX_SIDE)
        return "the grid is " + std::to_string(f.width) + " x " + std::to_string(f.height) +
               " cells; a side has 1 to " + std::to_string(ShareCode::MAX_SIDE);
    if (f.pieces.size() > static_cast<size_t>(ShareCode::MAX_PIECES))
        return "the level has " + std::to_string(f.pieces.size()) + " pieces; at most " +
               std::to_string(ShareCode::MAX_PIECES);
    // -1 stands for no first wall note and passes on a grid of any size.
    if (f.wallStart < -1 || f.wallStart >= ShareCode::WallCount(f.width, f.height))
        return "the first wall note is on no wall";
    int emitters = 0, goals = 0;
    for (const LevelPiece& p : f.pieces) {
        if (std::string e = CheckPlace(f, p); !e.empty()) return e;
        emitters += p.kind == PieceKind::Emitter;
        goals += p.kind == PieceKind::Goal;
    }
    if (whole && emitters == 0) return "the level has no emitter";
    if (goals > ShareCode::MAX_GOALS)
        return "the level has " + std::to_string(goals) + " goals; the totem shows three at most";
    if (std::string e = whole ? CheckLinks(f) : CheckLooseLinks(f); !e.empty()) return e;
    return CheckOverlaps(f);
}
}  // namespace

// Leaves the solve unchecked and lets emitters, portal partners and sliders be missing, as Read
// needs for a level without a solve.
std::string ShareCode::CheckBoard(const LevelForm& f) {
    return CheckForm(f, false);
}

// An empty solve passes: only the presses that are there get checked.
std::string ShareCode::Check(const LevelForm& f) {
    if (std::string e = CheckForm(f, true); !e.empty()) return e;
    return CheckSolve(f.solve);
}

// `code` is written only on success, and `error` is empty then. The smallest level, one emitter
// with no wall note and no solve, takes 35 + 19 = 54 bits, so 7 bytes, 11 with the checksum, and
// 15 characters.
bool ShareCode::Encode(const LevelForm& f, std::string& code, std::string& error) {
    error = Check(f);
    if (!error.empty()) return false;
    BitWriter w;
    // Exactly one byte, so that Decode can test it before it reads any bits.
    w.Put(VERSION, 8);
    // Stored less one, so that the 4 bits reach from chapter 1 to 16.
    w.Put(static_cast<uint32_t>(f.chapter - 1), CHAPTER_BITS);
    w.Put(static_cast<uint32_t>(f.width), SIDE_BITS);
    w.Put(static_cast<uint32_t>(f.height), SIDE_BITS);
    w.Put(f.needsAll, 1);
    // One bit says whether a wall number follows, since -1 cannot be written in the unsigned
    // field.
    w.Put(f.wallStart >= 0, 1);
    if (f.wallStart >= 0) w.Put(static_cast<uint32_t>(f.wallStart), WALL_BITS);
    w.Put(static_cast<uint32_t>(f.pieces.size()), COUNT_BITS);
    for (const LevelPiece& p : f.pieces) WritePiece(w, p);
    w.Put(static_cast<uint32_t>(f.solve.size()), EVENTS_BITS);
    for (const SolveEvent& e : f.solve) {
        w.Put(e.drag, 1);
        w.Put(static_cast<uint32_t>(e.time), TIME_BITS);
        w.Put(static_cast<uint32_t>(e.x + PLACE_OFFSET), PLACE_BITS);
        w.Put(static_cast<uint32_t>(e.y + PLACE_OFFSET), PLACE_BITS);
        if (!e.drag) continue;
        w.Put(static_cast<uint32_t>(e.toX + PLACE_OFFSET), PLACE_BITS);
        w.Put(static_cast<uint32_t>(e.toY + PLACE_OFFSET), PLACE_BITS);
        w.Put(static_cast<uint32_t>(e.duration), DURATION_BITS);
    }
    std::vector<uint8_t> bytes = std::move(w.bytes);
    // Covers the version byte and the padding too. The four checksum bytes follow with the highest
    // first, the order in which Decode puts them together.
    uint32_t crc = Crc32(bytes.data(), bytes.size());
    for (int i = 3; i >= 0; --i) bytes.push_back(static_cast<uint8_t>(crc >> (8 * i)));
    code = Base64Url(bytes);
    return true;
}

namespace {

// The level's fields from the bits between the version and the checksum.
bool ReadForm(BitReader& r, LevelForm& f) {
    // Takes the fields in the order Encode puts them, from the chapter on. Values may still break
    // the board's rules here; Decode runs Check on the result.
    f.chapter = static_cast<int>(r.Get(CHAPTER_BITS)) + 1;
    f.width = static_cast<int>(r.Get(SIDE_BITS));
    f.height = static_cast<int>(r.Get(SIDE_BITS));
    f.needsAll = r.Get(1) != 0;
    f.wallStart = r.Get(1) ? static_cast<int>(r.Get(WALL_BITS)) : -1;
    uint32_t pieces = r.Get(COUNT_BITS);
    // Testing ok() ends the loop when the bits run out, whatever count was announced. The last
    // piece may then be partly zeros, but the false returned below makes Decode drop the whole
    // form.
    for (uint32_t i = 0; i < pieces && r.ok(); ++i) f.pieces.push_back(ReadPiece(r));
    uint32_t events = r.Get(EVENTS_BITS);
    for (uint32_t i = 0; i < events && r.ok(); ++i) {
        SolveEvent e;
        e.drag = r.Get(1) != 0;
        e.time = static_cast<int>(r.Get(TIME_BITS));
        e.x = static_cast<int>(r.Get(PLACE_BITS)) - PLACE_OFFSET;
        e.y = static_cast<int>(r.Get(PLACE_BITS)) - PLACE_OFFSET;
        if (e.drag) {
            e.toX = static_cast<int>(r.Get(PLACE_BITS)) - PLACE_OFFSET;
            e.toY = static_cast<int>(r.Get(PLACE_BITS)) - PLACE_OFFSET;
            e.duration = static_cast<int>(r.Get(DURATION_BITS));
        }
        f.solve.push_back(e);
    }
    return r.ok();
}

}  // namespace

bool ShareCode::Decode(std::string_view code, LevelForm& form, std::string& error) {
    if (code.empty()) {
        error = "the code is empty";
        return false;
    }
    // Tested before decoding, so that an overlong text costs no further work.
    if (code.size() > MAX_CODE_LENGTH) {
        error = "the code is " + std::to_string(code.size()) +
                " characters long; a share code has " + std::to_string(MAX_CODE_LENGTH) +
                " at most";
        return false;
    }
    std::vector<uint8_t> bytes;
    if (!FromBase64Url(code, bytes, error)) return false;
    // The least is the version byte and the checksum; with fewer bytes, the subtraction for `body`
    // below could wrap round.
    if (bytes.size() < 1 + CHECKSUM_BYTES) {
        error = "the code is too short to hold a level";
        return false;
    }
    // Comes before the checksum, so that a code of another version is reported as such and not as
    // a typing mistake.
    if (bytes[0] != VERSION) {
        error = "the code is of version " + std::to_string(bytes[0]) +
                "; this game reads version " + std::to_string(VERSION);
        return false;
    }
    size_t body = bytes.size() - CHECKSUM_BYTES;
    uint32_t stored = 0;
    for (size_t i = body; i < bytes.size(); ++i) stored = (stored << 8) | bytes[i];
    if (Crc32(bytes.data(), body) != stored) {
        error = "the code's checksum does not match: a character is wrong, missing or added";
        return false;
    }
    // Starts after the version byte and stops before the checksum, so neither can be taken for
    // level data.
    BitReader r(bytes.data() + 1, body - 1);
    LevelForm read;
    if (!ReadForm(r, read)) {
        error = "the code ends in the middle of its level";
        return false;
    }
    if (!r.OnlyPaddingLeft()) {
        error = "the code holds more than one level";
        return false;
    }
    // A matching checksum shows only that the bytes agree with each other; the level in them may
    // still have, say, a slider on no rail.
    if (std::string e = Check(read); !e.empty()) {
        error = "the code's level cannot be played: " + e;
        return false;
    }
    form = std::move(read);
    error.clear();
    return true;
}
