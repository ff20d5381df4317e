/*
 * Converts between Windows-1251 bytes and Qt strings, folds the case of such bytes, and decodes
 * names that may be in either encoding. Decoding indexes kHighHalf directly, while encoding
 * searches kReverse, which is built from the same table at compile time, so the two directions
 * cannot drift apart. Lowercasing works on bytes through its own 256-entry table.
 */
#include "platform/cp1251.h"

#include <QStringDecoder>
#include <algorithm>
#include <array>
#include <cstdint>
#include <utility>

namespace {

// 0x80-0xFF. 0xC0-0xFF are U+0410-U+044F in order.
constexpr std::array<char16_t, 128> kHighHalf = {
    0x0402, 0x0403, 0x201A, 0x0453, 0x201E, 0x2026, 0x2020, 0x2021, // 80
    0x20AC, 0x2030, 0x0409, 0x2039, 0x040A, 0x040C, 0x040B, 0x040F, // 88
    0x0452, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014, // 90
    0x0098, 0x2122, 0x0459, 0x203A, 0x045A, 0x045C, 0x045B, 0x045F, // 98
    0x00A0, 0x040E, 0x045E, 0x0408, 0x00A4, 0x0490, 0x00A6, 0x00A7, // A0
    0x0401, 0x00A9, 0x0404, 0x00AB, 0x00AC, 0x00AD, 0x00AE, 0x0407, // A8
    0x00B0, 0x00B1, 0x0406, 0x0456, 0x0491, 0x00B5, 0x00B6, 0x00B7, // B0
    0x0451, 0x2116, 0x0454, 0x00BB, 0x0458, 0x0405, 0x0455, 0x0457, // B8
    0x0410, 0x0411, 0x0412, 0x0413, 0x0414, 0x0415, 0x0416, 0x0417, // C0
    0x0418, 0x0419, 0x041A, 0x041B, 0x041C, 0x041D, 0x041E, 0x041F, // C8
    0x0420, 0x0421, 0x0422, 0x0423, 0x0424, 0x0425, 0x0426, 0x0427, // D0
    0x0428, 0x0429, 0x042A, 0x042B, 0x042C, 0x042D, 0x042E, 0x042F, // D8
    0x0430, 0x0431, 0x0432, 0x0433, 0x0434, 0x0435, 0x0436, 0x0437, // E0
    0x0438, 0x0439, 0x043A, 0x043B, 0x043C, 0x043D, 0x043E, 0x043F, // E8
    0x0440, 0x0441, 0x0442, 0x0443, 0x0444, 0x0445, 0x0446, 0x0447, // F0
    0x0448, 0x0449, 0x044A, 0x044B, 0x044C, 0x044D, 0x044E, 0x044F, // F8
};

using ReverseEntry = std::pair<char16_t, uint8_t>;

// Pairs each character of the high half with its byte, so 0x20AC at index 8 becomes {0x20AC,
// 0x88}.
constexpr std::array<ReverseEntry, 128> makeReverse() {
    std::array<ReverseEntry, 128> result{};
    for (size_t i = 0; i < kHighHalf.size(); ++i)
        result[i] = {kHighHalf[i], static_cast<uint8_t>(0x80 + i)};
    // Pairs compare by character first, which gives the order that the binary search in encodeChar
    // relies on.
    std::sort(result.begin(), result.end());
    return result;
}

constexpr std::array<ReverseEntry, 128> kReverse = makeReverse();

// Returns -1 for characters without a byte.
int encodeChar(char16_t ACode) {
    // ASCII has the same value in both encodings and is not in kReverse.
    if (ACode < 0x80)
        return ACode;
    // This run is contiguous in both encodings, so an offset replaces the search: 0x0416 gives
    // 0xC0 + 6 = 0xC6.
    if (ACode >= 0x0410 && ACode <= 0x044F)
        return 0xC0 + (ACode - 0x0410);
    const auto it = std::lower_bound(kReverse.begin(), kReverse.end(), ACode,
                                     [](const ReverseEntry& e, char16_t c) { return e.first < c; });
    // The search stops at the first entry not below ACode, so equality must still be checked:
    // 0x20AD lands on 0x2116 and has no byte.
    if (it != kReverse.end() && it->first == ACode)
        return it->second;
    return -1;
}

// The capitals of 0x80-0xBF with their small letters; 0xC0-0xDF fold by adding 0x20.
constexpr std::array<std::pair<uint8_t, uint8_t>, 15> kHighCapitals = {{
    {0x80, 0x90},
    {0x81, 0x83},
    {0x8A, 0x9A},
    {0x8C, 0x9C},
    {0x8D, 0x9D},
    {0x8E, 0x9E},
    {0x8F, 0x9F},
    {0xA1, 0xA2},
    {0xA3, 0xBC},
    {0xA5, 0xB4},
    {0xA8, 0xB8},
    {0xAA, 0xBA},
    {0xAF, 0xBF},
    {0xB2, 0xB3},
    {0xBD, 0xBE},
}};

// Starts from the identity, so digits, signs and small letters map to themselves, then overwrites
// the capitals.
constexpr std::array<uint8_t, 256> makeLower() {
    std::array<uint8_t, 256> result{};
    for (size_t i = 0; i < result.size(); ++i)
        result[i] = static_cast<uint8_t>(i);
    for (size_t i = 'A'; i <= 'Z'; ++i)
        result[i] = static_cast<uint8_t>(i + 0x20);
    for (size_t i = 0xC0; i <= 0xDF; ++i)
        result[i] = static_cast<uint8_t>(i + 0x20);
    // These pairs have no common distance: 0x80 moves by 0x10, 0x81 by 2, 0xA8 by 0x10.
    for (const auto& [capital, small] : kHighCapitals)
        result[capital] = small;
    return result;
}

constexpr std::array<uint8_t, 256> kLower = makeLower();

} // namespace

QString CP1251ToUTF8(QByteArrayView AText) {
    // Each byte becomes exactly one UTF-16 unit, so the size is known and the loop fills every
    // uninitialized position.
    QString result(AText.size(), Qt::Uninitialized);
    QChar* out = result.data();
    for (const char c : AText) {
        const auto b = static_cast<uint8_t>(c);
        *out++ = QChar(b < 0x80 ? char16_t(b) : kHighHalf[b - 0x80]);
    }
    return result;
}

// Characters without a byte are left out rather than replaced, so the result can be shorter than
// AText.
QByteArray UTF8ToCP1251(QStringView AText) {
    QByteArray result;
    result.reserve(AText.size());
    // Surrogate halves never match a table entry, so a character outside the BMP drops whole.
    for (const QChar c : AText)
        if (const int b = encodeChar(c.unicode()); b >= 0)
            result.append(static_cast<char>(b));
    return result;
}

char CP1251ToLowerChar(char AChar) {
    // Going through uint8_t keeps the index in 0 to 255 where char is signed; 0xC0 would otherwise
    // index as -64.
    return static_cast<char>(kLower[static_cast<uint8_t>(AChar)]);
}

QByteArray CP1251ToLower(QByteArrayView AText) {
    QByteArray result(AText.size(), Qt::Uninitialized);
    std::transform(AText.begin(), AText.end(), result.begin(), CP1251ToLowerChar);
    return result;
}

// Tries strict UTF-8 first and falls back to Windows-1251, where every byte has a character, so
// the fallback cannot fail. A lone 0xC0 is invalid UTF-8 and comes out as U+0410.
QString ServerNameToDisplay(QByteArrayView AName) {
    // Windows-1251 text with letters above 0x7F is almost never valid UTF-8, so the order of the
    // two tries decides nothing for real names.
    QStringDecoder utf8(QStringDecoder::Utf8,
                        QStringDecoder::Flag::Stateless | QStringDecoder::Flag::ConvertInitialBom);
    // decode() works lazily: storing into a QString runs it, and only then does hasError() tell
    // anything about AName.
    QString text = utf8.decode(AName);
    return utf8.hasError() ? CP1251ToUTF8(AName) : text;
}
