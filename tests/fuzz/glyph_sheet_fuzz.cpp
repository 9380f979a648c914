// The glyph sheet, the text form of the font that `vren-image font` reads.
// A sheet may be refused with its line; one that is taken writes back to a
// sheet that reads as the same glyphs, and builds a font that reads back.
#include "vren-image/font_data.h"
#include "fuzz_platform.h"
#include "vren-image/glyph_sheet.h"
#include "vren-image/tool_error.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace vren::image_tool;
    if (size > 20000) return -1;
    FontGlyphs glyphs;
    try {
        glyphs = parseGlyphSheet(vren::fuzz::asText(data, size));
    } catch (const ToolError&) {
        return 0;
    }
    try {
        const FontGlyphs again = parseGlyphSheet(writeGlyphSheet(glyphs));
        const FontGlyphs fromFont = readFontData(buildFontData(glyphs));
        for (std::size_t slot = 0; slot < glyphs.size(); ++slot) {
            vren::fuzz::require(again[slot].indices == glyphs[slot].indices, "a sheet that does not write back");
            vren::fuzz::require(fromFont[slot].indices == glyphs[slot].indices, "a font that does not read back");
        }
    } catch (const ToolError&) {
        vren::fuzz::require(false, "a sheet that was taken but cannot be written or built");
    }
    return 0;
}
