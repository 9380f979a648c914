/*
 * Describes an image data file as lines of text: the header, what the data holds, and how the file
 * ends. describeImageFile insists on a usable header, looks into the data when all of it is
 * present, and leaves it to trailingBytes to report a file that ends early. The data is recognised
 * by the width and height in its first four bytes, set against its length, and by whether it reads
 * as a font. Some helpers return an empty string when they have nothing to say, so their results
 * can simply be joined.
 */
#include "image_info.h"

#include <cstdio>

#include "font_data.h"
#include "image_data_file.h"
#include "picture_uses.h"
#include "platform/files/image_file.h"
#include "platform/little_endian.h"
#include "platform/picture/image_array.h"
#include "platform/picture/image_layout.h"
#include "tool_error.h"

namespace vren::image_tool {
namespace {

std::string field(const char* name, const std::string& value) {
    char label[16];
    // Pads the name to 12 columns, so "marker" gets six spaces after it. Names longer than 15
    // characters would be cut to fit the buffer.
    std::snprintf(label, sizeof label, "%-12s", name);
    return label + value + "\n";
}

std::string hexWord(std::uint16_t value) {
    char text[8];
    std::snprintf(text, sizeof text, "0x%04X", value);
    return text;
}

std::string bytesText(std::size_t count) { return std::to_string(count) + (count == 1 ? " byte" : " bytes"); }

std::string sizeText(int width, int height) { return std::to_string(width) + " x " + std::to_string(height); }

std::string headerFields(std::span<const std::uint8_t> file, const ImageFileHeader& header) {
    // The marker can be a fixed text because checkedImageFileHeader has refused files that start
    // with another byte.
    return field("file size", bytesText(file.size())) + field("marker", "0xFD") +
           field("segment", hexWord(header.segment)) + field("offset", hexWord(header.offset)) +
           field("length", std::to_string(header.length) + " data bytes");
}

std::string fontSlots(std::span<const std::uint8_t> data) {
    // Throws for data that is no font, so describeData calls isFont before it comes here.
    const FontGlyphs glyphs = readFontData(data);
    std::string out;
    for (int slot = 1; slot <= kGlyphSlotCount; ++slot) {
        const IndexedPicture& glyph = glyphs[slot - 1];
        char line[64];
        std::snprintf(line, sizeof line, "  slot %2d  %-8s %2d x %-2d  %3zu bytes\n", slot, slotLabel(slot).c_str(),
                      glyph.width, glyph.height, imageSizeBytes(glyph.width, glyph.height));
        out += line;
    }
    return out;
}

std::string strayBytesNote(std::span<const std::uint8_t> data) {
    const std::vector<int> slots = slotsWithStrayBytes(data);
    if (slots.empty()) return "";
    std::string list;
    // The comma goes before each number but the first: slots 5 and 39 give "5, 39".
    for (int slot : slots) list += (list.empty() ? "" : ", ") + std::to_string(slot);
    return field("note", "slots " + list + " hold bytes beside their image, which a glyph sheet does not keep");
}

bool isFont(std::span<const std::uint8_t> data) {
    if (data.size() < kFontDataBytes) return false;
    try {
        // The read itself is the test: each of the 68 slots must announce an image that fits its
        // 100 bytes. The glyphs are thrown away, and a ToolError means "no".
        readFontData(data);
        return true;
    } catch (const ToolError&) {
        return false;
    }
}

std::string describeFont(std::span<const std::uint8_t> data) {
    std::string out = field("holds", "a font of 68 glyph slots of 100 bytes:") + fontSlots(data);
    // Extra data up to 20,000 bytes in all earns a note; beyond that the warning below is added.
    if (data.size() > kFontDataBytes) {
        out += field("note", bytesText(data.size() - kFontDataBytes) + " of data after the 68 slots");
    }
    if (data.size() > kGlyphArrayBytes) out += field("warning", "more data than the font's 20,000-byte array holds");
    return out + strayBytesNote(data);
}

// Where the composer can show the image; a file that fits none of its uses,
// or not the one its name stands for, stops a run when it is drawn.
std::string usesFields(int width, int height, const std::filesystem::path& name) {
    std::string list;
    // The list goes by the picture's size alone, whereas the warning below also depends on the
    // file's name. A picture may therefore fit some use and still be warned about.
    for (PictureUse use : usesFitted(width, height)) list += (list.empty() ? "" : ", ") + useName(use);
    const std::string misfit = useWarning(name, width, height);
    return field("fits", list.empty() ? "none of the composer's uses" : list) +
           (misfit.empty() ? "" : field("warning", misfit + "; the composer stops a run that draws it there"));
}

std::string describeData(std::span<const std::uint8_t> data, const std::filesystem::path& name) {
    // Both size words must be present before wordAt reads them.
    if (data.size() < 4) return field("holds", "no image: fewer than the 4 bytes of width and height");
    const int width = wordAt(data, 0);
    const int height = wordAt(data, 2);
    const std::size_t imageBytes = imageSizeBytes(width, height);
    // Must come before the single-image cases, or a font would be described as its first glyph
    // with data after it. A font's first slot announces at most 100 bytes and its data has at
    // least 6800, so an exact match of sizes already rules a font out.
    if (imageBytes != data.size() && isFont(data)) return describeFont(data);
    const std::string image = sizeText(width, height) + " (" + bytesText(imageBytes) + ")";
    // Returns without the uses, since the announced picture is not all there.
    if (imageBytes > data.size()) return field("holds", "too little data for the " + image + " image it announces");
    std::string out = field("holds", "one image, " + image) + usesFields(width, height, name);
    if (imageBytes < data.size()) out += field("note", bytesText(data.size() - imageBytes) + " of data after the image");
    if (data.size() > kPictureArrayBytes) out += field("warning", "more data than a 65,534-byte picture array holds");
    return out;
}

// Where the data ends: the first byte the composer never uses.
std::size_t dataEnd(const ImageFileHeader& header) {
    // With a length of 6800 the data ends at 6807, counting the 7 header bytes.
    return static_cast<std::size_t>(kImageFileHeaderBytes) + header.length;
}

std::string trailingBytes(std::span<const std::uint8_t> file, const ImageFileHeader& header) {
    const std::size_t end = dataEnd(header);
    // A short file becomes a line of the description rather than an exception. SIZE_MAX keeps the
    // array size out of the message.
    if (file.size() < end) return field("fault", imageFileFault(file, SIZE_MAX) + "; the composer refuses it");
    if (file.size() == end) return field("after data", "nothing");
    return field("after data", bytesText(file.size() - end) + ", never used");
}

}  // namespace

std::string describeImageFile(std::span<const std::uint8_t> file, const std::filesystem::path& name) {
    const ImageFileHeader header = checkedImageFileHeader(file);
    std::string out = headerFields(file, header);
    // imageFileData throws for a file that ends early; the test skips it, so the header fields and
    // the fault line still come out.
    if (file.size() >= dataEnd(header)) out += describeData(imageFileData(file), name);
    return out + trailingBytes(file, header);
}

}  // namespace vren::image_tool
