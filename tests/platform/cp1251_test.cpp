#include "platform/cp1251.h"

#include <QStringDecoder>
#include <gtest/gtest.h>
#include <ostream>

namespace {

QByteArray allBytes() {
    QByteArray bytes;
    for (int b = 0; b < 256; ++b)
        bytes.append(static_cast<char>(b));
    return bytes;
}

} // namespace

// The system's codec (ICU) is the reference. For the byte 0x98, which has no character in
// Windows-1251, it gives the C1 control U+0098, and so do we.
TEST(CP1251, DecodesEveryByteLikeTheSystemCodec) {
    QStringDecoder oracle("windows-1251");
    if (!oracle.isValid())
        GTEST_SKIP() << "no windows-1251 codec on this system";
    for (int b = 0; b < 256; ++b) {
        const char byte = static_cast<char>(b);
        const QString expected = oracle.decode(QByteArrayView(&byte, 1));
        EXPECT_EQ(CP1251ToUTF8(QByteArrayView(&byte, 1)), expected) << "byte " << b;
    }
    EXPECT_EQ(CP1251ToUTF8("\x98"), QString(QChar(0x0098)));
}

TEST(CP1251, EveryByteSurvivesTheRoundTrip) {
    const QByteArray bytes = allBytes();
    const QString text = CP1251ToUTF8(bytes);
    ASSERT_EQ(text.size(), 256);
    EXPECT_EQ(UTF8ToCP1251(text), bytes);
}

struct EncodeRow {
    const char16_t* text;
    const char* bytes;
};

void PrintTo(const EncodeRow& ARow, std::ostream* AOut) {
    *AOut << QString::fromUtf16(ARow.text).toStdString();
}

class CP1251Encode : public ::testing::TestWithParam<EncodeRow> {};

TEST_P(CP1251Encode, DropsWhatTheCodePageCannotHold) {
    const EncodeRow& row = GetParam();
    EXPECT_EQ(UTF8ToCP1251(QString::fromUtf16(row.text)), QByteArray(row.bytes));
}

INSTANTIATE_TEST_SUITE_P(
    Rows, CP1251Encode,
    ::testing::Values(EncodeRow{u"", ""}, EncodeRow{u"Host=a, b\\c", "Host=a, b\\c"},
                      EncodeRow{u"Иван Ёж", "\xC8\xE2\xE0\xED \xA8\xE6"},
                      EncodeRow{u"€‰™№", "\x88\x89\x99\xB9"},
                      // é, Chinese and Greek have no byte; the emoji is a surrogate pair.
                      EncodeRow{u"aé中β😀z", "az"}, EncodeRow{u"\u0098", "\x98"}));

// The oracle: a byte lower-cases to the code page's byte of its character's small letter, when the
// code page has that letter.
TEST(CP1251, LowerCasesEveryByteLikeTheCodePage) {
    for (int b = 0; b < 256; ++b) {
        const char byte = static_cast<char>(b);
        const QString decoded = CP1251ToUTF8(QByteArrayView(&byte, 1));
        const QByteArray lower = UTF8ToCP1251(decoded.toLower());
        const char expected = lower.size() == 1 ? lower[0] : byte;
        EXPECT_EQ(CP1251ToLowerChar(byte), expected) << "byte " << b;
    }
}

TEST(CP1251, LowerCasingFoldsLatinAndCyrillicAndKeepsTheRest) {
    EXPECT_EQ(CP1251ToLower("WALL Stone 12-$"), QByteArray("wall stone 12-$"));
    EXPECT_EQ(CP1251ToLower(UTF8ToCP1251(u"КАМЕНЬ Ёж Її")), UTF8ToCP1251(u"камень ёж її"));
    EXPECT_EQ(CP1251ToLower(QByteArray("a\0B", 3)), QByteArray("a\0b", 3));
}

TEST(CP1251, AServerNameShowsAsUTF8WhenItIsValidUTF8ElseAsWindows1251) {
    const struct {
        QByteArray bytes;
        QString shown;
    } rows[] = {
        {QByteArray("North"), QStringLiteral("North")},
        {QStringLiteral("Гавань").toUtf8(), QStringLiteral("Гавань")},
        {QByteArray("\xC7\xE0\xEF\xE0\xE4"), QStringLiteral("Запад")},
        // A lone lead byte of UTF-8 at the end: not UTF-8.
        {QByteArray("ab\xD0"), QStringLiteral("abР")},
        {QByteArray(), QString()},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.bytes.toHex(' ').toStdString());
        EXPECT_EQ(ServerNameToDisplay(row.bytes), row.shown);
    }
}
