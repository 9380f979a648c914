// The font file \VREN\CHARS.SET as the composer loads it into its glyph
// array and draws every character with it, and as vren-image reads its 68
// slots. A damaged font may stop the run or be refused, nothing worse.
#include "core/image_arrays.h"
#include "vren-image/font_data.h"
#include "fuzz_platform.h"
#include "graphics/font_text.h"
#include "vren-image/image_data_file.h"
#include "vren-image/tool_error.h"

namespace {

std::string everyCharacter() {
    std::string text;
    for (int ch = 0; ch < 256; ++ch) text += static_cast<char>(ch);
    return text;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace vren;
    if (size > 2 * image_tool::kGlyphArrayBytes) return -1;
    fuzz::writeDriveFile("VREN/CHARS.SET", fuzz::asText(data, size));
    fuzz::FuzzComposer f;
    fuzz::endsInFailureStop([&] {
        f.c.platform.files.loadImageFile("\\VREN\\CHARS.SET", f.c.glyphArray.bytes());
        static const std::string text = everyCharacter();
        drawFontText(f.c, 0, 0, text);
        drawFontText(f.c, 343, 250, text);
    });
    try {
        const auto font = image_tool::imageFileData(fuzz::asBytes(data, size));
        (void)image_tool::slotsWithStrayBytes(font);
        const image_tool::FontGlyphs glyphs = image_tool::readFontData(font);
        const image_tool::FontGlyphs again = image_tool::readFontData(image_tool::buildFontData(glyphs));
        for (std::size_t slot = 0; slot < glyphs.size(); ++slot) {
            fuzz::require(again[slot].indices == glyphs[slot].indices, "a glyph that does not survive rebuilding");
        }
    } catch (const image_tool::ToolError&) {
    }
    return 0;
}
