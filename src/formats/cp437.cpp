#include "formats/cp437.h"

#include <algorithm>
#include <array>

#include "formats/utf8.h"

namespace formats {

namespace {

// Bytes 0..31: the PC's graphic symbols (0 shows as a space).
constexpr char32_t Low[32] = {
    0x0020, 0x263A, 0x263B, 0x2665, 0x2666, 0x2663, 0x2660, 0x2022,  //   ☺ ☻ ♥ ♦ ♣ ♠ •
    0x25D8, 0x25CB, 0x25D9, 0x2642, 0x2640, 0x266A, 0x266B, 0x263C,  // ◘ ○ ◙ ♂ ♀ ♪ ♫ ☼
    0x25BA, 0x25C4, 0x2195, 0x203C, 0x00B6, 0x00A7, 0x25AC, 0x21A8,  // ► ◄ ↕ ‼ ¶ § ▬ ↨
    0x2191, 0x2193, 0x2192, 0x2190, 0x221F, 0x2194, 0x25B2, 0x25BC,  // ↑ ↓ → ← ∟ ↔ ▲ ▼
};

// Bytes 127..255 (255, the no-break space, shows as a space).
constexpr char32_t High[129] = {
    0x2302,                                                          // ⌂
    0x00C7, 0x00FC, 0x00E9, 0x00E2, 0x00E4, 0x00E0, 0x00E5, 0x00E7,  // Ç ü é â ä à å ç
    0x00EA, 0x00EB, 0x00E8, 0x00EF, 0x00EE, 0x00EC, 0x00C4, 0x00C5,  // ê ë è ï î ì Ä Å
    0x00C9, 0x00E6, 0x00C6, 0x00F4, 0x00F6, 0x00F2, 0x00FB, 0x00F9,  // É æ Æ ô ö ò û ù
    0x00FF, 0x00D6, 0x00DC, 0x00A2, 0x00A3, 0x00A5, 0x20A7, 0x0192,  // ÿ Ö Ü ¢ £ ¥ ₧ ƒ
    0x00E1, 0x00ED, 0x00F3, 0x00FA, 0x00F1, 0x00D1, 0x00AA, 0x00BA,  // á í ó ú ñ Ñ ª º
    0x00BF, 0x2310, 0x00AC, 0x00BD, 0x00BC, 0x00A1, 0x00AB, 0x00BB,  // ¿ ⌐ ¬ ½ ¼ ¡ « »
    0x2591, 0x2592, 0x2593, 0x2502, 0x2524, 0x2561, 0x2562, 0x2556,  // ░ ▒ ▓ │ ┤ ╡ ╢ ╖
    0x2555, 0x2563, 0x2551, 0x2557, 0x255D, 0x255C, 0x255B, 0x2510,  // ╕ ╣ ║ ╗ ╝ ╜ ╛ ┐
    0x2514, 0x2534, 0x252C, 0x251C, 0x2500, 0x253C, 0x255E, 0x255F,  // └ ┴ ┬ ├ ─ ┼ ╞ ╟
    0x255A, 0x2554, 0x2569, 0x2566, 0x2560, 0x2550, 0x256C, 0x2567,  // ╚ ╔ ╩ ╦ ╠ ═ ╬ ╧
    0x2568, 0x2564, 0x2565, 0x2559, 0x2558, 0x2552, 0x2553, 0x256B,  // ╨ ╤ ╥ ╙ ╘ ╒ ╓ ╫
    0x256A, 0x2518, 0x250C, 0x2588, 0x2584, 0x258C, 0x2590, 0x2580,  // ╪ ┘ ┌ █ ▄ ▌ ▐ ▀
    0x03B1, 0x00DF, 0x0393, 0x03C0, 0x03A3, 0x03C3, 0x00B5, 0x03C4,  // α ß Γ π Σ σ µ τ
    0x03A6, 0x0398, 0x03A9, 0x03B4, 0x221E, 0x03C6, 0x03B5, 0x2229,  // Φ Θ Ω δ ∞ φ ε ∩
    0x2261, 0x00B1, 0x2265, 0x2264, 0x2320, 0x2321, 0x00F7, 0x2248,  // ≡ ± ≥ ≤ ⌠ ⌡ ÷ ≈
    0x00B0, 0x2219, 0x00B7, 0x221A, 0x207F, 0x00B2, 0x25A0, 0x0020,  // ° ∙ · √ ⁿ ² ■
};

constexpr char32_t codePoint(int b) {
    if (b < 32) return Low[b];
    if (b < 127) return static_cast<char32_t>(b);   // plain ASCII
    return High[b - 127];
}

// The whole table encoded once, at compile time.
constexpr std::array<Utf8Bytes, 256> buildTable() {
    std::array<Utf8Bytes, 256> t{};
    for (int b = 0; b < 256; ++b) t[b] = encodeUtf8(codePoint(b));
    return t;
}

constexpr std::array<Utf8Bytes, 256> Table = buildTable();

// The bytes 1..255 by the character of their glyph, for looking a typed
// character up.  Byte 255 is the no-break space here (shown as a plain
// one); byte 0 has no glyph of its own.
struct GlyphByte {
    char32_t character;
    std::uint8_t byte;
};

constexpr std::array<GlyphByte, 255> buildGlyphBytes() {
    std::array<GlyphByte, 255> t{};
    for (int b = 1; b < 256; ++b) t[b - 1] = {b == 255 ? U'\u00A0' : codePoint(b), static_cast<std::uint8_t>(b)};
    std::sort(t.begin(), t.end(), [](const GlyphByte& x, const GlyphByte& y) { return x.character < y.character; });
    return t;
}

constexpr std::array<GlyphByte, 255> GlyphBytes = buildGlyphBytes();

}  // namespace

std::string_view cp437ToUtf8(std::uint8_t b) { return Table[b].view(); }

int cp437ByteOf(char32_t c) {
    auto at = std::lower_bound(GlyphBytes.begin(), GlyphBytes.end(), c,
                               [](const GlyphByte& g, char32_t v) { return g.character < v; });
    return at != GlyphBytes.end() && at->character == c ? at->byte : -1;
}

}  // namespace formats
