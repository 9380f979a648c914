/*
 * Computes pictures of colour indices, encodes them as image data files and builds a font file
 * from glyphs made the same way. writeBackdropAndFont cuts one pattern picture into four bands,
 * writes them with the font to the drive and returns the uncut picture to compare with.
 */
#include "image_fixtures.h"

#include "core/image_arrays.h"
#include "platform/files/image_file.h"
#include "test_platform.h"

namespace vren::test {

IndexedPicture patternPicture(int width, int height, int seed) {
    IndexedPicture p{width, height, std::vector<std::uint8_t>(static_cast<std::size_t>(width) * height)};
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const int plane0 = (x + seed) % 2, plane1 = ((x + y) / 3) % 2, plane2 = (y / 2) % 2, plane3 = (x / 5 + y) % 3 == 0;
            // With seed 1, x = 4 and y = 2 the plane bits are 1, 0, 1, 0, which makes colour 5.
            p.indices[y * width + x] = static_cast<std::uint8_t>(plane0 | plane1 << 1 | plane2 << 2 | plane3 << 3);
        }
    }
    return p;
}

IndexedPicture solidPicture(int width, int height, std::uint8_t colour) {
    return {width, height, std::vector<std::uint8_t>(static_cast<std::size_t>(width) * height, colour)};
}

std::vector<std::uint8_t> imageFile(const IndexedPicture& picture) { return imageFileBytes(encodeImage(picture)); }

IndexedPicture fontGlyph(int slot) {
    IndexedPicture g = solidPicture(6, 7, 0);
    const auto colour = static_cast<std::uint8_t>(1 + slot % 15);
    for (int y = 0; y < 7; ++y) {
        for (int x = 0; x < 6; ++x) {
            // The diagonal x == y % 6 is lit whatever the slot's bits are, so a glyph is never
            // blank.
            if (((slot >> ((x + y) % 7)) & 1) || x == y % 6) g.indices[y * 6 + x] = colour;
        }
    }
    return g;
}

std::vector<std::uint8_t> fontFile() {
    std::vector<std::uint8_t> data(kGlyphSlots * kGlyphSlotWords * 2, 0);
    for (int slot = 1; slot <= kGlyphSlots; ++slot) {
        if (slot == 39) continue;
        const auto glyph = encodeImage(fontGlyph(slot));
        // Slot k starts at byte 100 * (k - 1): slot 1 at 0, slot 2 at 100.
        std::copy(glyph.begin(), glyph.end(), data.begin() + 100 * (slot - 1));
    }
    return imageFileBytes(data);
}

IndexedPicture writeBackdropAndFont(const TempDrive& drive) {
    IndexedPicture whole = patternPicture(640, 350, 1);
    // Each band ends where the next one starts, so the four together cover each row once.
    const int tops[] = {0, 91, 181, 271, 350};
    for (int band = 0; band < 4; ++band) {
        IndexedPicture part{640, tops[band + 1] - tops[band], {}};
        part.indices.assign(whole.indices.begin() + tops[band] * 640, whole.indices.begin() + tops[band + 1] * 640);
        drive.write("GFX/COMPOSER.00" + std::to_string(band + 1), imageFile(part));
    }
    drive.write("VREN/CHARS.SET", fontFile());
    return whole;
}

}  // namespace vren::test
