/*
 * Carries out the tool's conversions: PNG to image data file and back, glyph sheet to font file
 * and back, and a printed description of a file. Each command reads its whole input, converts it
 * in memory and writes its output last, so input that fails to convert leaves the output file
 * untouched. Conversions run inside aboutFile, which names the input file in their faults. Notes
 * and warnings go to the caller's stream and do not stop a command.
 */
#include "commands.h"

#include <cerrno>
#include <cstring>

#include <string>

#include "font_data.h"
#include "glyph_sheet.h"
#include "image_data_file.h"
#include "image_info.h"
#include "picture_uses.h"
#include "platform/files/image_file.h"
#include "platform/picture/image_array.h"
#include "platform/picture/image_layout.h"
#include "platform/picture/png_file.h"
#include "tool_error.h"

namespace vren::image_tool {
namespace {

// Runs `work`, putting the file's name in front of the text of a fault.
template <typename Work>
auto aboutFile(const std::filesystem::path& file, Work work) {
    try {
        return work();
    } catch (const SheetError& e) {
        const std::string where = e.line > 0 ? ":" + std::to_string(e.line) : "";
        throw ToolError(file.string() + where + ": " + e.what());
    } catch (const ToolError& e) {
        throw ToolError(file.string() + ": " + e.what());
    }
}

std::string tooLargeText(std::uint64_t width, std::uint64_t height) {
    return "the " + std::to_string(width) + " x " + std::to_string(height) + " image takes " +
           std::to_string(pictureBytes(width, height)) + " bytes; an image data file holds at most 65534";
}

// The largest PNG a picture is cut from: four times the screen each way.
constexpr std::uint64_t kLargestCutFromPixels = 2560ull * 1400ull;

// Refuses, from the PNG's header alone, a size no image data file can hold,
// before room for its pixels is taken: the picture (the crop, or else the
// whole PNG) must fit the 65,534 bytes, and a PNG that is cut must be of a
// size pictures are drawn in.
void checkPngSize(const std::optional<CropRect>& crop, int width, int height) {
    // Widened to 64 bits so that the products below cannot overflow an int.
    const std::uint64_t w = crop ? static_cast<std::uint64_t>(crop->width) : static_cast<std::uint64_t>(width);
    const std::uint64_t h = crop ? static_cast<std::uint64_t>(crop->height) : static_cast<std::uint64_t>(height);
    if (pictureBytes(w, h) > kPictureArrayBytes) throw ToolError(tooLargeText(w, h));
    // Only a cropped PNG needs this second limit, as an uncropped one has just passed the much
    // smaller byte limit. The pixel count is what is compared: 2560 x 1400 is exactly 3,584,000
    // and passes, 2561 x 1400 is refused.
    if (crop && static_cast<std::uint64_t>(width) * static_cast<std::uint64_t>(height) > kLargestCutFromPixels) {
        throw ToolError("the " + std::to_string(width) + " x " + std::to_string(height) +
                        " PNG is larger than any picture is cut from (2560 x 1400 pixels)");
    }
}

// PngError texts name the file already.
RgbImage readPngFile(const std::filesystem::path& png, const std::optional<CropRect>& crop) {
    try {
        // The size check runs as a callback from the reader. Its texts lack the file's name, so
        // aboutFile is applied here and not around the whole read, where it would not see a
        // PngError.
        return readPng(png, [&](int width, int height) {
            aboutFile(png, [&] { checkPngSize(crop, width, height); });
        });
    } catch (const PngError& e) {
        throw ToolError(e.what());
    }
}

void writePngFile(const std::filesystem::path& png, const IndexedPicture& picture) {
    // The picture is written under a temporary name and then renamed, so a write that fails
    // halfway does not damage a PNG already there.
    std::filesystem::path part = png;
    part += ".part";
    try {
        // Cleared so that a value left by an earlier call is not taken for the reason of this
        // failure.
        errno = 0;
        writeIndexedPng(part, picture.width, picture.height, picture.indices);
        std::filesystem::rename(part, png);
    } catch (const std::exception&) {
        // Taken before the clean-up, which may itself change errno.
        const std::string reason = systemReason();
        // With an error code, remove does not throw, so a failed clean-up cannot replace the
        // ToolError below.
        std::error_code ignored;
        std::filesystem::remove(part, ignored);
        throw ToolError(png.string() + ": cannot write" + reason);
    }
}

IndexedPicture imageAtStart(std::span<const std::uint8_t> data, std::ostream& notes,
                            const std::filesystem::path& file) {
    const auto picture = decodeImage(data);
    if (!picture) throw ToolError("the data is too short for the image its width and height announce");
    // The text starts with a verb because aboutFile puts the file's name in front.
    if (picture->width == 0 || picture->height == 0) {
        throw ToolError("holds a " + std::to_string(picture->width) + " x " + std::to_string(picture->height) +
                        " image, which a PNG cannot show");
    }
    // Bytes past the image are allowed and only noted: if the image uses 4,000 of 5,000 bytes, the
    // note says 1,000.
    const std::size_t used = imageSizeBytes(picture->width, picture->height);
    if (used < data.size()) {
        notes << "vren-image: note: " << file.string() << ": " << data.size() - used
              << " data bytes after the image are not in the PNG\n";
    }
    return *picture;
}

}  // namespace

void encodeCommand(const EncodeRequest& request, std::ostream& notes) {
    const RgbImage image = readPngFile(request.png, request.crop);
    IndexedPicture picture;
    // `picture` is declared outside and filled in here because its size is needed again for the
    // warning after the file is written.
    const std::vector<std::uint8_t> data = aboutFile(request.png, [&] {
        picture = indexedFromRgb(image, request.crop, request.match);
        std::vector<std::uint8_t> image = encodeImage(picture);
        // Checks the bytes actually encoded, where the check on the PNG's header could only work
        // from the announced size.
        if (image.size() > kPictureArrayBytes) throw ToolError(tooLargeText(picture.width, picture.height));
        return image;
    });
    writeFileBytes(request.imageFile, imageFileBytes(data));
    const std::string warning = useWarning(request.imageFile, picture.width, picture.height);
    if (!warning.empty()) notes << "vren-image: warning: " << request.imageFile.string() << ": " << warning << "\n";
}

void decodeCommand(const std::filesystem::path& imageFile, const std::filesystem::path& png, std::ostream& notes) {
    const std::vector<std::uint8_t> file = readFileBytes(imageFile);
    const IndexedPicture picture =
        aboutFile(imageFile, [&] { return imageAtStart(imageFileData(file), notes, imageFile); });
    writePngFile(png, picture);
}

void fontCommand(const std::filesystem::path& sheet, const std::filesystem::path& fontFile) {
    const std::vector<std::uint8_t> text = readFileBytes(sheet);
    const std::vector<std::uint8_t> data = aboutFile(sheet, [&] {
        // The view points into `text` without copying, so `text` must outlive the parsing.
        return buildFontData(parseGlyphSheet(std::string_view(reinterpret_cast<const char*>(text.data()), text.size())));
    });
    writeFileBytes(fontFile, imageFileBytes(data));
}

void sheetCommand(const std::filesystem::path& fontFile, const std::filesystem::path& sheet, std::ostream& notes) {
    const std::vector<std::uint8_t> file = readFileBytes(fontFile);
    const std::string text = aboutFile(fontFile, [&] {
        const auto data = imageFileData(file);
        const FontGlyphs glyphs = readFontData(data);
        // The sheet is still written in this case, but building a font from it again will not
        // bring those bytes back.
        if (!slotsWithStrayBytes(data).empty()) {
            notes << "vren-image: note: " << fontFile.string()
                  << ": some slots hold bytes beside their image, which the sheet does not keep (see info)\n";
        }
        return writeGlyphSheet(glyphs);
    });
    // Kept outside aboutFile, so a failed write is not blamed on the font file.
    writeFileBytes(sheet, std::span(reinterpret_cast<const std::uint8_t*>(text.data()), text.size()));
}

void infoCommand(const std::filesystem::path& file, std::ostream& out) {
    const std::vector<std::uint8_t> bytes = readFileBytes(file);
    // Built in full before anything is printed, so a fault leaves no partial description in `out`.
    const std::string description = aboutFile(file, [&] { return describeImageFile(bytes, file); });
    out << "file        " << file.string() << "\n" << description;
}

}  // namespace vren::image_tool
