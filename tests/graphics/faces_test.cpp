/*
 * Draws the two players' faces and names with drawFaces and compares the screen pixel by pixel,
 * after testing how a name is centred and a face file chosen. A test writes configuration records
 * and face files to a temporary drive, sets the player names and calls drawFaces. playerNames[1]
 * is the writer, drawn at x 100, and playerNames[2] the addressee, at x 310. The fixture first
 * loads the font and fills the screen with colour 8, so whatever still shows 8 was left untouched.
 */
#include <gtest/gtest.h>

#include "graphics/faces.h"
#include "core/image_arrays.h"
#include "image_fixtures.h"
#include "core/config_file.h"
#include "test_composer.h"

namespace vren::test {
namespace {

// A face record: mark, the name in 25 characters, the code in 8.
std::string faceRecord(char mark, std::string name, std::string code) {
    // resize pads with blanks or cuts, so the code starts at offset 26, behind the mark and 25
    // name characters. The text after it must not end up in the code.
    name.resize(25, ' ');
    code.resize(8, ' ');
    return configRecordBytes('C', std::string(1, mark) + name + code + "not read");
}

// The blanks are half of what is left of 25 cells: 22 letters leave 3, and 1.5 rounds to 2; 20
// leave 5, and 2.5 rounds to 2 as well. Names of 25 or more get none and are not cut.
TEST(CentredName, BlanksInFrontRoundedHalfToEven) {
    const struct {
        int length;
        int blanks;
    } cases[] = {{24, 0}, {23, 1}, {22, 2}, {21, 2}, {20, 2}, {19, 3}, {18, 4}, {17, 4}, {1, 12}, {0, 12}, {25, 0}, {30, 0}};
    for (const auto& k : cases) {
        const std::string name(static_cast<std::size_t>(k.length), 'N');
        EXPECT_EQ(centredName(name), std::string(static_cast<std::size_t>(k.blanks), ' ') + name)
            << "length " << k.length;
    }
}

// Blanks around a name do not count, so MARGOT behind seven blanks finds the padded entry. A blank
// code does not end the search, which is why DESMOND gets DES2. Without a match a filled name
// falls back to NPH and a blank one to NPY.
TEST(FaceFileName, TheFirstMatchingEntryWithACodeWins) {
    const std::vector<FaceEntry> list = {
        {"DESMOND                  ", "        "},
        {"  MARGOT                 ", "MAR1    "},
        {"DESMOND                  ", "DES2    "},
        {"DESMOND                  ", "DES3    "},
        {"MARGOT                   ", "MAR2    "},
        {"viktor                   ", "VIKLOW  "},
        {"ANNA                     ", "  AN    "},
    };
    const struct {
        const char* name;
        std::string directory, working, expected;
    } cases[] = {
        {"a match", "\\VREN\\FACES\\", "       MARGOT", "\\VREN\\FACES\\MAR1.FCE"},
        {"a blank code is passed over", "\\F\\", "DESMOND", "\\F\\DES2.FCE"},
        {"capitals and small letters differ", "\\F\\", "VIKTOR", "\\F\\NPH.FCE"},
        {"the code keeps its leading blanks", "\\F\\", "ANNA", "\\F\\  AN.FCE"},
        {"a directory without a separator runs on", "\\VREN\\FACES", "MARGOT", "\\VREN\\FACESMAR1.FCE"},
        {"no record", "\\F\\", "NOBODY", "\\F\\NPH.FCE"},
        {"an empty name", "\\F\\", "", "\\F\\NPY.FCE"},
        {"a blank name", "\\F\\", "            ", "\\F\\NPY.FCE"},
        {"no directory", "", "NOBODY", "NPH.FCE"},
    };
    for (const auto& k : cases) EXPECT_EQ(faceFileName(k.directory, list, k.working), k.expected) << k.name;

    const std::vector<FaceEntry> blankNamed = {{std::string(25, ' '), "ANON    "}};
    EXPECT_EQ(faceFileName("", blankNamed, std::string(12, ' ')), "ANON.FCE") << "a blank record name matches";
}

class Faces : public ::testing::Test {
protected:
    void SetUp() override {
        drive().write("VREN/CHARS.SET", fontFile());
        t.tp.files.loadImageFile("\\VREN\\CHARS.SET", t.c.glyphArray.bytes());
        t.screen().enterGraphicsMode();
        t.screen().fillBox(0, 0, 639, 349, 8);
        t.c.state.playerNames = {"", "MARGOT", "DESMOND"};
    }
    const TempDrive& drive() { return t.tp.drive; }
    // Writes a face file whose picture is told apart by its seed.
    IndexedPicture face(std::string_view file, int seed) {
        const IndexedPicture p = patternPicture(40 + seed, 30, seed);
        drive().write(file, imageFile(p));
        return p;
    }
    void config(const std::string& bytes) { drive().write("VREN/VREN-CFG.DAT", bytes); }
    void expectPicture(const IndexedPicture& p, int x, int y, const char* what) {
        for (int dy = 0; dy < p.height; ++dy) {
            for (int dx = 0; dx < p.width; ++dx) {
                ASSERT_EQ(t.screen().pixel(x + dx, y + dy), p.indices[dy * p.width + dx]) << what;
            }
        }
    }
    // The name under a face: glyph or untouched (colour 8) per cell.
    void expectName(int x, std::string_view drawn, const char* what) {
        // Cells are 6 pixels apart. A dot stands for a cell whose 42 pixels, 6 by 7, still have
        // colour 8. Other characters must be capitals, since subtracting 64 turns A to Z into
        // slots 1 to 26.
        for (std::size_t j = 0; j < drawn.size(); ++j) {
            const int cx = x + 6 * static_cast<int>(j);
            if (drawn[j] == '.') {
                for (int i = 0; i < 42; ++i) ASSERT_EQ(t.screen().pixel(cx + i % 6, 334 + i / 6), 8) << what << " cell " << j;
            } else {
                expectPicture(fontGlyph(drawn[j] - 64), cx, 334, what);
            }
        }
    }
    TestComposer t;
};

// The last directory record wins, even when it stands behind the face records: no face files are
// written under \OLD\, so a lookup there would fail.
TEST_F(Faces, BothPlayersWithTheirFacesAndCentredNames) {
    config(configRecordBytes('P', "\\OLD\\") + faceRecord('N', "MARGOT", "MARGOT") +
           faceRecord('N', "DESMOND", "DESMOND") + configRecordBytes('P', "\\VREN\\FACES\\"));
    const IndexedPicture margot = face("VREN/FACES/MARGOT.FCE", 1);
    const IndexedPicture desmond = face("VREN/FACES/DESMOND.FCE", 2);
    drawFaces(t.c);
    expectPicture(margot, 100, 230, "the writer's face");
    expectPicture(desmond, 310, 230, "the addressee's face");
    // MARGOT: 6 letters, 10 blanks in front (9.5 to the even); DESMOND: 7 letters, 9 blanks.
    expectName(36, "..........MARGOT.", "the writer's name");
    expectName(250, ".........DESMOND.", "the addressee's name");
    EXPECT_EQ(t.c.state.playerNames[1], "MARGOT") << "the names are not changed";
    EXPECT_EQ(t.c.faceDirectory, "\\VREN\\FACES\\");
}

TEST_F(Faces, StockFacesAndOnlyCapitalLettersDrawn) {
    t.c.state.playerNames = {"", "", "Mr SMITH"};
    const IndexedPicture nameless = face("NPY.FCE", 3);
    const IndexedPicture unpictured = face("NPH.FCE", 4);
    config(faceRecord('Y', "Mr SMITH", "GONE"));  // a deleted record is never used
    drawFaces(t.c);
    expectPicture(nameless, 100, 230, "an empty name");
    expectPicture(unpictured, 310, 230, "a named player without a face record");
    // Names differ here from drawFontText, which paints a glyph for a blank and a black square for
    // a small letter: such cells stay untouched.
    expectName(36, ".........................", "an empty name draws nothing");
    // "Mr SMITH": 8 characters, 8 blanks in front; the small r and the blank leave gaps.
    expectName(250, "........M..SMITH", "Mr SMITH");
}

// The list ends after 110 faces. MARGOT.FCE exists, so a lookup that reached record 111 would draw
// it and fail the comparison with NPH.
TEST_F(Faces, The111thFaceRecordIsNotInTheList) {
    std::string records = configRecordBytes('P', "\\F\\");
    for (int i = 1; i <= 110; ++i) records += faceRecord('N', "FILLER " + std::to_string(i), "FILL");
    records += faceRecord('N', "MARGOT", "MARGOT");
    config(records);
    face("F/FILL.FCE", 1);
    face("F/MARGOT.FCE", 2);
    const IndexedPicture unpictured = face("F/NPH.FCE", 3);
    t.c.state.playerNames = {"", "MARGOT", "FILLER 110"};
    drawFaces(t.c);
    expectPicture(unpictured, 100, 230, "MARGOT stands in the 111th record");
}

TEST_F(Faces, AFaceDirectoryWithoutASeparatorIsJoinedToTheCode) {
    config(configRecordBytes('P', "\\VREN\\FACES") + faceRecord('N', "MARGOT", "MARGOT"));
    const IndexedPicture margot = face("VREN/FACESMARGOT.FCE", 1);
    // DESMOND has no record in this test and falls back to NPH under the same prefix; without this
    // file the run would stop at the addressee.
    face("VREN/FACESNPH.FCE", 2);
    drawFaces(t.c);
    expectPicture(margot, 100, 230, "\\VREN\\FACESMARGOT.FCE");
}

TEST_F(Faces, WithoutAFaceDirectoryRecordTheEarlierOneIsKept) {
    t.c.faceDirectory = "\\KEPT\\";
    config(faceRecord('N', "MARGOT", "MARGOT"));
    const IndexedPicture margot = face("KEPT/MARGOT.FCE", 1);
    face("KEPT/NPH.FCE", 2);
    drawFaces(t.c);
    expectPicture(margot, 100, 230, "\\KEPT\\MARGOT.FCE");
}

// The writer's face and name are both finished before the addressee's file is loaded, so a failure
// there leaves the left side complete.
TEST_F(Faces, AMissingAddresseeFaceEndsTheRunAfterTheWriterWasDrawn) {
    config(configRecordBytes('P', "\\F\\") + faceRecord('N', "MARGOT", "MARGOT") +
           faceRecord('N', "DESMOND", "DESMOND"));
    const IndexedPicture margot = face("F/MARGOT.FCE", 1);
    EXPECT_EQ(expectFailure([&] { drawFaces(t.c); }).text, "File not found");
    expectPicture(margot, 100, 230, "the writer's face stays");
    expectName(36, "..........MARGOT", "the writer's name stays");
    expectPicture(solidPicture(96, 100, 8), 310, 230, "no addressee face");
    expectName(250, std::string(16, '.'), "no addressee name");
}

// The addressee's face starts at x 310, so 331 columns reach x 640, one past the edge. The
// writer's empty name gets the small NPY picture in the first call, so the refusal comes from the
// addressee.
TEST_F(Faces, AFaceTooLargeForItsPlaceIsRefused) {
    drive().write("NPH.FCE", imageFile(solidPicture(331, 10, 3)));  // fits the writer, not the addressee
    drive().write("NPY.FCE", imageFile(solidPicture(10, 10, 3)));
    t.c.state.playerNames = {"", "", "DESMOND"};
    EXPECT_EQ(expectFailure([&] { drawFaces(t.c); }).text, "Illegal function call");
    t.c.state.playerNames = {"", "MARGOT", ""};
    // From (100,230) this picture ends exactly at (639,349), a corner that the name and the
    // addressee's small face do not paint over.
    drive().write("NPH.FCE", imageFile(solidPicture(540, 120, 3)));
    drawFaces(t.c);  // 540 x 120 is the most the writer's place holds
    EXPECT_EQ(t.screen().pixel(639, 349), 3);
}

}  // namespace
}  // namespace vren::test
