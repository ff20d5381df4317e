/*
 * Checks the reading and writing of the XML list of named map locations against real files in a
 * temporary folder. The parameterized read cases put raw XML on disk and compare the parsed
 * entries. The other tests cover a missing file, a malformed one that is renamed out of the way,
 * and a round trip through Write and Read. Read reports trouble in its result, whereas Write
 * throws.
 */
#include "platform/locations_file.h"

#include "support/file_bytes.h"

#include <QDir>
#include <QTemporaryDir>
#include <QXmlStreamReader>
#include <gtest/gtest.h>
#include <ostream>
#include <string>
#include <vector>

// GoogleTest finds this printer by argument-dependent lookup, so it has to stand in the global
// namespace beside TLocation and not in the unnamed one below.
void PrintTo(const TLocation& ALocation, std::ostream* AOut) {
    *AOut << ALocation.X << "," << ALocation.Y << " " << ALocation.Name.toStdString();
}

namespace {

struct ReadCase {
    const char* name;
    const char* xml;
    std::vector<TLocation> expected;
};

// Failed cases are reported by name instead of as a dump of the bytes of the struct.
void PrintTo(const ReadCase& ACase, std::ostream* AOut) {
    *AOut << ACase.name;
}

// Coordinates keep their low 16 bits: 70000 - 65536 = 4464, 65536 gives 0, -1 gives 65535 and
// -65535 gives 1. Both "$" and "0x" mark hexadecimal, and a leading blank is accepted, but the
// trailing blank in "12 " makes the number unreadable and so 0. An absent attribute gives 0 or an
// empty name, and the entry still counts. Only Location elements directly under a Locations root
// are taken.
const ReadCase kReadCases[] = {
    {"LowSixteenBits",
     R"(<Locations><Location Name="far" X="70000" Y="65536"/></Locations>)",
     {{4464, 0, "far"}}},
    {"OtherNotations",
     R"(<Locations><Location Name="hex" X="$10" Y=" 0x20"/></Locations>)",
     {{16, 32, "hex"}}},
    {"Unparsable", R"(<Locations><Location Name="bad" X="abc" Y="12 "/></Locations>)", {{0, 0, "bad"}}},
    {"MissingAttributes", R"(<Locations><Location Y="7"/></Locations>)", {{0, 7, ""}}},
    {"NegativeWraps", R"(<Locations><Location Name="n" X="-1" Y="-65535"/></Locations>)", {{65535, 1, "n"}}},
    {"DuplicatesInOrder",
     R"(<Locations><Location Name="a" X="1" Y="2"/><Location Name="a" X="3" Y="4"/></Locations>)",
     {{1, 2, "a"}, {3, 4, "a"}}},
    {"OtherNodesSkipped",
     R"(<?xml version="1.0"?><!-- saved --><Locations>text<Other X="9"><Location Name="deep" X="5"/></Other>)"
     R"(<Location Name="top" X="6" Y="7"><Location Name="inner"/></Location></Locations>)",
     {{6, 7, "top"}}},
    {"ForeignRoot", R"(<Presets><Location Name="x" X="1" Y="1"/></Presets>)", {}},
    {"EmptyRoot", R"(<Locations/>)", {}},
    {"Cyrillic", "<Locations><Location Name=\"Бухта\" X=\"10\" Y=\"20\"/></Locations>", {{10, 20, "Бухта"}}},
};

class LocationsFileTest : public ::testing::Test {
protected:
    QString file() const { return dir.filePath(QStringLiteral("Locations.xml")); }
    QTemporaryDir dir;
};

class LocationsFileRead : public LocationsFileTest, public ::testing::WithParamInterface<ReadCase> {};

TEST_P(LocationsFileRead, ReadsTheListAsWritten) {
    WriteFileBytes(file(), QByteArray(GetParam().xml));
    const TLocationsFile::TReadResult result = TLocationsFile::Read(file());
    EXPECT_TRUE(result.Error.isEmpty()) << result.Error.toStdString();
    EXPECT_EQ(result.Locations, GetParam().expected);
    // Odd values or a foreign root do not make a file malformed, so it has to stay under its own
    // name.
    EXPECT_TRUE(QFile::exists(file()));
}

INSTANTIATE_TEST_SUITE_P(Cases, LocationsFileRead, ::testing::ValuesIn(kReadCases),
                         [](const ::testing::TestParamInfo<ReadCase>& AInfo) {
                             // GoogleTest accepts only letters, digits and underscores here, and
                             // each name must be unique.
                             return std::string(AInfo.param.name);
                         });

TEST_F(LocationsFileTest, AMissingFileIsAnEmptyListWithoutError) {
    const TLocationsFile::TReadResult result = TLocationsFile::Read(file());
    EXPECT_TRUE(result.Locations.empty());
    EXPECT_TRUE(result.Error.isEmpty());
}

TEST_F(LocationsFileTest, AMalformedFileIsMovedAsideAndGivesAnEmptyList) {
    // The three inputs are a document cut off inside a tag, a file of zero bytes and a second
    // element after the root has closed. An empty file is thus malformed, unlike a missing one.
    for (const QByteArray& bad :
         {QByteArray(R"(<Locations><Location Name="a" X="1")"), QByteArray(),
          QByteArray(R"(<Locations><Location Name="a" X="1" Y="2"/></Locations><x/>)")}) {
        // Each round needs a fresh folder, since the ".bad2" made by one round would occupy the
        // name that the next one expects.
        QDir(dir.path()).removeRecursively();
        QDir().mkpath(dir.path());
        WriteFileBytes(file(), bad);
        // With ".bad" already taken, the file has to move to ".bad2" and the older copy must keep
        // its bytes.
        WriteFileBytes(file() + QStringLiteral(".bad"), "older");
        const TLocationsFile::TReadResult result = TLocationsFile::Read(file());
        EXPECT_TRUE(result.Locations.empty());
        EXPECT_TRUE(result.Error.contains(file())) << result.Error.toStdString();
        EXPECT_EQ(result.SetAsideFileName, file() + QStringLiteral(".bad2"));
        EXPECT_EQ(ReadFileBytes(result.SetAsideFileName), bad);
        EXPECT_EQ(ReadFileBytes(file() + QStringLiteral(".bad")), "older");
        EXPECT_FALSE(QFile::exists(file()));
    }
}

TEST_F(LocationsFileTest, AWriteReadsBackInOrderAndDropsWhatWindows1251Lacks) {
    // The tree symbol has no place in Windows-1251 and is dropped without a substitute, which
    // leaves "Лес " with its blank. The empty name and the repeated "Угол" must both survive, so
    // names are not keys.
    const std::vector<TLocation> written{{0, 0, "Угол"}, {65535, 4464, "Лес 🌲"}, {5, 6, ""}, {5, 6, "Угол"}};
    TLocationsFile::Write(file(), written);
    const TLocationsFile::TReadResult result = TLocationsFile::Read(file());
    EXPECT_TRUE(result.Error.isEmpty());
    EXPECT_EQ(result.Locations,
              (std::vector<TLocation>{{0, 0, "Угол"}, {65535, 4464, "Лес "}, {5, 6, ""}, {5, 6, "Угол"}}));

    // The attributes in the order Name, X, Y, in decimal.
    QXmlStreamReader reader(ReadFileBytes(file()));
    QStringList attributes;
    // The first call enters the root and the second its first Location. The loop ends there
    // because one entry is enough to show the attribute order.
    while (reader.readNextStartElement()) {
        if (reader.name() == QStringLiteral("Location")) {
            for (const QXmlStreamAttribute& attribute : reader.attributes())
                attributes << attribute.name().toString() + QLatin1Char('=') + attribute.value().toString();
            break;
        }
    }
    EXPECT_EQ(attributes, (QStringList{"Name=Угол", "X=0", "Y=0"}));
}

TEST_F(LocationsFileTest, AnEmptyListWritesTheRootAlone) {
    // Old content is put there first to show that Write replaces the list and does not add to it.
    WriteFileBytes(file(), R"(<Locations><Location Name="old" X="1" Y="1"/></Locations>)");
    TLocationsFile::Write(file(), {});
    QXmlStreamReader reader(ReadFileBytes(file()));
    ASSERT_TRUE(reader.readNextStartElement());
    EXPECT_EQ(reader.name(), QStringLiteral("Locations"));
    // False means either no child element or a parse error, so hasError() is needed to tell the
    // two apart.
    EXPECT_FALSE(reader.readNextStartElement());
    EXPECT_FALSE(reader.hasError());
}

TEST_F(LocationsFileTest, AWriteThatCannotBeMadeRaises) {
    // The parent folder does not exist, and Write must neither create it nor fail silently.
    const QString blocked = dir.filePath(QStringLiteral("missing/Locations.xml"));
    EXPECT_THROW(TLocationsFile::Write(blocked, {{1, 2, "a"}}), std::runtime_error);
    EXPECT_FALSE(QFile::exists(blocked));
}

} // namespace
